#include "speech/audio/PXAudioDeviceManager.h"

#include "platform/core/Log.h"
#include "speech/audio/QuitGuard.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QThread>
#include <chrono>

namespace {
constexpr int kPollMs = 10;
// Rounds of asking again while the switch's routing keeps coming back.
constexpr int kConfirmRounds = 3;

QString uidOf(const std::optional<AudioDevice>& device)
{
    return device ? device->uid : QString();
}

qint64 nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}

bool PXAudioDeviceManager::settles(const std::function<bool()>& there) const
{
    // A sound server (or its session manager, which may apply a new default
    // a moment later) gets this long to report what was asked of it.
    // From a quit on, every wait ends by the quit's one deadline.
    QElapsedTimer timer;
    timer.start();
    while (!there()) {
        if (timer.elapsed() >= m_settleMs || m_cancel.load() || switchStopped())
            return false;
        if (m_quitting.load() && m_quitStarted.load() + kQuitSettleMs <= nowMs())
            return false;
        QThread::msleep(kPollMs);
    }
    return true;
}

void PXAudioDeviceManager::cancelWaits()
{
    m_cancel = true;
    m_backend->cancelWaits();
}

void PXAudioDeviceManager::beginQuit()
{
    if (m_quitting.exchange(true))
        return;
    m_quitStarted = nowMs();
    m_backend->beginQuit();
}

PXAudioDeviceManager::PXAudioDeviceManager(std::unique_ptr<AudioDeviceBackend> backend, const QString& stateFile)
    : m_backend(std::move(backend))
    , m_statePath(stateFile)
    , m_shared(stateFile)
{
    m_answered = m_backend->available();
    if (!m_answered) {
        Log::line(QStringLiteral("no sound server answered; audio devices are not recorded"));
        return;
    }
    recoverLeftovers();
    rememberDefaults();
    Log::line(QStringLiteral("default output: %1, default input: %2")
                  .arg(uidOf(m_currentOutputdevice), uidOf(m_currentInputdevice)));
}

PXAudioDeviceManager::~PXAudioDeviceManager() = default;

bool PXAudioDeviceManager::isOurRouting(const std::optional<AudioDevice>& device) const
{
    if (!device)
        return false;
    if (device->uid == kAggregateUid)
        return true;
    if (device->kind == AudioDevice::Kind::output)
        return device->madeByProgram && device->name == kLoopbackName;
    // The loopback's monitor (or the aggregate's) as an input is our routing.
    if (!device->isMonitor)
        return false;
    if (device->uid == kAggregateUid + QStringLiteral(".monitor"))
        return true;
    if (m_blackHole && device->uid == m_blackHole->monitorUid)
        return true;
    const std::optional<AudioDevice> loopback = findLoopback();
    return loopback && device->uid == loopback->monitorUid;
}

std::optional<AudioDevice> PXAudioDeviceManager::findAggregate(const QList<AudioDevice>& aggregates) const
{
    for (const AudioDevice& device : aggregates) {
        if (!device.uid.isEmpty() && device.uid == kAggregateUid)
            return device;
    }
    return std::nullopt;
}

std::optional<AudioDevice> PXAudioDeviceManager::findLoopback() const
{
    for (const AudioDevice& device : m_backend->outputDevices()) {
        if (device.name == kLoopbackName)
            return device;
    }
    return std::nullopt;
}

std::optional<AudioDevice> PXAudioDeviceManager::current(const std::optional<AudioDevice>& device) const
{
    if (!device || device->uid.isEmpty())
        return std::nullopt;
    for (const AudioDevice& now : m_backend->allDevices()) {
        if (now.kind == device->kind && now.uid == device->uid)
            return now;
    }
    return std::nullopt;
}

std::optional<AudioDevice> PXAudioDeviceManager::someOutput() const
{
    for (const AudioDevice& device : m_backend->outputDevices()) {
        if (!isOurRouting(device) && device.name != kLoopbackName)
            return device;
    }
    return std::nullopt;
}

std::optional<AudioDevice> PXAudioDeviceManager::someInput() const
{
    // A built-in one first.
    std::optional<AudioDevice> choice;
    for (const AudioDevice& device : m_backend->allDevices()) {
        if (device.kind != AudioDevice::Kind::input || device.isMonitor)
            continue;
        if (!choice || (device.formFactor == QStringLiteral("internal") && choice->formFactor != device.formFactor))
            choice = device;
    }
    return choice;
}

