/*
 * Sends images and files through the client to a scripted server on loopback and checks both ends:
 * the multipart form the server recorded, and the status, message, notices and sign-out on the
 * client's side. A typical test scripts a reply for a path, starts an upload through a helper that
 * waits for the completion, then reads the recorded request. Image encoding, form text and address
 * reading are also called directly, which gives exact values to compare the sent bytes with.
 */
#include "NetworkFixture.h"
#include "network/FImageEncoding.h"
#include "network/FMultipartForm.h"
#include "platform/core/Defaults.h"
#include "records/UserSession.h"

#include <QBuffer>
#include <QEventLoop>
#include <QImageReader>
#include <QJsonArray>
#include <QPainter>
#include <QRandomGenerator>
#include <QTcpServer>
#include <deque>

namespace {
QImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor("#3070c0"));
    painter.setPen(Qt::white);
    for (int y = 0; y < height; y += 7)
        painter.drawLine(0, y, width, height - y);
    return image;
}

// The flag is a JSON value, not a bool, because tests send it as Boolean, text and number to see
// which forms count as success. The default result is JSON null, so the key is present even when
// no result is given.
QJsonObject envelope(const QJsonValue& isSucceed, const QString& message, const QJsonValue& result = QJsonValue::Null)
{
    return QJsonObject { { "isSucceed", isSucceed }, { "message", message }, { "result", result } };
}
}

class FNetworkUploadTest : public NetworkFixture {
protected:
    // Blocks until the completion has run, since the recorder writes into the local result through
    // a reference. It suits only uploads that complete: one that ends in a sign-out calls nothing
    // back, and the wait would fail at its limit.
    CallResult uploadImage(const QString& path, const QImage& image, const QJsonObject& params = {})
    {
        CallResult result;
        network->uploadImage(path, image, params, recorder(result));
        EXPECT_TRUE(TestEnv::waitFor([&] { return result.calls > 0; }, 30000)) << path.toStdString();
        return result;
    }
    CallResult uploadFile(const QString& path, const QByteArray& data, const QString& name, const QString& type,
        const QJsonObject& params = {})
    {
        CallResult result;
        network->uploadFile(path, data, name, type, params, recorder(result));
        EXPECT_TRUE(TestEnv::waitFor([&] { return result.calls > 0; }, 30000)) << path.toStdString();
        return result;
    }
};

TEST_F(FNetworkUploadTest, ImageGoesAsJpegFilePartAfterTheTextParts)
{
    users->signIn("tok-upload-77");
    peer.script("/api/Upload/UploadFileForAsset", ScriptedReply::json(envelope("true", "", "http://files/a.jpeg")));
    const CallResult r = uploadImage(
        "/api/Upload/UploadFileForAsset", picture(64, 48), QJsonObject { { "kind", "avatar" }, { "n", 3 } });
    ASSERT_EQ(r.calls, 1);
    EXPECT_EQ(r.status, FResponseStatus::success);
    EXPECT_TRUE(r.message.isNull());
    EXPECT_EQ(FNetworkTool::uploadedAddress(r.json), "http://files/a.jpeg");

    ASSERT_EQ(peer.requests().size(), 1);
    const RecordedRequest req = peer.requests().first();
    EXPECT_EQ(req.method, "POST");
    EXPECT_EQ(req.header("Version"), "1.1.5");
    EXPECT_EQ(req.header("Authorization"), "Bearer tok-upload-77");
    EXPECT_EQ(req.header("Accept"), "application/json");
    EXPECT_EQ(req.header("platform"), "4");
    EXPECT_TRUE(req.header("Content-Type").startsWith("multipart/form-data; boundary="));

    // QJsonObject keeps its keys sorted, so kind comes before n whatever order they were written
    // in, and the file part follows them. The number 3 travels as text, and a text part carries
    // neither a file name nor a content type.
    const QList<RecordedPart> parts = req.parts();
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0].name, "kind");
    EXPECT_EQ(parts[0].data, "avatar");
    EXPECT_FALSE(parts[0].fileName);
    EXPECT_TRUE(parts[0].contentType.isEmpty());
    EXPECT_EQ(parts[1].name, "n");
    EXPECT_EQ(parts[1].data, "3");
    EXPECT_EQ(parts[2].name, "file");
    EXPECT_EQ(parts[2].fileName, "file.jpeg");
    EXPECT_EQ(parts[2].contentType, "image/jpeg");
    QBuffer jpeg;
    jpeg.setData(parts[2].data);
    QImageReader reader(&jpeg);
    EXPECT_EQ(reader.format(), "jpeg");
    EXPECT_EQ(reader.read().size(), QSize(64, 48));
}

