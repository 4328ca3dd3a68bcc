/*
 * Records sound into a CAF file and plays files back, with one recorder and one player at a time.
 * startRecording() replaces the recorder, prepares it and only then records; stopRecording() ends
 * it and turns a failed write into the problem text. Paths are put together from a name and an
 * extension under the base folder, and a name that isPlainName() refuses leads to no file access.
 */
#include "speech/audio/RecordingTool.h"

#include "platform/core/Log.h"
#include "speech/audio/CafRecorder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

RecordingTool::RecordingTool(const QString& basePath, AudioCaptureFactory capture, AudioOutputFactory output)
    : m_basePath(basePath)
    , m_capture(std::move(capture))
    , m_output(std::move(output))
{
    QDir().mkpath(m_basePath);
}

RecordingTool::~RecordingTool() = default;

QString RecordingTool::documentsPath()
{
    QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (path.isEmpty())
        path = QDir::homePath() + QStringLiteral("/Documents");
    return path;
}

QString RecordingTool::nameForNow()
{
    return QString::number(QDateTime::currentSecsSinceEpoch());
}

bool RecordingTool::isPlainName(const QString& name)
{
    // Separators and the two dot names are refused because they would lead out of the folder:
    // "../x" fails on its slash, while "a.b" passes. A zero character would end the path early in
    // the system's calls.
    return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

QString RecordingTool::pathFor(const QString& name, const QString& extension) const
{
    return m_basePath + QLatin1Char('/') + name + QLatin1Char('.') + extension;
}

void RecordingTool::recorderSettings()
{
    m_recorderSeetingsDic = RecorderSettings();
}

bool RecordingTool::isRecording() const
{
    return m_recorder && m_recorder->isRecording();
}

bool RecordingTool::writeFailing() const
{
    return m_recorder && m_recorder->writeFailed();
}

void RecordingTool::startRecording(const QString& name)
{
    // stopRecording() drops the recorder, so the start after it goes back to the default settings,
    // 44100 Hz and two channels.
    if (!m_recorder)
        recorderSettings();
    m_aacPath = pathFor(name, QStringLiteral("caf"));
    // A new recorder replaces the previous one, which closes its file.
    m_recorder.reset();
    // Cleared before the name is checked, so that a refused name does not leave the previous
    // recording's problem standing.
    m_problem.clear();
    if (!isPlainName(name))
        return;
    const RecorderSettings settings = m_recorderSeetingsDic.value_or(RecorderSettings());
    m_recorder = std::make_unique<CafRecorder>(
        m_aacPath, PcmFormat { settings.sampleRate, settings.numberOfChannels }, m_capture);
    if (!m_recorder->prepareToRecord()) {
        // The recorder is kept after this failure, so a later stopRecording() still finds it and
        // must not replace the text set here.
        noteCreateFailure();
        return;
    }
    Log::line(QStringLiteral("准备录音。。。"));
    if (m_recorder->record())
        Log::line(QStringLiteral("开始录音。。。"));
}

void RecordingTool::stopRecording()
{
    Log::line(QStringLiteral("AudioServices - 停止录音11---")
        + (m_recorder ? m_recorder->description() : QStringLiteral("nil")));
    if (!m_recorder)
        return;
    // Stopped before writeFailed() is asked, so that a failure in the last writes is counted too.
    m_recorder->stop();
    // A text that is already there says why the file could not be created, which is the earlier
    // cause, so it stays.
    if (m_recorder->writeFailed() && m_problem.isEmpty()) {
        m_problem
            = QStringLiteral("录音未能完整写入 ") + m_recorder->path() + QStringLiteral("（磁盘空间不足或无法写入）");
        Log::line(QStringLiteral("the recording could not be written whole: ") + m_recorder->path());
    }
    m_recorder.reset();
    Log::line(QStringLiteral("AudioServices - 停止录音---"));
}

void RecordingTool::noteCreateFailure()
{
    // A file the recorder made and could not write its header into holds
    // nothing: it goes, so that no empty recording is left behind.
    const QFileInfo made(m_aacPath);
    // Only an empty file goes; one that holds even a single byte is kept.
    if (made.isFile() && made.size() == 0)
        QFile::remove(m_aacPath);
    m_problem = QStringLiteral("无法创建录音文件 ") + m_aacPath
        + QStringLiteral("（磁盘空间不足或无法写入），本次会话没有录音");
    Log::line(QStringLiteral("the recording could not be created: ") + m_aacPath);
}

QString RecordingTool::writeBeside(const QString& name, const QString& extension, const QByteArray& contents)
{
    if (!isPlainName(name) || !isPlainName(extension))
        return {};
    const QString path = pathFor(name, extension);
    // The contents go to a temporary file that commit() renames into place, so an older file of
    // this name stays as it was until then.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    // Set while the file is still empty, so that the contents do not lie there with wider rights
    // first.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Every step is checked: a full disk must not leave a cut file in place.
    if (file.write(contents) != contents.size() || !file.flush() || file.error() != QFileDevice::NoError) {
        // After cancelWriting() the commit() does not rename: it discards the temporary file and
        // leaves the target alone.
        file.cancelWriting();
        file.commit();
        return {};
    }
    // The final rename can fail as well, so the path is returned only after it has succeeded.
    if (!file.commit())
        return {};
    return path;
}

void RecordingTool::deleteRecording(const QString& name)
{
    // Set even for a name that is then refused, so aacPath() tells which path was last built, not
    // that a file is there.
    m_aacPath = pathFor(name, QStringLiteral("caf"));
    if (!isPlainName(name))
        return;
    if (QFile::exists(m_aacPath))
        QFile::remove(m_aacPath);
}

QString RecordingTool::recordingPath(const QString& name)
{
    m_aacPath = pathFor(name, QStringLiteral("caf"));
    if (!isPlainName(name) || !QFile::exists(m_aacPath))
        return {};
    return m_aacPath;
}

void RecordingTool::play(const QString& name, const QString& extension)
{
    // The previous player is released (and falls silent) in either case.
    m_player.reset();
    // The extension is checked like the name, since it becomes part of the path too.
    if (!isPlainName(name) || !isPlainName(extension))
        return;
    m_player = AudioPlayer::open(pathFor(name, extension), m_output);
    if (!m_player)
        return;
    Log::line(QStringLiteral("AudioServices - 开始---"));
    // Full volume; the output never amplifies.
    m_player->setVolume(1.0f);
    m_player->play();
}
