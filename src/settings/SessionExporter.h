#pragma once

#include "records/PXHistoryListModel.h"

#include <QByteArray>
#include <QString>

// The two files a saved session can be exported as, and how they are
// written. Both report success only once the file is complete on disk.
namespace SessionExporter {
// The transcript: per line its time, source text and translation, each on
// a line of its own; blocks joined by one line feed, no line feed after the
// last, UTF-8 without byte-order mark; no lines give no bytes.
QByteArray transcriptText(const PXHistoryListModel& record);
// Proposed names: the whole seconds of timeStr (truncated toward zero)
// with ".txt", and the recording's name with ".wav".
QString textFileName(const PXHistoryListModel& record);
QString audioFileName(const PXHistoryListModel& record);

// Writes the bytes to the path atomically (a temporary file replaces the
// target once complete), overwriting a file of that name.
bool writeText(const QString& path, const QByteArray& bytes);

// Decodes the recording and writes its samples as a 16-bit PCM WAV file of
// the recording's rate and channel count, streamed block by block so that
// memory stays bounded whatever the length; the target is replaced only
// once the whole file was written. A recording that cannot be read, or any
// failed write, gives false and leaves no partial file.
bool writeWav(const QString& recordingPath, const QString& path);
}
