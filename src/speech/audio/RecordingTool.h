#pragma once

#include "speech/audio/AudioCaptureBackend.h"
#include "speech/audio/AudioOutputBackend.h"
#include "speech/audio/AudioPlayer.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

class CafRecorder;

// Records every live session to "<documents>/<name>.caf" (name: the
// session's start in whole Unix seconds), and owns the one shared player.
// Main thread only.
class RecordingTool {
public:
    struct RecorderSettings {
        uint32_t formatId = 0x6C70636D; // 'lpcm'
        int numberOfChannels = 2;
        int encoderAudioQuality = 96;
        int encoderBitRate = 16; // bits per sample for linear PCM
        int sampleRate = 44100;
    };

    explicit RecordingTool(const QString& basePath, AudioCaptureFactory capture = {}, AudioOutputFactory output = {});
    ~RecordingTool();

    // The user's documents folder (made when missing).
    static QString documentsPath();
    // The name of a session that starts now.
    static QString nameForNow();

    void startRecording(const QString& name);
    void stopRecording();
    void deleteRecording(const QString& name);
    // The file's path when it exists, else "".
    QString recordingPath(const QString& name);
    // Plays basePath/<name>.<extension> with a new shared player; player() is
    // empty afterwards when the file could not be opened.
    void play(const QString& name, const QString& extension);
    void recorderSettings();

    std::shared_ptr<AudioPlayer> player() const { return m_player; }
    // Setting no player stops whatever the shared player was playing.
    void setPlayer(std::shared_ptr<AudioPlayer> player) { m_player = std::move(player); }

    bool isRecording() const;
    // Whether the running recording has stopped taking sound: its file
    // could not be written (a full disk). What was written before stays.
    bool writeFailing() const;
    // Why the last recording could not be made or written whole, naming its
    // file; empty when it was (or none was made).
    QString recordingProblem() const { return m_problem; }
    // Writes basePath/<name>.<extension> whole (readable by the owner only);
    // its path, or empty when it could not be written.
    QString writeBeside(const QString& name, const QString& extension, const QByteArray& contents);
    QString aacPath() const { return m_aacPath; }
    QString basePath() const { return m_basePath; }
    const std::optional<RecorderSettings>& recorderSeetingsDic() const { return m_recorderSeetingsDic; }

    // A name is used only when it is a plain file name inside the folder.
    static bool isPlainName(const QString& name);

private:
    QString pathFor(const QString& name, const QString& extension) const;
    void noteCreateFailure();

    QString m_basePath;
    AudioCaptureFactory m_capture;
    AudioOutputFactory m_output;
    std::optional<RecorderSettings> m_recorderSeetingsDic;
    QString m_aacPath;
    QString m_problem;
    std::unique_ptr<CafRecorder> m_recorder;
    std::shared_ptr<AudioPlayer> m_player;
};
