#pragma once

#include "speech/audio/AudioDeviceBackend.h"
#include "speech/audio/RoutingStateFile.h"

#include <QString>
#include <memory>
#include <optional>

// Routes the computer's own sound for a system-sound session: the loopback
// output "CorvelOutput 2ch" becomes the default input (through its monitor)
// and an aggregate output "PX Multi-Output" over the loopback and the user's
// output becomes the default output, so the sound stays audible. When no
// loopback exists, the switch makes one and the restore removes it again; a
// loopback the user made is never removed. A restore puts the remembered
// defaults back and moves the streams off the aggregate before it removes
// it. The user's defaults are saved to a state file of the sound server's
// own before a switch, so that a start after the program was killed
// mid-session repairs that server's routing; a start on another server (the
// user's other desktop session) leaves it alone, and each server can have a
// session of its own. Used from the main thread; every call is bounded in
// time when no sound server answers.
class PXAudioDeviceManager {
public:
    enum class RoutingResult { switched = 0, noSoundServer = 1, noLoopback = 2, heldByAnotherCopy = 3 };

    static inline const QString kLoopbackName = QStringLiteral("CorvelOutput 2ch");
    // The server's name for a loopback this program makes.
    static inline const QString kLoopbackUid = QStringLiteral("CorvelOutput");
    static inline const QString kAggregateName = QStringLiteral("PX Multi-Output");
    static inline const QString kAggregateUid = QStringLiteral("PX-Multi-Output_UID");
    static inline const QString kBuiltInMicrophoneUid = QStringLiteral("BuiltInMicrophoneDevice");

    // stateFile is the shared path beside which each server's file of the
    // user's defaults is kept during a switch (none when empty); this
    // server's file left by a run that did not restore is acted on first:
    // its defaults are put back and the program's leftover aggregate and
    // loopback removed. A file that names no server (an older run's) may be
    // another server's: it is acted on only where this server carries the
    // program's aggregate or loopback, and left alone otherwise.
    explicit PXAudioDeviceManager(std::unique_ptr<AudioDeviceBackend> backend, const QString& stateFile = {});
    ~PXAudioDeviceManager();

    // Remembers the current defaults, finds the loopback and creates the
    // aggregate when it is missing.
    void prepareAudioDevices();
    // Makes the loopback the default input and the aggregate the default
    // output, making the loopback first when there is none. Without a sound
    // server, when no loopback can be made, or while another running copy of
    // the program has the routing switched, nothing changes, and the result
    // says why (messageFor gives the text for the user).
    RoutingResult switchToSystemCapture();
    // Whether a switch could be made now (a sound server answers; the
    // loopback is there or is made by the switch), changing nothing.
    RoutingResult systemCaptureAvailability();
    // Puts the remembered defaults back, waits until the server reports
    // them, moves the streams off the aggregate and removes it, and removes
    // the loopback when this program made it. Nothing while another running
    // copy of the program has the routing switched: it is that copy's.
    void restoreAudioDevices();
    void createMultiOutputDevice(const QString& loopbackUid, const QString& outputUid, const QString& uid);
    // With flag and system sound chosen (isMicRelay false): switch; else restore.
    RoutingResult toSettingAudio(bool flag, bool isMicRelay);

    static QString messageFor(RoutingResult result);

    bool isSwitched() const { return m_switched; }
    bool soundServerAnswered() const { return m_answered; }
    const std::optional<AudioDevice>& blackHole() const { return m_blackHole; }
    const std::optional<AudioDevice>& currentOutputdevice() const { return m_currentOutputdevice; }
    const std::optional<AudioDevice>& currentInputdevice() const { return m_currentInputdevice; }

    // Restores the routing in the program's shutdown while it is switched.
    void restoreOnQuit();

private:
    bool isOurRouting(const std::optional<AudioDevice>& device) const;
    std::optional<AudioDevice> findAggregate(const QList<AudioDevice>& aggregates) const;
    std::optional<AudioDevice> findLoopback() const;
    // The device of this uid and kind as the server has it now.
    std::optional<AudioDevice> current(const std::optional<AudioDevice>& device) const;
    // A real output or input (neither the routing nor a monitor of it).
    std::optional<AudioDevice> someOutput() const;
    std::optional<AudioDevice> someInput() const;
    void rememberDefaults();
    // The state file of the server connected now (the shared one when the
    // server cannot be told); a file this object holds stays its own.
    RoutingStateFile& state();
    // Whether the program's aggregate or its own loopback is on the server.
    bool carriesOurRouting() const;
    void recoverLeftovers();
    void recoverInterruptedRouting(RoutingStateFile& file);
    // Makes output and input the defaults where they are not, and waits
    // until the server reports them.
    void assertDefaults(const std::optional<AudioDevice>& output, const std::optional<AudioDevice>& input);
    // Defaults first, then the aggregate and this program's loopback go.
    void undoRouting(const std::optional<AudioDevice>& output, const std::optional<AudioDevice>& input);
    void avoidMonitorInput();

    std::unique_ptr<AudioDeviceBackend> m_backend;
    QString m_statePath;
    RoutingStateFile m_shared;
    std::unique_ptr<RoutingStateFile> m_serverState;
    std::optional<AudioDevice> m_blackHole;
    std::optional<AudioDevice> m_currentOutputdevice;
    std::optional<AudioDevice> m_currentInputdevice;
    bool m_switched = false;
    bool m_answered = false;
    bool m_quitGuard = false;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
