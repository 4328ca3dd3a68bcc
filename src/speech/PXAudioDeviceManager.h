#pragma once

#include <QString>

// The shared audio-device manager. At creation it records the default output
// (sink) and input (source) of that moment, which are restored after a
// session that captured the computer's own sound. Creation never blocks for
// more than half a second when no sound server answers.
class PXAudioDeviceManager {
public:
    static PXAudioDeviceManager& shared();

    QString defaultOutputAtLaunch() const { return m_defaultOutput; }
    QString defaultInputAtLaunch() const { return m_defaultInput; }
    bool soundServerAnswered() const { return m_answered; }

private:
    PXAudioDeviceManager();
    QString m_defaultOutput;
    QString m_defaultInput;
    bool m_answered = false;
};
