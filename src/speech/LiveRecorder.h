#pragma once

#include <QString>

// The session's recording, a file named after the session start.
class LiveRecorder {
public:
    virtual ~LiveRecorder() = default;
    virtual void startRecording(const QString& fileName) = 0;
    virtual void stopRecording() = 0;
    virtual void deleteRecording(const QString& fileName) = 0;
};
