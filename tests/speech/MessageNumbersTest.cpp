#include "speech/share/standalone/PXResultCallBackModel.h"
#include "speech/share/standalone/PXYDTranslateSuperSocketItem.h"
#include "speech/spx/SpeechConnection.h"
#include "speech/spx/SpeechMessage.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {
QJsonObject object(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}
}

// Numbers outside the 64-bit range (or not finite) in a socket message read
// as absent, never as a wrapped value; numbers inside it are truncated.
TEST(SocketMessageNumbers, OutOfRangeNumbersReadAsAbsent)
{
    const PXYDTranslateSuperSocketItem item
        = PXYDTranslateSuperSocketItem::fromJson(object(R"({"result":{"segId":1e62,"bg":-1e300,"ed":1200.7}})"));
    ASSERT_TRUE(item.result.has_value());
    EXPECT_FALSE(item.result->segId.has_value());
    EXPECT_FALSE(item.result->bg.has_value());
    EXPECT_EQ(item.result->ed, 1200);

    const PXResultCallBackModel model = PXResultCallBackModel::fromJson(object(
        R"({"payload":{"index":9.3e18,"time":-9.3e18,"begin_time":-5.5,"words":{"startTime":1e40},"stash_result":{"sentenceId":2}}})"));
    ASSERT_TRUE(model.payload.has_value());
    EXPECT_FALSE(model.payload->index.has_value());
    EXPECT_FALSE(model.payload->time.has_value());
    EXPECT_EQ(model.payload->begin_time, -5);
    ASSERT_TRUE(model.payload->words.has_value());
    EXPECT_FALSE(model.payload->words->startTime.has_value());
    EXPECT_EQ(model.payload->stash_result->sentenceId, 2);
}

TEST(SocketMessageNumbers, ResultTimesOutOfRangeReadAsZero)
{
    spx::SpeechMessage message;
    message.path = QStringLiteral("speech.phrase");
    message.body = R"({"RecognitionStatus":"Success","DisplayText":"Hi.","Offset":1e62,"Duration":-1e19})";
    const spx::RecognitionResult result = spx::SpeechConnection::readResult(message, true);
    EXPECT_EQ(result.text, "Hi.");
    EXPECT_EQ(result.offset, 0);
    EXPECT_EQ(result.duration, 0);
    message.body = R"({"Text":"Hi","Offset":12345678,"Duration":500})";
    const spx::RecognitionResult interim = spx::SpeechConnection::readResult(message, false);
    EXPECT_EQ(interim.offset, 12345678);
    EXPECT_EQ(interim.duration, 500);
    // Integers beyond 2^53 read exactly, not as their nearest double.
    message.body = R"({"Text":"Hi","Offset":9007199254740993,"Duration":-9007199254740993})";
    const spx::RecognitionResult large = spx::SpeechConnection::readResult(message, false);
    EXPECT_EQ(large.offset, 9007199254740993LL);
    EXPECT_EQ(large.duration, -9007199254740993LL);
}

// A RIFF chunk whose size runs past the end (sizes up to 4 GiB) ends the
// search at the end of the data instead of reading before or after it.
TEST(SpeechMessageWave, ChunkSizesPastTheEndStopTheSearch)
{
    const QByteArray header = spx::SpeechMessage::wavHeader();
    EXPECT_EQ(spx::SpeechMessage::wavDataOffset(header + "pcm"), 44);
    for (const quint32 size : { 0xFFFFFFF0u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 100u }) {
        QByteArray data("RIFF\0\0\0\0WAVEjunk", 16);
        char le[4];
        qToLittleEndian(size, le);
        data.append(le, 4);
        data += QByteArray(40, 'x');
        const int offset = spx::SpeechMessage::wavDataOffset(data);
        EXPECT_EQ(offset, data.size()) << size;
    }
}