TEST_F(FNetworkUploadTest, EmptyParametersAndNoTokenGiveTheFilePartOnly)
{
    peer.script("/up", ScriptedReply::json(envelope("true", "", "x")));
    uploadImage("/up", picture(8, 8));
    ASSERT_EQ(peer.requests().size(), 1);
    EXPECT_FALSE(peer.requests().first().hasHeader("Authorization"));
    const QList<RecordedPart> parts = peer.requests().first().parts();
    ASSERT_EQ(parts.size(), 1);
    EXPECT_EQ(parts[0].name, "file");
}

TEST_F(FNetworkUploadTest, CompressionFactorFollowsTheTiffSize)
{
    struct Case {
        qint64 size;
        double factor;
    };
    // Up to 2250000 bytes the factor stays 1.0; above that it is 2250000 divided by the size, so
    // 4500000 gives 0.5. The pair around the threshold pins that the limit itself still gets full
    // quality.
    const Case cases[]
        = { { 0, 1.0 }, { 2250000, 1.0 }, { 2250001, 2250000.0 / 2250001.0 }, { 4500000, 0.5 }, { 9000000, 0.25 } };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(FImageEncoding::compressionFactor(c.size), c.factor) << c.size;
    EXPECT_EQ(FImageEncoding::jpegQuality(1.0), 100);
    EXPECT_EQ(FImageEncoding::jpegQuality(0.25), 25);
    EXPECT_FALSE(FImageEncoding::jpegData(QImage(), 1.0));
}

TEST_F(FNetworkUploadTest, LargePictureIsSentRecompressed)
{
    const QImage small = picture(200, 200);
    EXPECT_LE(FImageEncoding::tiffSize(small), FImageEncoding::kTiffThreshold);
    // At four bytes a pixel this is about 4.8 million bytes of pixel data, so the factor comes to
    // roughly 0.47. The two assertions below stop the test if the picture no longer gets a clearly
    // lowered quality.
    const QImage large = picture(1200, 1000);
    const qint64 tiff = FImageEncoding::tiffSize(large);
    ASSERT_GT(tiff, 4000000);
    const double factor = FImageEncoding::compressionFactor(tiff);
    ASSERT_LT(factor, 0.6);

    peer.script("/up", ScriptedReply::json(envelope("true", "", "x")));
    uploadImage("/up", small);
    uploadImage("/up", large);
    ASSERT_EQ(peer.requests().size(), 2);
    EXPECT_EQ(peer.requests()[0].parts().last().data, *FImageEncoding::jpegData(small, 1.0));
    const QByteArray sent = peer.requests()[1].parts().last().data;
    EXPECT_EQ(sent, *FImageEncoding::jpegData(large, factor));
    EXPECT_LT(sent.size(), FImageEncoding::jpegData(large, 1.0)->size());
}

