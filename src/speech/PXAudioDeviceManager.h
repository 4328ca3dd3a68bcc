#pragma once

#include "speech/audio/AudioDeviceBackend.h"

#include <QString>
#include <memory>
#include <optional>

// Routes the computer's own sound for a system-sound session: the loopback
// output "CorvelOutput 2ch" becomes the default input (through its monitor)
// and an aggregate output "PX Multi-Output" over the loopback and the user's
// output becomes the default output, so the sound stays audible. A restore
// removes the aggregate and puts the remembered defaults back. Used from the
// main thread (the shared one may be made on a pool thread by
// prepareShared()); every call is bounded in time when no sound server
// answers.
class PXAudioDeviceManager {
public:
    enum class RoutingResult { switched = 0, noSoundServer = 1, noLoopback = 2 };

    static inline const QString kLoopbackName = QStringLiteral("CorvelOutput 2ch");
    static inline const QString kAggregateName = QStringLiteral("PX Multi-Output");
    static inline const QString kAggregateUid = QStringLiteral("PX-Multi-Output_UID");
    static inline const QString kBuiltInMicrophoneUid = QStringLiteral("BuiltInMicrophoneDevice");

    // The shared manager over the sound server's devices, made on first use;
    // waits for a making that prepareShared() started.
    static PXAudioDeviceManager& shared();
    // Makes the shared manager on a pool thread, so that connecting to the
    // sound server and reading its defaults does not hold the caller.
    static void prepareShared();
    explicit PXAudioDeviceManager(std::unique_ptr<AudioDeviceBackend> backend);
    ~PXAudioDeviceManager();

    // Remembers the current defaults, finds the loopback and creates the
    // aggregate when it is missing.
    void prepareAudioDevices();
    // Makes the loopback the default input and the aggregate the default
    // output. Without a sound server or a loopback nothing changes, and the
    // result says why (messageFor gives the text for the user).
    RoutingResult switchToSystemCapture();
    // Whether a switch could be made now (a sound server answers and the
    // loopback is installed), changing nothing.
    RoutingResult systemCaptureAvailability();
    // Removes the aggregate and puts the remembered defaults back.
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

    // Restores the routing when the program quits, or is asked to end by
    // SIGINT or SIGTERM, while it is switched.
    void restoreOnQuit();

private:
    bool isOurRouting(const std::optional<AudioDevice>& device) const;
    std::optional<AudioDevice> findAggregate(const QList<AudioDevice>& aggregates) const;
    void avoidMonitorInput();

    std::unique_ptr<AudioDeviceBackend> m_backend;
    std::optional<AudioDevice> m_blackHole;
    std::optional<AudioDevice> m_currentOutputdevice;
    std::optional<AudioDevice> m_currentInputdevice;
    bool m_switched = false;
    bool m_answered = false;
    bool m_quitGuard = false;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
