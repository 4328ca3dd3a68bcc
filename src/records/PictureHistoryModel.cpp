/*
 * Converts a picture record to and from JSON and makes its text forms: the decimal title from its
 * time, and picture bytes as base64 lines.
 */
#include "records/PictureHistoryModel.h"

#include "records/RecordCoder.h"
#include "text/StringEncoding.h"

#include <charconv>
#include <cmath>

std::optional<PictureHistoryModel> PictureHistoryModel::fromJson(const QJsonValue& value)
{
    return RecordCoder::decode<PictureHistoryModel>(value);
}

QJsonValue PictureHistoryModel::toJson() const
{
    return RecordCoder::encode(*this);
}

QString PictureHistoryModel::titleForTime(double seconds)
{
    // Infinity and NaN have no decimal digits, so they skip the point rule below.
    if (!std::isfinite(seconds))
        return QString::number(seconds);
    // Fixed notation can be long: the largest double alone takes 309 digits, so 400 characters
    // leave room.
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
