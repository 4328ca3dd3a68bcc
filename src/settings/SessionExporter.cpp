#include "settings/SessionExporter.h"

#include "platform/core/SndfileLibrary.h"
#include "platform/core/StoredFile.h"

#include <QFile>
#include <QSaveFile>
#include <cmath>
#include <vector>

namespace {
// Exports hold what was said: readable by their owner only, like the
// recordings and the saved sessions.
constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
}

namespace SessionExporter {

QByteArray transcriptText(const PXHistoryListModel& record)
{
    QStringList blocks;
    blocks.reserve(record.models.size());
    for (const PXTranslationHistoryDetailsModel& line : record.models)
        blocks.append(line.time + QLatin1Char('\n') + line.sourceText + QLatin1Char('\n') + line.resultText);
    return blocks.join(QLatin1Char('\n')).toUtf8();
}

QString textFileName(const PXHistoryListModel& record)
{
    const double seconds = std::isfinite(record.timeStr) ? std::trunc(record.timeStr) : 0.0;
    return QString::number(qint64(seconds)) + QStringLiteral(".txt");
}

QString audioFileName(const PXHistoryListModel& record)
{
    return record.exportFileName();
}

bool writeText(const QString& path, const QByteArray& bytes)
{
    return StoredFile::replace(path, bytes, StoredFile::Access::ownerOnly);
}

namespace {
    // libsndfile writes through these into the atomic save file.
    sf_count_t deviceLength(void* device)
    {
        return static_cast<QSaveFile*>(device)->size();
    }

    sf_count_t deviceSeek(sf_count_t offset, int whence, void* device)
    {
        auto* file = static_cast<QSaveFile*>(device);
        qint64 target = offset;
        if (whence == SEEK_CUR)
            target += file->pos();
        else if (whence == SEEK_END)
            target += file->size();
        if (target < 0 || !file->seek(target))
            return -1;
        return file->pos();
    }

    sf_count_t deviceRead(void* ptr, sf_count_t count, void* device)
    {
        const qint64 n = static_cast<QSaveFile*>(device)->read(static_cast<char*>(ptr), count);
        return n < 0 ? 0 : n;
    }

    sf_count_t deviceWrite(const void* ptr, sf_count_t count, void* device)
    {
        const qint64 n = static_cast<QSaveFile*>(device)->write(static_cast<const char*>(ptr), count);
        return n < 0 ? 0 : n;
    }

    sf_count_t deviceTell(void* device)
    {
        return static_cast<QSaveFile*>(device)->pos();
    }

    struct SndFile {
        const SndfileLibrary& sf;
        SNDFILE* handle = nullptr;
        ~SndFile()
        {
            if (handle)
                sf.close(handle);
        }
        // Closes now; false when the close reported an error (the last writes
        // and the header go out here).
        bool close()
        {
            const int rc = handle ? sf.close(handle) : 0;
            handle = nullptr;
            return rc == 0;
        }
    };
}

bool writeWav(const QString& recordingPath, const QString& path)
{
    if (recordingPath.isEmpty() || path.isEmpty())
        return false;
    const SndfileLibrary* sf = SndfileLibrary::load();
    if (!sf)
        return false;
    SF_INFO inInfo {};
    SndFile in { *sf };
    in.handle = sf->open(QFile::encodeName(recordingPath).constData(), SFM_READ, &inInfo);
    if (!in.handle || inInfo.channels <= 0 || inInfo.samplerate <= 0)
        return false;

    // Unbuffered: every write reaches the file at once, so that a write the
    // disk refuses is seen here and not lost in a buffer flushed at the end.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !file.setPermissions(ownerOnly))
        return false;
    SF_VIRTUAL_IO io { deviceLength, deviceSeek, deviceRead, deviceWrite, deviceTell };
    // A plain WAV file; only samples beyond its 4 GiB limit (more than six
    // hours of stereo) go into its 64-bit form, RF64.
    SF_INFO outInfo {};
    outInfo.samplerate = inInfo.samplerate;
    outInfo.channels = inInfo.channels;
    const double dataBytes = double(inInfo.frames) * inInfo.channels * 2;
    outInfo.format = (dataBytes < 4294967295.0 - 4096 ? SF_FORMAT_WAV : SF_FORMAT_RF64) | SF_FORMAT_PCM_16;
    SndFile out { *sf };
    out.handle = sf->openVirtual(&io, SFM_WRITE, &outInfo, &file);
    if (!out.handle) {
        file.cancelWriting();
        return false;
    }

    constexpr sf_count_t blockFrames = 16384;
    std::vector<short> block(size_t(blockFrames) * size_t(inInfo.channels));
    for (;;) {
        const sf_count_t got = sf->readfShort(in.handle, block.data(), blockFrames);
        if (got <= 0)
            break;
        if (sf->writefShort(out.handle, block.data(), got) != got) {
            file.cancelWriting();
            return false;
        }
    }
    if (sf->error(in.handle) != SF_ERR_NO_ERROR || !out.close() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
}
