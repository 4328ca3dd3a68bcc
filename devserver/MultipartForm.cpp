/*
 * Cuts a multipart/form-data body into parts by searching for the boundary, and reads each part's
 * name, file name and type from its header lines. Parsing stops at the closing delimiter or at the
 * first incomplete part and returns the parts found up to then, so an empty list is a possible
 * result.
 */
#include "MultipartForm.h"

#include "HttpRequest.h"

#include <QUrl>

namespace {
// A parameter of a header value: name=value or name="value" (quoted values
// may hold escaped quotes; percent escapes are decoded).
std::optional<QByteArray> parameter(const QByteArray& header, const QByteArray& name)
{
    const QList<QByteArray> items = header.split(';');
    for (const QByteArray& raw : items) {
        const QByteArray item = raw.trimmed();
        const qsizetype eq = item.indexOf('=');
        // Skips items without a name before the equals sign, such as "form-data". The name passed
        // in must be lower case, as only the item's side is lowered.
        if (eq <= 0 || item.left(eq).trimmed().toLower() != name)
            continue;
        QByteArray value = item.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) {
            value = value.mid(1, value.size() - 2);
            value.replace("\\\"", "\"");
            value.replace("\\\\", "\\");
        }
        return QByteArray::fromPercentEncoding(value);
    }
    return std::nullopt;
}
}

std::optional<QList<MultipartPart>> MultipartForm::parse(const HttpRequest& request)
{
    const QByteArray type = request.header("content-type");
    if (!type.toLower().startsWith("multipart/form-data"))
        return std::nullopt;
    // Reads from the header as sent, not from the lowered copy, because a boundary is
    // case-sensitive.
    const std::optional<QByteArray> boundary = parameter(type, "boundary");
    if (!boundary || boundary->isEmpty())
        return std::nullopt;
    const QByteArray& body = request.body;
    const QByteArray delimiter = "--" + *boundary;
    QList<MultipartPart> parts;
    qsizetype pos = body.indexOf(delimiter);
    while (pos >= 0) {
        pos += delimiter.size();
        // Two dashes right after the delimiter mark the end of the form.
        if (body.mid(pos, 2) == "--")
            break;
        if (body.mid(pos, 2) == "\r\n")
            pos += 2;
        // The line break before a delimiter belongs to the delimiter, not to the data, so it is
        // part of the search.
        const qsizetype next = body.indexOf("\r\n" + delimiter, pos);
        if (next < 0)
            break;
        const qsizetype split = body.indexOf("\r\n\r\n", pos);
        // A blank line beyond the next delimiter belongs to a later part, so this one has no
        // proper header block.
        if (split < 0 || split > next)
            break;
        MultipartPart part;
        for (const QByteArray& line : body.mid(pos, split - pos).split('\n')) {
            const QByteArray l = line.trimmed();
            const qsizetype colon = l.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = l.left(colon).trimmed().toLower();
            const QByteArray value = l.mid(colon + 1).trimmed();
            if (name == "content-disposition") {
                part.name = QString::fromUtf8(parameter(value, "name").value_or(QByteArray()));
                // Left unset when there is no filename parameter; an empty one sets it to an empty
                // string.
                if (const std::optional<QByteArray> file = parameter(value, "filename"))
                    part.fileName = QString::fromUtf8(*file);
            } else if (name == "content-type") {
                part.contentType = value;
            }
        }
        // The 4 is the length of the blank line's "\r\n\r\n". With split at 50 and next at 70, the
        // data is the 16 bytes from 54.
        part.data = body.mid(split + 4, next - split - 4);
        parts.append(part);
        // Skips the line break so that pos stands on the delimiter, which the loop's first step
        // expects.
        pos = next + 2;
    }
    return parts;
}

std::optional<MultipartPart> MultipartForm::part(const QList<MultipartPart>& parts, const QString& name)
{
    for (const MultipartPart& p : parts)
        if (p.name == name)
            return p;
    return std::nullopt;
}