// With a byte bound the upload lowers the JPEG quality, and at the lowest
// quality the picture's size, until the bytes fit; a picture within the
// bound goes as it would without one.
TEST_F(FNetworkUploadTest, ABoundedUploadLowersTheQualityUntilItFits)
{
    // Random noise compresses badly, which keeps the full-quality JPEG large enough for a third
    // and a fiftieth of it to be useful bounds. The fixed seed makes the picture the same on each
    // run.
    QImage grain(900, 700, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < grain.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grain.scanLine(y));
        for (int x = 0; x < grain.width(); ++x)
            line[x] = qRgb(random.bounded(256), random.bounded(256), random.bounded(256));
    }
    const qint64 full = FImageEncoding::jpegData(grain, 1.0)->size();
    struct Case {
        const char* name;
        qint64 bound;
        bool sameSize;
    };
    // The bounds derive from the measured size, so they follow whatever the encoder produces. A
    // third is reached by quality alone and keeps 900 by 700; a fiftieth is out of reach even at
    // the lowest quality, so the picture shrinks.
    const Case cases[] = {
        { "no bound", 0, true },
        { "above the full quality's bytes", full + 1, true },
        { "a third of them", full / 3, true },
        { "a fiftieth of them", full / 50, false },
    };
    peer.script("/up", ScriptedReply::json(envelope("true", "", "x")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QByteArray> bytes = FImageEncoding::jpegData(grain, 1.0, c.bound);
        ASSERT_TRUE(bytes.has_value());
        if (c.bound > 0) {
            EXPECT_LE(bytes->size(), c.bound);
        }
        if (c.bound == 0 || c.bound > full) {
            EXPECT_EQ(*bytes, *FImageEncoding::jpegData(grain, 1.0));
        }
        const QImage decoded = QImage::fromData(*bytes);
        EXPECT_EQ(decoded.size() == grain.size(), c.sameSize) << decoded.width() << "x" << decoded.height();
        EXPECT_NEAR(double(decoded.width()) / decoded.height(), double(grain.width()) / grain.height(), 0.01);
    }
    // The upload sends the bounded bytes.
    const int before = int(peer.requests().size());
    // The helper takes no byte bound, so this upload is started directly and the loop waits for
    // its completion. The completion must come from the event loop: a quit before exec has no
    // effect, and exec would then not return.
    QEventLoop loop;
    network->uploadImage(
        "/up", grain, {}, [&](FResponseStatus, const Json&, const QString&) { loop.quit(); }, full / 3);
    loop.exec();
    ASSERT_EQ(peer.requests().size(), before + 1);
    EXPECT_LE(peer.requests().last().parts().last().data.size(), full / 3);
}

TEST_F(FNetworkUploadTest, FilePartKeepsBytesAndEscapesTheName)
{
    peer.script("/api/Translation/DocumentUpload", ScriptedReply::json(envelope(true, "", "job-1")));
    // The length is given because the data holds a zero byte, at which a plain C string would end.
    // The 30 bytes are the 29 written ones and the literal's closing zero. The line breaks and the
    // boundary-like line must not split the part.
    QByteArray bytes("%PDF-1.4\r\n--boundary-like\r\n\0\xff", 30);
    const CallResult r = uploadFile("/api/Translation/DocumentUpload?source=zh&to=en", bytes,
        "报告 \"终\"\\稿\r\nX-Evil: 1.pdf", "application/pdf\r\nX-Evil: 2");
    EXPECT_EQ(r.status, FResponseStatus::success);
    ASSERT_EQ(peer.requests().size(), 1);
    const RecordedRequest req = peer.requests().first();
    EXPECT_EQ(req.rawQuery, "source=zh&to=en");
    EXPECT_EQ(req.header("Version"), "1.1.5");
    const QList<RecordedPart> parts = req.parts();
    ASSERT_EQ(parts.size(), 1);
    EXPECT_EQ(parts[0].data, bytes);
    // In the file name, quotes, backslash, carriage return and line feed are percent-encoded,
    // while Chinese characters and spaces stay. The content type instead loses its line breaks.
    // Either way the text stays within its own header line, which the loop below confirms.
    EXPECT_EQ(parts[0].fileName, QString("报告 %22终%22%5C稿%0D%0AX-Evil: 1.pdf"));
    EXPECT_EQ(parts[0].contentType, "application/pdfX-Evil: 2");
    for (const auto& [name, value] : parts[0].headers)
        EXPECT_NE(name, "X-Evil");
}

