// The messages of the sharing and streaming-translation sockets: the
// translation service's segments (through the model and through the
// socket's handler, which passes on only "recognition" messages), and the
// live-share socket's messages, whose text the program logs (with secrets
// masked) and whose outgoing form must carry every field unchanged.
#include "FuzzSupport.h"
#include "platform/core/Log.h"
#include "speech/share/SubtitleTool.h"
#include "speech/share/standalone/PXYDSocket.h"
#include "speech/share/standalone/PXYDTranslateSuperSocketItem.h"

#include <QJsonDocument>
#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApp();
    const QByteArray input = fuzz::bytes(data, size);
    const QString text = QString::fromUtf8(input);

    const QJsonDocument doc = QJsonDocument::fromJson(input);
    if (doc.isObject())
        (void)PXYDTranslateSuperSocketItem::fromJson(doc.object());
    PXYDSocket socket;
    socket.translateSubject
        = [](const PXYDTranslateSuperSocketItem& item) { FUZZ_CHECK(item.action == QLatin1String("recognition")); };
    socket.handleText(text);

    // What the share socket's server sends is logged.
    (void)Log::redactText(text);

    // The outgoing message: the input split into its fields.
    const QList<QByteArray> parts = input.split('\0');
    const QString userId = QString::fromUtf8(parts.value(0));
    const QString original = QString::fromUtf8(parts.value(1));
    const QString translated = QString::fromUtf8(parts.value(2));
    const bool sentence = parts.size() > 3;
    const QString message = SubtitleTool::message(userId, original, translated, sentence);
    const QJsonObject back = QJsonDocument::fromJson(message.toUtf8()).object();
    FUZZ_CHECK(back.value(QStringLiteral("shareId")).toString() == userId);
    FUZZ_CHECK(back.value(QStringLiteral("sendTo")).toString() == userId);
    FUZZ_CHECK(back.value(QStringLiteral("originalText")).toString() == original);
    FUZZ_CHECK(back.value(QStringLiteral("translatedText")).toString() == translated);
    FUZZ_CHECK(back.value(QStringLiteral("isSentence")).toBool() == sentence);
    return 0;
}
