#pragma once

#include "speech/audio/AudioDeviceBackend.h"
#include "speech/audio/PXAudioDeviceManager.h"

#include <QObject>
#include <QString>
#include <QtGlobal>
#include <atomic>
#include <functional>
#include <memory>

class SoundServerThread;

// The routing of the computer's own sound as the program runs it: its one
// PXAudioDeviceManager lives on the sound-server thread, is made there
// (putting back what a run that was killed left behind) and switches and
// restores there, in the order asked; the results come back on the GUI
// thread, so the window never waits on the sound server. A restore (the
// session's stop) overtakes every switch asked for before it: one still
// waiting for its turn changes nothing, one under way asks nothing more of
// the server, and a restore with a later one waiting leaves the work to
// that one. A restore whose defaults the server has not shown yet (or
// whose devices are not all gone) is looked at again while the thread has
// nothing else to do. At the program's quit nothing waits for
// the session manager any more: a switched routing is asked back and the
// program's devices removed at once, and what the server has not shown by
// then the state file keeps for the next start.
class AudioRoutingService {
public:
    using Result = PXAudioDeviceManager::RoutingResult;

    // The manager is made on the thread with the backend of the factory and
    // the state file (none when empty).
    AudioRoutingService(SoundServerThread& thread, AudioDeviceBackendFactory backend, const QString& stateFile);
    ~AudioRoutingService();
    AudioRoutingService(const AudioRoutingService&) = delete;
    AudioRoutingService& operator=(const AudioRoutingService&) = delete;

    // done gets the result on the GUI thread, while context lives (always
    // without one); a switch that a restore overtook reports cancelled.
    void switchToSystemCapture(QObject* context, std::function<void(Result)> done);
    void restoreAudioDevices(QObject* context, std::function<void()> done);

    // The quit's step: the routing put back when it is switched, without
    // waiting for the session manager; the step waits at most timeoutMs
    // (running the GUI's events) for the sound server's answers, and past
    // that every wait on the server is given up. Runs once, from the
    // program's shutdown.
    void restoreForQuit(int timeoutMs = kQuitWaitMs);
    static constexpr int kQuitWaitMs = 1000;
    // How often a restore the server has not shown yet is looked at again.
    static constexpr int kConfirmIntervalMs = 1000;

private:
    // Runs work with the manager on the thread (not once it is gone).
    void withManager(std::function<void(PXAudioDeviceManager&)> work);
    // Has a pending restore looked at again while the thread is idle.
    void watchPendingRestore(PXAudioDeviceManager& manager);

    // The manager, made and used on the thread, shared with its jobs.
    struct Held {
        std::unique_ptr<PXAudioDeviceManager> manager;
        // The same, for the quit to give up its waits from the GUI thread.
        std::atomic<PXAudioDeviceManager*> published { nullptr };
        // The program quits: no wait for the session manager.
        std::atomic<bool> quitting { false };
        // Every wait on the server given up.
        std::atomic<bool> givenUp { false };
        // How many restores were asked for: a switch asked for before the
        // last of them is overtaken.
        std::atomic<quint64> restoresAsked { 0 };
    };

    // From now on the manager waits for no session manager; any thread.
    static void beginQuit(Held& held);
    // Every wait of the manager on the server given up; any thread.
    static void giveUp(Held& held);

    SoundServerThread& m_thread;
    std::shared_ptr<Held> m_held = std::make_shared<Held>();
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