TEST_F(FNetworkUploadTest, SuccessTestsDifferBetweenImageAndFile)
{
    struct Case {
        QJsonValue flag;
        FResponseStatus image;
        FResponseStatus file;
    };
    // Of these flags the image upload accepts only Boolean true and the exact text true. The file
    // upload also takes True and the number 1. For both, false and 0 give unusual, not failure,
    // because the reply was readable.
    const Case cases[] = {
        { true, FResponseStatus::success, FResponseStatus::success },
        { "true", FResponseStatus::success, FResponseStatus::success },
        { false, FResponseStatus::unusual, FResponseStatus::unusual },
        { "True", FResponseStatus::unusual, FResponseStatus::success },
        { 1, FResponseStatus::unusual, FResponseStatus::success },
        { 0, FResponseStatus::unusual, FResponseStatus::unusual },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Json(c.flag).compact().toStdString());
        peer.script("/up", ScriptedReply::json(envelope(c.flag, "")));
        EXPECT_EQ(uploadImage("/up", picture(4, 4)).status, c.image);
        EXPECT_EQ(uploadFile("/up", "x", "a.txt", "text/plain").status, c.file);
    }
}

TEST_F(FNetworkUploadTest, FailurePaths)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QString refused = QStringLiteral("http://127.0.0.1:%1/up").arg(closed.serverPort());
    closed.close();

    struct Case {
        const char* name;
        std::optional<ScriptedReply> reply; // none: nobody listens
        std::optional<FResponseStatus> status; // none: the completion must not run
        QString notice; // for the file upload (a sign-out says why)
        QString imageNotice;
        bool signOut;
    };
    const QString ended = FNetworkTool::signInEndedText();
    // A sign-out shows its reason for either kind of upload and runs no completion. Without a
    // response, only the file upload shows the network notice. A 500 without JSON fails too, yet
    // shows no notice, because the network did deliver a response.
    const Case cases[] = {
        { "signed in elsewhere", ScriptedReply::json(envelope(false, "账号在其他设备登录")), std::nullopt,
            "账号在其他设备登录", "账号在其他设备登录", true },
        { "401 without JSON", ScriptedReply::text("denied", 401), std::nullopt, ended, ended, true },
        { "other message", ScriptedReply::json(envelope(false, "文件过大")), FResponseStatus::unusual, "文件过大",
            "文件过大", false },
        { "empty message", ScriptedReply::json(envelope(false, "")), FResponseStatus::unusual, "", "", false },
        { "500 without JSON", ScriptedReply::text("boom", 500), FResponseStatus::failure, "", "", false },
        { "dropped", ScriptedReply::dropped(), FResponseStatus::failure, "网络连接失败", "", false },
        { "refused", std::nullopt, FResponseStatus::failure, "网络连接失败", "", false },
    };
    // Every call's result lives to the end, also one whose completion must
    // not run.
    std::deque<CallResult> results;
    for (const Case& c : cases) {
        for (const bool image : { true, false }) {
            SCOPED_TRACE(std::string(c.name) + (image ? " (image)" : " (file)"));
            // The event list is searched as a whole, so leftovers from the previous pass would
            // count as this one's. Signing in again is needed because that pass may have ended the
            // session.
            events.clear();
            users->signIn("tok-upload-fail");
            QString path = "/up";
            if (c.reply)
                peer.script(path, *c.reply);
            else
                path = refused;
            // The recorder keeps a reference to this element. A deque does not move its elements
            // when more are added at the end, so a late completion still finds its own result and
            // is counted there.
            CallResult& r = results.emplace_back();
            if (image)
                network->uploadImage(path, picture(4, 4), {}, recorder(r));
            else
                network->uploadFile(path, "data", "d.txt", "text/plain", {}, recorder(r));
            if (c.status) {
                EXPECT_TRUE(TestEnv::waitFor([&] { return r.calls > 0; }, 30000));
            }
            const QString notice = image ? c.imageNotice : c.notice;
            // Where no completion may run there is no call to wait for. This wait runs on after
            // the expected events, which gives an unwanted completion or a second notice time to
            // show up.
            waitForAftermath(!notice.isEmpty(), c.signOut);
            EXPECT_EQ(r.calls, c.status ? 1 : 0);
            if (c.status) {
                EXPECT_EQ(r.status, *c.status);
            }
            EXPECT_EQ(notices(), notice.isEmpty() ? QStringList {} : QStringList { "notice:" + notice });
            EXPECT_EQ(signedOut(), c.signOut);
        }
    }
}

