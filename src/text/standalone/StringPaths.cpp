/*
 * Takes paths apart and joins them purely as text, and asks Qt for file sizes, the documents
 * folder, resources and translations. Most of the path work first drops trailing slashes, so
 * "/tmp/a/" and "/tmp/a" give the same parts. The resource calls build on each other: the text is
 * decoded from the data, the data is read from the path found by name, and a failure at one step
 * comes out as none from those above it. No state is kept between calls.
 */
#include "text/standalone/StringPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

namespace {
// The path without trailing "/" (a lone "/" stays).
QString withoutTrailingSlashes(const QString& path)
{
    QString p = path;
    // The size test keeps the root: "///" shrinks to "/", not to the empty text.
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return p;
}

// Position of the extension's "." in the last component, or -1.
qsizetype extensionDot(const QString& path)
{
    const QString p = withoutTrailingSlashes(path);
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = p.lastIndexOf(QLatin1Char('.'));
    // Without a slash, slash is -1, so the first test covers both a missing dot and a leading one.
    // In "/tmp/.profile" the slash is at 4 and the dot at 5, so the name has no extension; "a."
    // has none either, and in "/a.b/c" the dot lies before the last slash.
    if (dot <= slash + 1 || dot == p.size() - 1)
        return -1;
    return dot;
}
}

std::optional<QUrl> StringPaths::url(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    // Strict mode rejects text with characters not allowed in a URL, such as a raw space, where
    // the default mode would repair it.
    const QUrl u(text, QUrl::StrictMode);
    if (!u.isValid())
        return std::nullopt;
    return u;
}

QString StringPaths::lastPathComponent(const QString& path)
{
    const QString p = withoutTrailingSlashes(path);
    // The root needs its own case, since the text after its only slash is empty.
    if (p == QLatin1String("/"))
        return p;
    return p.mid(p.lastIndexOf(QLatin1Char('/')) + 1);
}

QString StringPaths::pathExtension(const QString& path)
{
    const qsizetype dot = extensionDot(path);
    if (dot < 0)
        return QString();
    // The dot's position was found in the trimmed path, so the same trimming must come before the
    // cut; otherwise "a.txt/" would give "txt/".
    return withoutTrailingSlashes(path).mid(dot + 1);
}

QString StringPaths::deletingLastPathComponent(const QString& path)
{
    const QString p = withoutTrailingSlashes(path);
    if (p == QLatin1String("/"))
        return p;
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QString();
    if (slash == 0)
        return QStringLiteral("/");
    // Doubled separators leave a slash behind: "a//b" is cut at 2 to "a/", then trimmed to "a".
    return withoutTrailingSlashes(p.left(slash));
}

QString StringPaths::deletingPathExtension(const QString& path)
{
    const QString p = withoutTrailingSlashes(path);
    const qsizetype dot = extensionDot(p);
    if (dot < 0)
        return p;
    return p.left(dot);
}

QString StringPaths::appendingPathComponent(const QString& path, const QString& component)
{
    QString c = component;
    while (c.startsWith(QLatin1Char('/')))
        c.remove(0, 1);
    // An empty path adds no separator, so the result stays relative instead of starting at the
    // root.
    if (path.isEmpty())
        return c;
    const QString p = withoutTrailingSlashes(path);
    if (p == QLatin1String("/"))
        return p + c;
    return c.isEmpty() ? p : p + QLatin1Char('/') + c;
}

QString StringPaths::appendingPathExtension(const QString& path, const QString& extension)
{
    const QString p = withoutTrailingSlashes(path);
    if (p.isEmpty() || p == QLatin1String("/") || extension.isEmpty() || extension.contains(QLatin1Char('/')))
        return path;
    return p + QLatin1Char('.') + extension;
}

QStringList StringPaths::pathComponents(const QString& path)
{
    return path.split(QLatin1Char('/'));
}

std::optional<quint64> StringPaths::fileSize(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return std::nullopt;
    return quint64(info.size());
}

QString StringPaths::documentsDirectoryPath()
{
    QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (path.startsWith(QLatin1Char('~')))
        path = QDir::homePath() + path.mid(1);
    return path;
}

std::optional<QString> StringPaths::bundleResourcePath(const QString& name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return std::nullopt;
    // A resource directly under the root is found without a scan. Otherwise the whole tree is
    // walked, and where several folders hold the same file name the first one the iterator reaches
    // wins.
    const QString direct = QStringLiteral(":/") + name;
    if (QFileInfo(direct).isFile())
        return direct;
    QDirIterator it(QStringLiteral(":/"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString candidate = it.next();
        if (QFileInfo(candidate).fileName() == name)
            return candidate;
    }
    return std::nullopt;
}

std::optional<QByteArray> StringPaths::bundleResourceData(const QString& name)
{
    const std::optional<QString> path = bundleResourcePath(name);
    if (!path)
        return std::nullopt;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

std::optional<QString> StringPaths::bundleResourceText(const QString& name, QStringConverter::Encoding encoding)
{
    const std::optional<QByteArray> data = bundleResourceData(name);
    if (!data)
        return std::nullopt;
    // Stateless decoding treats a sequence cut off at the end of the data as an error instead of
    // holding it back for a next call.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    // decode() returns a lazy object, and the conversion to QString does the work; hasError()
    // therefore has to come after this line.
    const QString text = decoder.decode(*data);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString StringPaths::localized(const QString& key, const QString& table, const QString& comment)
{
    // The byte arrays are named because translate() gets raw pointers into them, which must stay
    // valid during the call.
    const QByteArray context = (table.isEmpty() ? QStringLiteral("Localizable") : table).toUtf8();
    const QByteArray source = key.toUtf8();
    const QByteArray disambiguation = comment.toUtf8();
    return QCoreApplication::translate(
        context.constData(), source.constData(), comment.isEmpty() ? nullptr : disambiguation.constData());
}