void PXAudioDeviceManager::rememberDefaults()
{
    // Defaults that are our own routing (a second switch without a restore in
    // between, or a run that ended while switched) are not remembered: the
    // restore must give back the user's.
    const std::optional<AudioDevice> output = m_backend->defaultOutput();
    const std::optional<AudioDevice> input = m_backend->defaultInput();
    if (!isOurRouting(output))
        m_currentOutputdevice = output;
    if (!isOurRouting(input))
        m_currentInputdevice = input;
}

RoutingStateFile& PXAudioDeviceManager::state()
{
    if (m_serverState && m_serverState->isHeld())
        return *m_serverState;
    if (m_shared.isHeld())
        return m_shared;
    const QString server = m_backend->serverIdentity();
    if (server.isEmpty() || m_statePath.isEmpty())
        return m_shared;
    if (!m_serverState || m_serverState->server() != server)
        m_serverState = std::make_unique<RoutingStateFile>(m_statePath, server);
    return *m_serverState;
}

bool PXAudioDeviceManager::carriesOurRouting() const
{
    if (const std::optional<QList<AudioDevice>> devices = programDevices())
        return !devices->isEmpty();
    if (findAggregate(m_backend->aggregateDevices()))
        return true;
    const std::optional<AudioDevice> loopback = findLoopback();
    return loopback && loopback->madeByProgram;
}

std::optional<QList<AudioDevice>> PXAudioDeviceManager::programDevices() const
{
    std::optional<QList<AudioDevice>> devices = m_backend->moduleDevices();
    if (devices)
        devices->removeIf(
            [](const AudioDevice& device) { return device.uid != kAggregateUid && !device.madeByProgram; });
    return devices;
}

std::optional<bool> PXAudioDeviceManager::removeProgramDevices(const std::optional<AudioDevice>& destination)
{
    const std::optional<QList<AudioDevice>> devices = programDevices();
    if (!devices)
        return std::nullopt;
    // The aggregates first: they play into the loopback. A device whose
    // module is still loading carries no streams yet.
    for (const bool aggregates : { true, false }) {
        for (const AudioDevice& device : *devices) {
            if ((device.uid == kAggregateUid) != aggregates)
                continue;
            if (destination && device.objectId != AudioDevice::kNone)
                m_backend->moveStreams(device, *destination);
            if (aggregates)
                m_backend->destroyAggregate(device);
            else
                m_backend->destroyLoopback(device);
        }
    }
    return devices->isEmpty();
}

void PXAudioDeviceManager::noteMaking(const QString& uid)
{
    RoutingStateFile& file = state();
    if (!file.isHeld() || m_saved.made.contains(uid))
        return;
    m_saved.made.append(uid);
    file.save(m_saved);
}

void PXAudioDeviceManager::dropState(RoutingStateFile& file)
{
    file.remove();
    m_saved = {};
}

void PXAudioDeviceManager::recoverLeftovers()
{
    // Only a file whose owner is gone: a running copy's routing stays.
    RoutingStateFile& own = state();
    if (&own != &m_shared && own.claimLeftover())
        recoverInterruptedRouting(own);
    // A file that names no server may hold another server's defaults: only
    // where the routing it was written for is still on this server.
    if (m_shared.exists() && carriesOurRouting() && m_shared.claimLeftover())
        recoverInterruptedRouting(m_shared);
}

std::optional<AudioDevice> PXAudioDeviceManager::usersDevice(AudioDevice::Kind kind, const QString& uid) const
{
    if (uid.isEmpty())
        return std::nullopt;
    for (const AudioDevice& device : m_backend->allDevices()) {
        if (device.kind == kind && device.uid == uid && !isOurRouting(device))
            return device;
    }
    return std::nullopt;
}