TEST(FMultipartForm, ValueTextAndEscaping)
{
    EXPECT_EQ(FMultipartForm::valueText(QJsonValue(3)), "3");
    EXPECT_EQ(FMultipartForm::valueText(QJsonValue(true)), "true");
    EXPECT_EQ(FMultipartForm::valueText(QJsonValue("文")), "文");
    EXPECT_EQ(FMultipartForm::valueText(QJsonArray { 1, "a" }), "[1,\"a\"]");
    EXPECT_EQ(FMultipartForm::escapeQuoted("a\"b\\c\r\nd"), "a%22b%5Cc%0D%0Ad");
}

TEST(FNetworkToolAddress, UploadedAddressNeedsNonEmptyText)
{
    EXPECT_EQ(FNetworkTool::uploadedAddress(Json(QJsonObject { { "result", "http://f/x.png" } })), "http://f/x.png");
    // Blanks alone count as no address, and a null, missing or object result gives an empty string
    // in the same way.
    EXPECT_EQ(FNetworkTool::uploadedAddress(Json(QJsonObject { { "result", "  " } })), "");
    EXPECT_EQ(FNetworkTool::uploadedAddress(Json(QJsonObject { { "result", QJsonValue::Null } })), "");
    EXPECT_EQ(FNetworkTool::uploadedAddress(Json(QJsonObject { { "isSucceed", true } })), "");
    EXPECT_EQ(FNetworkTool::uploadedAddress(Json(QJsonObject { { "result", QJsonObject { { "url", "x" } } } })), "");
}

TEST_F(FNetworkUploadTest, StalledUploadEndsAtItsTransferTimeout)
{
    network->setTimeouts(20000, 300);
    peer.script("/up", ScriptedReply::neverAnswered());
    const CallResult r = uploadFile("/up", "data", "d.txt", "text/plain");
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.status, FResponseStatus::failure);
    // The notice may come after the completion, so it gets a wait of its own.
    EXPECT_TRUE(TestEnv::waitFor([&] { return !notices().isEmpty(); }, 30000));
}

// A server that takes an upload and closes the connection without an
// answer may already hold the file: the upload is not sent again, and the
// caller hears of a failure (the file upload also shows the network notice).
// The body arrives whole and still parses as the form.
TEST_F(FNetworkUploadTest, AnUploadIsSentOnceWhenTheConnectionClosesWithoutAnAnswer)
{
    for (const bool image : { true, false }) {
        SCOPED_TRACE(image ? "image" : "file");
        // Both recordings start empty on each pass, so the count of 1 and the first request belong
        // to this upload alone.
        peer.clear();
        events.clear();
        const QString path = image ? "/img" : "/doc";
        peer.script(path, ScriptedReply::dropped());
        const QByteArray data(300 * 1024, 'd');
        const CallResult r
            = image ? uploadImage(path, picture(64, 64)) : uploadFile(path, data, "big.txt", "text/plain");
        ASSERT_EQ(r.calls, 1);
        EXPECT_EQ(r.status, FResponseStatus::failure);
        // A second attempt could come after the completion, so events run on for a while before
        // the requests are counted.
        TestEnv::spin(500);
        EXPECT_EQ(peer.count(path), 1);
        ASSERT_FALSE(peer.requestsTo(path).isEmpty());
        const QList<RecordedPart> parts = peer.requestsTo(path).first().parts();
        ASSERT_EQ(parts.size(), 1);
        EXPECT_EQ(parts[0].name, "file");
        if (!image) {
            EXPECT_EQ(parts[0].data, data);
        }
    }
}
