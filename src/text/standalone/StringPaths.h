// Not opened by the program: kept for text as paths, URLs and bundled resources; only tests use it.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringConverter>
#include <QStringList>
#include <QUrl>
#include <optional>

// Text as paths, URLs, files and bundled resources. Paths use "/".
class StringPaths {
public:
    // None when the text does not parse as a URL.
    static std::optional<QUrl> url(const QString& text);
    static QUrl fileURL(const QString& path) { return QUrl::fromLocalFile(path); }

    // "/tmp/a.txt" -> "a.txt"; "/tmp/" -> "tmp"; "/" -> "/".
    static QString lastPathComponent(const QString& path);
    // "a.tar.gz" -> "gz"; "" when the last component has none.
    static QString pathExtension(const QString& path);
    // "/tmp/a.txt" -> "/tmp"; "/tmp" -> "/"; "a.txt" -> "".
    static QString deletingLastPathComponent(const QString& path);
    // "/tmp/a.txt" -> "/tmp/a".
    static QString deletingPathExtension(const QString& path);
    // Exactly one "/" between path and component.
    static QString appendingPathComponent(const QString& path, const QString& component);
    // A "." and the extension; unchanged when the path is empty or "/", or
    // the extension is empty or holds a "/".
    static QString appendingPathExtension(const QString& path, const QString& extension);
    // A plain split at "/", empty pieces included.
    static QStringList pathComponents(const QString& path);

    // Size in bytes of the item at the path; none when it does not exist.
    static std::optional<quint64> fileSize(const QString& path);
    // The user's documents folder.
    static QString documentsDirectoryPath();

    // A resource compiled into the program, found by its file name anywhere
    // under the resource root (":/...").
    static std::optional<QString> bundleResourcePath(const QString& name);
    static std::optional<QByteArray> bundleResourceData(const QString& name);
    static std::optional<QString> bundleResourceText(
        const QString& name, QStringConverter::Encoding encoding = QStringConverter::Utf8);

    // The translated text for the key from the named table ("Localizable"
    // when none); the key itself when no translation is installed.
    static QString localized(const QString& key, const QString& table = QString(), const QString& comment = QString());
};