void PXAudioDeviceManager::recoverInterruptedRouting(RoutingStateFile& file)
{
    const std::optional<RoutingStateFile::Saved> saved = file.load();
    const std::optional<AudioDevice> savedOutput
        = saved ? usersDevice(AudioDevice::Kind::output, saved->output) : std::nullopt;
    const std::optional<AudioDevice> savedInput
        = saved ? usersDevice(AudioDevice::Kind::input, saved->input) : std::nullopt;
    if (savedOutput)
        m_currentOutputdevice = savedOutput;
    if (savedInput)
        m_currentInputdevice = savedInput;
    if (saved)
        m_saved = *saved;
    // Only a default that is still the routing (or none) gets the saved
    // device back. One of the user's devices stays: the saved one is back
    // already, or the user chose another since. Where the saved device is
    // gone, the one in use is asked for all the same: the server may still
    // keep the program's device as its configured default, with this one
    // only standing in.
    struct Choice {
        std::optional<AudioDevice> ask;
        bool routed = false;
    };
    const auto choose = [this](const std::optional<AudioDevice>& now, const std::optional<AudioDevice>& savedOne) {
        if (!now || isOurRouting(now))
            return Choice { savedOne, true };
        if (savedOne)
            return Choice {};
        return Choice { now, false };
    };
    const Choice output = choose(m_backend->defaultOutput(), savedOutput);
    const Choice input = choose(m_backend->defaultInput(), savedInput);
    const std::optional<QList<AudioDevice>> left = programDevices();
    if (!output.routed && !input.routed && !output.ask && !input.ask && left && left->isEmpty()) {
        Log::line(
            QStringLiteral("audio routing of an earlier run: the user's defaults are in use; nothing to restore"));
        dropState(file);
        return;
    }
    Log::line(QStringLiteral("audio routing of an earlier run was not restored; restoring it")
        + (saved && !saved->made.isEmpty() ? QStringLiteral(" (it made %1)").arg(saved->made.join(QStringLiteral(", ")))
                                           : QString()));
    finishRestore(file, undoRouting(output.ask, input.ask, Ask::always, false));
}

void PXAudioDeviceManager::prepareAudioDevices()
{
    m_blackHole = findLoopback();
    rememberDefaults();
    const std::optional<AudioDevice> aggregate = findAggregate(m_backend->aggregateDevices());
    if (m_currentOutputdevice && !m_currentOutputdevice->uid.isEmpty() && m_blackHole && !m_blackHole->uid.isEmpty()
        && !aggregate)
        createMultiOutputDevice(m_blackHole->uid, m_currentOutputdevice->uid, kAggregateUid);
}

void PXAudioDeviceManager::createMultiOutputDevice(
    const QString& loopbackUid, const QString& outputUid, const QString& uid)
{
    AggregateDescription description;
    description.name = kAggregateName;
    description.uid = uid;
    description.subdeviceUids = { loopbackUid, outputUid };
    description.masterUid = loopbackUid;
    description.stacked = true;
    noteMaking(uid);
    // A server may list a new device a moment after it loaded its module.
    if (m_backend->createAggregate(description))
        settles([this] { return findAggregate(m_backend->aggregateDevices()).has_value(); });
}

