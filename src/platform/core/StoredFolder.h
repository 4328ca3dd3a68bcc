#pragma once

#include "platform/core/StoredFile.h"

#include <QByteArray>
#include <QString>

// Many files written whole into one folder in a row, the way StoredFile
// writes one (a temporary name, every byte, then a rename into place;
// readable by the owner only), without a sync each: the caller syncs the
// folder once when all are written. The folder is made (entered by the owner
// only) and opened once, and every name is looked up in it, not along the
// whole path. Names are plain file names, never paths.
class StoredFolder {
public:
    StoredFolder(const QString& folder, const QString& owner);
    ~StoredFolder();
    StoredFolder(const StoredFolder&) = delete;
    StoredFolder& operator=(const StoredFolder&) = delete;

    // Whether the folder exists and is open; nothing else works otherwise.
    bool isOpen() const { return m_dir >= 0; }

    // Writes the bytes as the named file; false (with a console line, and
    // `failure` filled when given) when it could not, the file as it was.
    bool write(const QString& name, const QByteArray& bytes, StoredFile::Failure* failure = nullptr);
    // Whether the named file holds exactly these bytes.
    bool holds(const QString& name, const QByteArray& bytes);
    // Makes every file written so far durable, and the folder's entries.
    bool sync(StoredFile::Failure* failure = nullptr);

private:
    QString m_folder;
    QString m_owner;
    int m_dir = -1;
    quint64 m_written = 0;
    QByteArray m_buffer;
};
