#pragma once

#include <QByteArray>
#include <QString>

// The session's recording, a file named after the session start.
class LiveRecorder {
public:
    virtual ~LiveRecorder() = default;
    virtual void startRecording(const QString& fileName) = 0;
    virtual void stopRecording() = 0;
    virtual void deleteRecording(const QString& fileName) = 0;
    // Why the last recording could not be made or written whole, for the
    // user (naming the file); empty when it was.
    virtual QString recordingProblem() const { return {}; }
    // Whether the running recording has stopped taking sound (its file can
    // no longer be written, as on a full disk); safe to ask while it runs.
    virtual bool writeFailing() const { return false; }
    // Writes a file of the session next to its recording
    // ("<fileName>.<extension>"); its path, or empty when it could not be
    // written.
    virtual QString writeBeside(const QString& fileName, const QString& extension, const QByteArray& contents)
    {
        (void)fileName;
        (void)extension;
        (void)contents;
        return {};
    }
};