PXAudioDeviceManager::RoutingResult PXAudioDeviceManager::switchToSystemCapture(const std::function<bool()>& stopped)
{
    // A stop that came before the switch began: the server is left alone.
    if (stopped && stopped()) {
        Log::line(QStringLiteral("system sound: a stop came first; nothing switched"));
        return RoutingResult::cancelled;
    }
    m_switchStopped = stopped;
    m_backend->setStopCheck(stopped);
    const auto switchEnds = qScopeGuard([this] {
        m_switchStopped = nullptr;
        m_backend->setStopCheck({});
    });
    // What follows reads the server's view of now.
    m_backend->renew();
    if (!m_backend->available()) {
        Log::line(QStringLiteral("system sound: no sound server answered"));
        return RoutingResult::noSoundServer;
    }
    // The user's defaults go to the state file before anything changes, so
    // that whatever happens next a later start can put them back. A restore
    // still pending is taken over: the next one asks for them again.
    rememberDefaults();
    m_pending.reset();
    RoutingStateFile& file = state();
    // The devices an earlier switch asked for stay entered while the file is held.
    m_saved
        = { uidOf(m_currentOutputdevice), uidOf(m_currentInputdevice), file.isHeld() ? m_saved.made : QStringList() };
    if (!file.save(m_saved) && file.ownedElsewhere()) {
        Log::line(QStringLiteral("system sound: another running copy has the routing switched"));
        return RoutingResult::heldByAnotherCopy;
    }
    // From a quit on, nothing new is made: the quit's restore removes what
    // is there.
    if (!findLoopback() && !m_quitting.load() && !switchStopped()) {
        Log::line(QStringLiteral("system sound: making the output device ") + kLoopbackName);
        noteMaking(kLoopbackUid);
        if (m_backend->createLoopback(kLoopbackUid, kLoopbackName))
            settles([this] { return findLoopback().has_value(); });
    }
    if (!m_quitting.load() && !switchStopped())
        prepareAudioDevices();
    if (m_cancel.load() || m_quitting.load()) {
        // The program quits: what the server did is not known. The quit's
        // restore undoes what there is, and the state file stays until the
        // defaults are seen.
        Log::line(QStringLiteral("system sound: given up for the quit"));
        m_switched = true;
        return RoutingResult::noSoundServer;
    }
    if (switchStopped()) {
        // A stop came while the switch waited on the server: the restore
        // that follows undoes what there is, and the state file stays until
        // it is gone.
        Log::line(QStringLiteral("system sound: given up for a stop"));
        m_switched = true;
        return RoutingResult::cancelled;
    }
    if (!m_blackHole) {
        Log::line(QStringLiteral("system sound: no output device named ") + kLoopbackName);
        // A loopback asked for and not answered may still be loaded: then
        // the restore removes it, and the file keeps it meanwhile.
        const std::optional<QList<AudioDevice>> left = programDevices();
        if (m_switched || !left || !left->isEmpty())
            m_switched = true;
        else
            dropState(file);
        return RoutingResult::noLoopback;
    }
    const QList<AudioDevice> aggregates = m_backend->aggregateDevices();
    std::optional<AudioDevice> output;
    for (const AudioDevice& device : aggregates) {
        if (device.uid.isEmpty() || device.uid != kAggregateUid)
            continue;
        Log::line(QStringLiteral("default output"));
        output = device;
    }
    std::optional<AudioDevice> input = *m_blackHole;
    input->kind = AudioDevice::Kind::input;
    input->uid = m_blackHole->monitorUid;
    input->isMonitor = true;
    assertDefaults(output, input, Ask::whereDifferent);
    m_switched = true;
    restoreOnQuit();
    return RoutingResult::switched;
}

PXAudioDeviceManager::RoutingResult PXAudioDeviceManager::systemCaptureAvailability()
{
    if (!m_backend->available())
        return RoutingResult::noSoundServer;
    if (!m_switched && state().ownedElsewhere())
        return RoutingResult::heldByAnotherCopy;
    return RoutingResult::switched;
}

void PXAudioDeviceManager::assertDefaults(
    const std::optional<AudioDevice>& output, const std::optional<AudioDevice>& input, Ask ask)
{
    const std::optional<AudioDevice> out = current(output);
    const std::optional<AudioDevice> in = current(input);
    const bool always = ask == Ask::always;
    bool awaitOutput = false;
    bool awaitInput = false;
    if (out && (always || uidOf(m_backend->defaultOutput()) != out->uid))
        awaitOutput = m_backend->setDefaultOutput(*out);
    if (in && (always || uidOf(m_backend->defaultInput()) != in->uid))
        awaitInput = m_backend->setDefaultInput(*in);
    if (!awaitOutput && !awaitInput)
        return;
    // A server may take a moment to apply a new default (a session manager
    // decides it): wait until it is reported.
    const bool there = settles([&] {
        return (!awaitOutput || uidOf(m_backend->defaultOutput()) == out->uid)
            && (!awaitInput || uidOf(m_backend->defaultInput()) == in->uid);
    });
    if (!there)
        Log::line(QStringLiteral("audio routing: the sound server did not report the defaults %1, %2")
                      .arg(uidOf(out), uidOf(in)));
}

