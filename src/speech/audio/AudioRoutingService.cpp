#include "speech/audio/AudioRoutingService.h"

#include "platform/core/Log.h"
#include "platform/core/Queue.h"
#include "speech/audio/QuitGuard.h"
#include "speech/audio/SoundServerThread.h"

#include <QPointer>

AudioRoutingService::AudioRoutingService(
    SoundServerThread& thread, AudioDeviceBackendFactory backend, const QString& stateFile)
    : m_thread(thread)
{
    std::shared_ptr<Held> held = m_held;
    m_thread.post([this, held, backend = std::move(backend), stateFile] {
        held->manager = std::make_unique<PXAudioDeviceManager>(backend(), stateFile);
        // This service puts the routing back at the quit, in its own way.
        held->manager->setRestoresOnQuit(false);
        held->published = held->manager.get();
        if (held->quitting.load())
            held->manager->beginQuit();
        if (held->givenUp.load())
            held->manager->cancelWaits();
        watchPendingRestore(*held->manager);
    });
    // The thread's end gives up the manager's waits on the server.
    std::weak_ptr<Held> weak = held;
    m_thread.whenFinishing(held, [weak] {
        if (const std::shared_ptr<Held> alive = weak.lock())
            giveUp(*alive);
    });
    std::weak_ptr<int> alive = m_alive;
    QuitGuard::add([this, alive] {
        if (!alive.expired())
            restoreForQuit();
    });
}

AudioRoutingService::~AudioRoutingService()
{
    // Nothing of this service runs on the thread any more; the manager goes
    // where it is (the thread has no job of it left).
    m_thread.finish();
    m_held->published = nullptr;
    m_held->manager.reset();
}

void AudioRoutingService::withManager(std::function<void(PXAudioDeviceManager&)> work)
{
    std::shared_ptr<Held> held = m_held;
    m_thread.post([held, work = std::move(work)] {
        if (held->manager)
            work(*held->manager);
    });
}

void AudioRoutingService::watchPendingRestore(PXAudioDeviceManager& manager)
{
    // On the thread, after a job of the manager.
    if (!manager.restorePending())
        return;
    m_thread.setIdleWork([&manager] { return manager.confirmRestore(); }, kConfirmIntervalMs);
}

void AudioRoutingService::switchToSystemCapture(QObject* context, std::function<void(Result)> done)
{
    const std::function<void(Result)> report = Queue::completion<Result>(context, std::move(done));
    std::shared_ptr<Held> held = m_held;
    const quint64 restoresBefore = held->restoresAsked.load();
    // The thread's idle work dies with it; the service outlives the thread.
    withManager([this, report, held, restoresBefore](PXAudioDeviceManager& manager) {
        const Result result = manager.switchToSystemCapture(
            [held, restoresBefore] { return held->restoresAsked.load() != restoresBefore; });
        watchPendingRestore(manager);
        report(result);
    });
}

void AudioRoutingService::restoreAudioDevices(QObject* context, std::function<void()> done)
{
    const std::function<void(bool)> report = Queue::completion<bool>(context, [done = std::move(done)](bool) {
        if (done)
            done();
    });
    // Asked for from now on: the switches asked for before it give up.
    std::shared_ptr<Held> held = m_held;
    const quint64 asked = ++held->restoresAsked;
    withManager([this, report, held, asked](PXAudioDeviceManager& manager) {
        // A later restore waits behind this one and does the same.
        if (held->restoresAsked.load() == asked) {
            manager.restoreAudioDevices();
            watchPendingRestore(manager);
        }
        report(true);
    });
}

void AudioRoutingService::restoreForQuit(int timeoutMs)
{
    // A wait of a job under way (a switch or a restore waiting to see the
    // defaults) ends now; the quit's restore runs after it.
    beginQuit(*m_held);
    // The switches still asked for give up too.
    ++m_held->restoresAsked;
    withManager([](PXAudioDeviceManager& manager) { manager.restoreForQuit(); });
    if (m_thread.waitForJobs(timeoutMs))
        return;
    // The server does not answer in time: every wait on it is given up, so
    // the program ends now; the state file keeps the user's defaults for
    // the next start.
    Log::line(
        QStringLiteral("quit: the sound server does not answer; the audio routing is put back at the next start"));
    giveUp(*m_held);
}

void AudioRoutingService::beginQuit(Held& held)
{
    held.quitting = true;
    if (PXAudioDeviceManager* made = held.published.load())
        made->beginQuit();
}

void AudioRoutingService::giveUp(Held& held)
{
    held.givenUp = true;
    if (PXAudioDeviceManager* made = held.published.load())
        made->cancelWaits();
}
