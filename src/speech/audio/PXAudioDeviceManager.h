#pragma once

#include "speech/audio/AudioDeviceBackend.h"
#include "speech/audio/RoutingStateFile.h"

#include <QString>
#include <atomic>
#include <functional>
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
// session of its own.
//
// A restore after a switch asks for the user's defaults whatever the server
// reports: a PipeWire session manager applies what it was asked a moment
// later, in the order asked, so a default of the switch still pending would
// otherwise win after the restore. It then checks them on a new connection
// (an older one may no longer hear of default changes) once the server has
// settled, and asks again where the switch's routing came back; until it has
// seen them, the state file stays, so that a later start still puts them
// back. The devices go by the server's modules, every one of the program's,
// also one whose device the server does not list yet (a request it answered
// late); each is entered in the state file before it is asked for, and the
// file goes only once the server lists none of them. A default the switch took whose device of the user's is gone (a
// headset unplugged meanwhile) is not left naming the program's device
// either: another real output is asked for before the aggregate goes, and
// the input the server settles on once the loopback went is asked for, so
// that the server keeps it as the configured one.
//
// A start that finds a file an earlier run left puts back only what still
// points at the program's routing (or at nothing): a default that is one of
// the user's devices is their choice and stays.
//
// Every call is bounded in time when no sound server answers; the program
// makes them on its sound-server thread (AudioRoutingService), never on the
// window's. From a quit on (beginQuit) nothing waits for the session
// manager: the defaults are asked for and the program's devices removed
// (which needs no session manager), and what cannot be seen at once is left
// to the next start.
class PXAudioDeviceManager {
public:
    // cancelled: a stop overtook the switch.
    enum class RoutingResult { switched = 0, noSoundServer = 1, noLoopback = 2, heldByAnotherCopy = 3, cancelled = 4 };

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
    // says why (messageFor gives the text for the user). Once stopped says
    // so (a stop came after the switch was asked for), the switch asks
    // nothing more of the server and gives up its waits (cancelled): not
    // begun, it changes nothing; under way, it leaves what it made to the
    // restore that follows, in the state file meanwhile.
    RoutingResult switchToSystemCapture(const std::function<bool()>& stopped = {});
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
    // From now on the waits for the session manager end by one short
    // deadline (kQuitSettleMs from here): a restore asks for the defaults
    // and removes the program's devices whether it has seen them or not,
    // and a wait under way ends by then; requests still go to the server
    // (each bounded as usual). Any thread may call it.
    void beginQuit();
    // The quit's restore (after beginQuit): the routing undone when it is
    // switched, when a switch was given up half way, or while a restore is
    // not yet seen.
    void restoreForQuit();
    // Whether the manager itself restores the routing in the program's
    // shutdown (QuitGuard); an owner that does it in its own way turns it off.
    void setRestoresOnQuit(bool restores) { m_restoresOnQuit = restores; }

    // Whether the defaults the last restore (or the recovery at the start)
    // put back are still to be seen on the server: its session manager has
    // not applied them yet, or no new connection could be made. The state
    // file stays meanwhile.
    bool restorePending() const { return m_pending.has_value(); }
    // Looks again at a pending restore: once a new connection reports the
    // user's defaults and none of the program's devices is left the state
    // file goes; where it reports the routing again (a default of the switch
    // applied late) they are asked for again, and a device of the program's
    // that is there again (a request of a switch the server answered late)
    // is removed. True when nothing is pending any more.
    bool confirmRestore();
    // From now on every wait gives up at once (the program quits); any
    // thread may call it.
    void cancelWaits();
    // How long the server gets to report defaults asked for (tests shorten it).
    void setSettleTime(int ms) { m_settleMs = ms; }
    static constexpr int kSettleMs = 3000;
    // How long a quit waits to see defaults, all waits together.
    static constexpr int kQuitSettleMs = 400;

private:
    // Whether a default is asked for where the server reports it already.
    enum class Ask { whereDifferent, always };
    // The defaults a restore asked for (none where it asked for none).
    struct Asked {
        std::optional<AudioDevice> output;
        std::optional<AudioDevice> input;
        // The user's input is gone: the one the server settles on, once the
        // routing went, is still to be asked for.
        bool adoptInput = false;
    };
    // Polls until there is true, the settling time is over (false) or the
    // waits are cancelled or the switch under way stopped (false).
    bool settles(const std::function<bool()>& there) const;
    // A stop overtook the switch under way.
    bool switchStopped() const { return m_switchStopped && m_switchStopped(); }
    // Enters a device the switch asks the server to make in the state file,
    // before the request goes.
    void noteMaking(const QString& uid);
    // The program's devices on the server by its modules: its aggregates and
    // the loopbacks it made, listed or still loading; nothing when the
    // server's modules cannot be seen.
    std::optional<QList<AudioDevice>> programDevices() const;
    // Moves the streams off the program's devices (to destination, where
    // there is one) and removes them; nothing when the server's modules
    // cannot be seen, else whether there were none.
    std::optional<bool> removeProgramDevices(const std::optional<AudioDevice>& destination);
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
    // Removes the state file once its routing is gone.
    void dropState(RoutingStateFile& file);
    void recoverLeftovers();
    void recoverInterruptedRouting(RoutingStateFile& file);
    // The user's device of this kind and uid on the server (not the routing).
    std::optional<AudioDevice> usersDevice(AudioDevice::Kind kind, const QString& uid) const;
    // Makes output and input the defaults (where they are not, or always),
    // and waits until the server reports them.
    void assertDefaults(const std::optional<AudioDevice>& output, const std::optional<AudioDevice>& input, Ask ask);
    // Defaults first, then the aggregate and this program's loopback go;
    // what it asked for. Where output or input is none and the default is
    // the routing (or routed says the routing was asked for, whatever the
    // server still reports), a real device replaces it: another output, and
    // the input the server settles on.
    Asked undoRouting(
        const std::optional<AudioDevice>& output, const std::optional<AudioDevice>& input, Ask ask, bool routed);
    // The input the server reports once it is no longer the routing, asked
    // for so that the server keeps it; none while it reports none.
    std::optional<AudioDevice> adoptServersInput();
    // The real input chosen where the input is still the routing's monitor.
    std::optional<AudioDevice> avoidMonitorInput();
    // Whether a new connection shows the defaults asked for, asking again
    // where the routing came back; false while that cannot be seen.
    bool confirm(Asked& asked);
    // The end of a restore: the file goes once the defaults are confirmed,
    // else they stay pending with it.
    void finishRestore(RoutingStateFile& file, const Asked& asked);
    static QString namesOf(const Asked& asked);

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
    bool m_restoresOnQuit = true;
    std::optional<Asked> m_pending;
    // What the state file holds while this object holds it.
    RoutingStateFile::Saved m_saved;
    // Of the switch under way.
    std::function<bool()> m_switchStopped;
    RoutingStateFile* m_pendingFile = nullptr;
    std::atomic<bool> m_cancel { false };
    std::atomic<bool> m_quitting { false };
    std::atomic<qint64> m_quitStarted { 0 };
    int m_settleMs = kSettleMs;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
