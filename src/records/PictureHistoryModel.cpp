#include "records/PictureHistoryModel.h"

#include "text/StringEncoding.h"
#include "platform/core/StrictObject.h"

#include <QJsonObject>
#include <charconv>
#include <cmath>

std::optional<PictureHistoryModel> PictureHistoryModel::fromJson(const QJsonValue& value)
{
    StrictObject o(value);
    PictureHistoryModel m;
    m.timeStr = o.number(QStringLiteral("timeStr"));
    m.title = o.text(QStringLiteral("title"));
    m.time = o.text(QStringLiteral("time"));
    m.oldImgage = o.text(QStringLiteral("oldImgage"));
    m.newImgage = o.text(QStringLiteral("newImgage"));
    m.sourceText = o.text(QStringLiteral("sourceText"));
    m.resultText = o.text(QStringLiteral("resultText"));
    m.form = o.text(QStringLiteral("form"));
    m.to = o.text(QStringLiteral("to"));
    if (!o.ok())
        return std::nullopt;
    return m;
}

QJsonValue PictureHistoryModel::toJson() const
{
    return QJsonObject{
        {QStringLiteral("timeStr"), timeStr},
        {QStringLiteral("title"), title},
        {QStringLiteral("time"), time},
        {QStringLiteral("oldImgage"), oldImgage},
        {QStringLiteral("newImgage"), newImgage},
        {QStringLiteral("sourceText"), sourceText},
        {QStringLiteral("resultText"), resultText},
        {QStringLiteral("form"), form},
        {QStringLiteral("to"), to},
    };
}

QString PictureHistoryModel::titleForTime(double seconds)
{
    if (!std::isfinite(seconds))
        return QString::number(seconds);
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

QString PictureHistoryModel::encodeImage(const QByteArray& bytes)
{
    Base64Options options;
    options.lineLength = 64;
    options.lineEnding = Base64LineEnding::CRLF;
    return QString::fromLatin1(StringEncoding::base64EncodeData(bytes, options));
}

QByteArray PictureHistoryModel::decodeImage(const QString& text)
{
    return StringEncoding::base64DecodeDataIgnoringUnknown(text).value_or(QByteArray());
}