PXAudioDeviceManager::Asked PXAudioDeviceManager::undoRouting(
    const std::optional<AudioDevice>& output, const std::optional<AudioDevice>& input, Ask ask, bool routed)
{
    // Removing an output that is still the default or still carries streams
    // can take the sound server down, and a session manager that sees the
    // default vanish stores its own fallback. So: the defaults first, then
    // the streams, and only then the devices.
    std::optional<AudioDevice> target = current(output);
    if (target && isOurRouting(target))
        target.reset();
    // Nothing of the user's to give back while the routing is (or was asked
    // to be) the default: another real output takes over.
    if (!target && (routed || isOurRouting(m_backend->defaultOutput())))
        target = someOutput();
    std::optional<AudioDevice> in = current(input);
    if (in && isOurRouting(in))
        in.reset();
    // The input has no stand-in to ask for before the loopback goes: the
    // server's own choice once it went is asked for below.
    const bool adoptInput = !in && (routed || isOurRouting(m_backend->defaultInput()));
    assertDefaults(target, in, ask);
    std::optional<AudioDevice> destination = target;
    if (!destination && !isOurRouting(m_backend->defaultOutput()))
        destination = m_backend->defaultOutput();
    // Every device of the program's goes: also a second aggregate (a load
    // answered late beside one made again) and one whose module still loads.
    if (!removeProgramDevices(destination)) {
        // The modules cannot be listed: what the device lists show.
        if (const std::optional<AudioDevice> aggregate = findAggregate(m_backend->aggregateDevices())) {
            if (destination && aggregate->objectId != AudioDevice::kNone)
                m_backend->moveStreams(*aggregate, *destination);
            m_backend->destroyAggregate(*aggregate);
        }
        const std::optional<AudioDevice> loopback = findLoopback();
        if (loopback && loopback->madeByProgram) {
            if (destination)
                m_backend->moveStreams(*loopback, *destination);
            m_backend->destroyLoopback(*loopback);
        }
    }
    // The server (or its session manager) may have chosen other defaults as
    // the devices went; asked for after everything else, they are the last
    // word whenever a session manager gets to them.
    assertDefaults(target, in, ask);
    Asked asked { target, in, false };
    if (adoptInput) {
        asked.input = adoptServersInput();
        asked.adoptInput = !asked.input;
    }
    return asked;
}

std::optional<AudioDevice> PXAudioDeviceManager::adoptServersInput()
{
    // The server (its session manager) falls back to an input of the
    // user's, the last one before the routing where it keeps them; but it
    // still holds the routing's as the one configured. Asked for, the
    // fallback becomes the configured one.
    std::optional<AudioDevice> choice;
    settles([&] {
        choice = m_backend->defaultInput();
        return choice && !isOurRouting(choice);
    });
    if (!choice || isOurRouting(choice)) {
        // Still the routing (a loopback of the user's stays): a real input.
        choice = someInput();
    }
    if (choice)
        m_backend->setDefaultInput(*choice);
    return choice;
}

void PXAudioDeviceManager::restoreAudioDevices()
{
    const bool wasSwitched = m_switched;
    m_switched = false;
    // What follows reads the server's view of now.
    m_backend->renew();
    if (!m_backend->available()) {
        // Still to be undone, by a later restore or the quit's.
        m_switched = wasSwitched;
        return;
    }
    RoutingStateFile& file = state();
    if (!wasSwitched && !m_pending && file.ownedElsewhere()) {
        Log::line(QStringLiteral("audio routing: another running copy has it switched; left alone"));
        return;
    }
    std::optional<AudioDevice> input = m_currentInputdevice;
    // The built-in microphone ends as the input whenever it exists.
    for (const AudioDevice& device : m_backend->allDevices()) {
        if (device.kind == AudioDevice::Kind::input && device.uid == kBuiltInMicrophoneUid)
            input = device;
    }
    // After a switch (or while an earlier restore is not yet seen) the
    // user's defaults are asked for whatever the server reports: what it
    // reports may be old, its session manager still to apply the switch.
    const bool routed = wasSwitched || m_pending;
    const Ask ask = routed ? Ask::always : Ask::whereDifferent;
    Asked asked = undoRouting(m_currentOutputdevice, input, ask, routed);
    if (const std::optional<AudioDevice> choice = avoidMonitorInput())
        asked.input = choice;
    finishRestore(m_pendingFile ? *m_pendingFile : file, asked);
}

bool PXAudioDeviceManager::confirm(Asked& asked)
{
    const auto shown = [&] {
        return (!asked.output || uidOf(m_backend->defaultOutput()) == asked.output->uid)
            && (!asked.input || uidOf(m_backend->defaultInput()) == asked.input->uid);
    };
    for (int round = 0; round < kConfirmRounds; ++round) {
        // A new connection: one made before the session manager stalled may
        // report defaults of then. None while the server does not answer
        // one (its session manager is stalled): not seen yet.
        if (!settles([this] { return m_backend->renew(); }))
            return false;
        if (asked.adoptInput) {
            if (std::optional<AudioDevice> choice = adoptServersInput()) {
                asked.input = choice;
                asked.adoptInput = false;
            }
        }
        // The server settled on other defaults. The routing again is a
        // change of the switch applied late: the user's are asked for
        // again. Another device is the user's choice (or the server's, for
        // one that went) and stays.
        if (!settles(shown)
            && (asked.adoptInput || isOurRouting(m_backend->defaultOutput())
                || isOurRouting(m_backend->defaultInput()))) {
            Log::line(QStringLiteral("audio routing: the routing came back after the restore; asking again"));
            assertDefaults(asked.output, asked.input, Ask::always);
            continue;
        }
        // A device of the program's that is there again (a request of a
        // switch the server answered only after the restore) goes too; the
        // state file stays until none is left.
        const std::optional<bool> gone = removeProgramDevices(asked.output);
        if (!gone)
            return false;
        if (*gone)
            return true;
        Log::line(QStringLiteral("audio routing: a device of the program's was left after the restore; removed"));
    }
    return false;
}

QString PXAudioDeviceManager::namesOf(const Asked& asked)
{
    const QString output = asked.output ? asked.output->uid : QStringLiteral("(none)");
    const QString input = asked.input ? asked.input->uid
        : asked.adoptInput            ? QStringLiteral("(the server's choice)")
                                      : QStringLiteral("(none)");
    return output + QStringLiteral(", ") + input;
}

void PXAudioDeviceManager::finishRestore(RoutingStateFile& file, const Asked& given)
{
    Asked asked = given;
    if (confirm(asked)) {
        m_pending.reset();
        m_pendingFile = nullptr;
        dropState(file);
        return;
    }
    // Kept with the file: looked at again later (confirmRestore), and a
    // start after this run ends puts them back.
    m_pending = asked;
    m_pendingFile = &file;
    Log::line(QStringLiteral("audio routing: the sound server has not shown the defaults %1 yet; %2")
                  .arg(namesOf(asked),
                      m_quitting.load() ? QStringLiteral("the next start puts them back")
                                        : QStringLiteral("checked again later")));
}

bool PXAudioDeviceManager::confirmRestore()
{
    if (!m_pending)
        return true;
    if (!confirm(*m_pending))
        return false;
    m_pending.reset();
    if (m_pendingFile)
        dropState(*m_pendingFile);
    m_pendingFile = nullptr;
    Log::line(QStringLiteral("audio routing: the sound server shows the user's defaults again"));
    return true;
}

std::optional<AudioDevice> PXAudioDeviceManager::avoidMonitorInput()
{
    // A microphone session must not read back the loopback: when the input
    // is still the loopback's or the aggregate's monitor (remembered while
    // switched, or left by a run that ended without a restore), take a real
    // input, a built-in one first.
    const std::optional<AudioDevice> input = m_backend->defaultInput();
    if (!input || !input->isMonitor)
        return std::nullopt;
    bool routed = false;
    for (const AudioDevice& device : m_backend->outputDevices()) {
        if (device.monitorUid == input->uid && (device.name == kLoopbackName || device.uid == kAggregateUid))
            routed = true;
    }
    if (!routed)
        return std::nullopt;
    const std::optional<AudioDevice> choice = someInput();
    if (choice)
        m_backend->setDefaultInput(*choice);
    return choice;
}

PXAudioDeviceManager::RoutingResult PXAudioDeviceManager::toSettingAudio(bool flag, bool isMicRelay)
{
    if (flag && !isMicRelay)
        return switchToSystemCapture();
    restoreAudioDevices();
    return RoutingResult::switched;
}

QString PXAudioDeviceManager::messageFor(RoutingResult result)
{
    switch (result) {
    case RoutingResult::switched:
        return {};
    case RoutingResult::noSoundServer:
        return QStringLiteral("未检测到声音服务，无法使用系统声音");
    case RoutingResult::noLoopback:
        return QStringLiteral("无法创建系统声音设备“CorvelOutput 2ch”，请检查声音服务后重试");
    case RoutingResult::heldByAnotherCopy:
        return QStringLiteral("系统声音正被本程序的另一个运行副本使用，请先在那里结束翻译");
    case RoutingResult::cancelled:
        return QStringLiteral("系统声音的切换已因结束而取消");
    }
    return {};
}

void PXAudioDeviceManager::restoreOnQuit()
{
    if (m_quitGuard || !m_restoresOnQuit)
        return;
    m_quitGuard = true;
    std::weak_ptr<int> alive = m_alive;
    QuitGuard::add([this, alive] {
        if (alive.expired())
            return;
        beginQuit();
        restoreForQuit();
    });
}

void PXAudioDeviceManager::restoreForQuit()
{
    if (m_switched || m_pending)
        restoreAudioDevices();
}
