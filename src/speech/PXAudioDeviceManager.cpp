/*
 * Switches the default audio devices to the loopback and an aggregate output, and back again. The
 * user's defaults are remembered on construction and refreshed before each switch, but never from
 * devices that belong to this routing. A restore removes the aggregate, puts the remembered
 * devices back and then makes sure no loopback monitor is left as the input. Once a switch has
 * been made, a quit callback does the same restore if the routing is still active.
 */
#include "speech/PXAudioDeviceManager.h"

#include "platform/core/Log.h"
#include "platform/core/Queue.h"
#include "speech/audio/PulseDeviceBackend.h"
#include "speech/audio/QuitGuard.h"

PXAudioDeviceManager& PXAudioDeviceManager::shared()
{
    // Nothing deletes this object, so it stays valid until the process ends.
    static PXAudioDeviceManager* manager = new PXAudioDeviceManager(std::make_unique<PulseDeviceBackend>());
    return *manager;
}

void PXAudioDeviceManager::prepareShared()
{
    // The making is a static's initialisation: a shared() on another thread
    // meanwhile waits for it to finish, and it happens once.
    Queue::global([] { shared(); });
}

PXAudioDeviceManager::PXAudioDeviceManager(std::unique_ptr<AudioDeviceBackend> backend)
    : m_backend(std::move(backend))
{
    // Kept as the answer at construction time; the later methods ask the backend again, so a
    // server that starts afterwards is still used.
    m_answered = m_backend->available();
    if (!m_answered) {
        Log::line(QStringLiteral("no sound server answered; audio devices are not recorded"));
        return;
    }
    m_currentOutputdevice = m_backend->defaultOutput();
    m_currentInputdevice = m_backend->defaultInput();
    Log::line(QStringLiteral("default output: %1, default input: %2")
                  .arg(m_currentOutputdevice ? m_currentOutputdevice->uid : QString(),
                      m_currentInputdevice ? m_currentInputdevice->uid : QString()));
}

PXAudioDeviceManager::~PXAudioDeviceManager() = default;

bool PXAudioDeviceManager::isOurRouting(const std::optional<AudioDevice>& device) const
{
    if (!device)
        return false;
    // After a switch the default output is the aggregate, so it is recognised here and not taken
    // for the user's own.
    if (device->uid == kAggregateUid)
        return true;
    // The loopback's monitor (or the aggregate's) as an input is our routing.
    return device->kind == AudioDevice::Kind::input && device->isMonitor
        && ((m_blackHole && device->uid == m_blackHole->monitorUid)
            || device->uid == kAggregateUid + QStringLiteral(".monitor"));
}

std::optional<AudioDevice> PXAudioDeviceManager::findAggregate(const QList<AudioDevice>& aggregates) const
{
    for (const AudioDevice& device : aggregates) {
        if (!device.uid.isEmpty() && device.uid == kAggregateUid)
            return device;
    }
    return std::nullopt;
}

void PXAudioDeviceManager::prepareAudioDevices()
{
    // The loopback is looked up afresh each time, as it may have been added or removed since. The
    // first output with the name wins, and it must be known before isOurRouting() below compares
    // monitors.
    m_blackHole.reset();
    for (const AudioDevice& device : m_backend->outputDevices()) {
        if (device.name == kLoopbackName) {
            m_blackHole = device;
            break;
        }
    }
    // Defaults that are our own routing (a second switch without a restore in
    // between) are not remembered: the restore must give back the user's.
    const std::optional<AudioDevice> output = m_backend->defaultOutput();
    const std::optional<AudioDevice> input = m_backend->defaultInput();
    // A missing default is not our routing, so it overwrites the remembered one with nothing, and
    // a later restore then sets no output from memory.
    if (!isOurRouting(output))
        m_currentOutputdevice = output;
    if (!isOurRouting(input))
        m_currentInputdevice = input;

    const std::optional<AudioDevice> aggregate = findAggregate(m_backend->aggregateDevices());
    // The aggregate needs both devices' uids. One that already exists is kept as it is, which
    // avoids a second device with the same uid.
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
    // The loopback, which is also the capture source, is named as the master of the pair.
    description.masterUid = loopbackUid;
    description.stacked = true;
    m_backend->createAggregate(description);
}

PXAudioDeviceManager::RoutingResult PXAudioDeviceManager::switchToSystemCapture()
{
    if (!m_backend->available()) {
        Log::line(QStringLiteral("system sound: no sound server answered"));
        return RoutingResult::noSoundServer;
    }
    prepareAudioDevices();
    if (!m_blackHole) {
        Log::line(QStringLiteral("system sound: no output device named ") + kLoopbackName);
        return RoutingResult::noLoopback;
    }
    // Read after prepareAudioDevices(), so that an aggregate created a moment ago is in the list.
    const QList<AudioDevice> aggregates = m_backend->aggregateDevices();
    m_backend->setDefaultInput(*m_blackHole);
    // With no matching aggregate the default output stays as it was; the input has been switched
    // already.
    for (const AudioDevice& device : aggregates) {
        if (device.uid.isEmpty() || device.uid != kAggregateUid)
            continue;
        Log::line(QStringLiteral("default output"));
        m_backend->setDefaultOutput(device);
    }
    m_switched = true;
    restoreOnQuit();
    return RoutingResult::switched;
}

PXAudioDeviceManager::RoutingResult PXAudioDeviceManager::systemCaptureAvailability()
{
    if (!m_backend->available())
        return RoutingResult::noSoundServer;
    for (const AudioDevice& device : m_backend->outputDevices()) {
        // Here "switched" means only that a switch is possible; no device is touched.
        if (device.name == kLoopbackName)
            return RoutingResult::switched;
    }
    return RoutingResult::noLoopback;
}

void PXAudioDeviceManager::restoreAudioDevices()
{
    // Cleared even when no server answers, so the quit callback does not try the restore again.
    m_switched = false;
    if (!m_backend->available())
        return;
    // The aggregate goes first, so the defaults read below are the ones in force after its
    // removal.
    if (const std::optional<AudioDevice> aggregate = findAggregate(m_backend->aggregateDevices()))
        m_backend->destroyAggregate(*aggregate);

    if (m_currentOutputdevice) {
        const std::optional<AudioDevice> now = m_backend->defaultOutput();
        // A device is set only when it differs from the current default, which spares the server
        // needless changes.
        if (!now || !(*now == *m_currentOutputdevice))
            m_backend->setDefaultOutput(*m_currentOutputdevice);
    }
    if (m_currentInputdevice) {
        const std::optional<AudioDevice> now = m_backend->defaultInput();
        if (!now || !(*now == *m_currentInputdevice))
            m_backend->setDefaultInput(*m_currentInputdevice);
    }
    // A device with the built-in microphone's uid takes precedence over the remembered input: if a
    // USB microphone was restored above, this replaces it.
    for (const AudioDevice& device : m_backend->allDevices()) {
        if (device.kind == AudioDevice::Kind::input && device.uid == kBuiltInMicrophoneUid)
            m_backend->setDefaultInput(device);
    }
    // Comes last because it checks the input that the steps above have left in place.
    avoidMonitorInput();
}

void PXAudioDeviceManager::avoidMonitorInput()
{
    // A microphone session must not read back the loopback: when the input
    // is still the loopback's or the aggregate's monitor (remembered while
    // switched, or left by a run that ended without a restore), take a real
    // input, a built-in one first.
    const std::optional<AudioDevice> input = m_backend->defaultInput();
    if (!input || !input->isMonitor)
        return;
    const QList<AudioDevice> devices = m_backend->allDevices();
    // Only the monitor of the loopback or the aggregate counts. A monitor of some other output
    // that the user picked as input is left alone.
    bool routed = false;
    for (const AudioDevice& device : devices) {
        if (device.kind == AudioDevice::Kind::output && device.monitorUid == input->uid
            && (device.name == kLoopbackName || device.uid == kAggregateUid))
            routed = true;
    }
    if (!routed)
        return;
    std::optional<AudioDevice> choice;
    for (const AudioDevice& device : devices) {
        if (device.kind != AudioDevice::Kind::input || device.isMonitor)
            continue;
        // The first real input is taken, and the first internal one replaces it. With USB,
        // internal A, internal B the choice goes USB, then A, and stays A because B's form factor
        // is equal.
        if (!choice || (device.formFactor == QStringLiteral("internal") && choice->formFactor != device.formFactor))
            choice = device;
    }
    if (choice)
        m_backend->setDefaultInput(*choice);
}

PXAudioDeviceManager::RoutingResult PXAudioDeviceManager::toSettingAudio(bool flag, bool isMicRelay)
{
    // Only flag true with isMicRelay false switches. The other three combinations restore and
    // return switched, for which messageFor() gives no text.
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
        return QStringLiteral("未找到系统声音设备“CorvelOutput 2ch”，请按说明创建后重试");
    }
    // Reached only by a value outside the enumerators.
    return {};
}

void PXAudioDeviceManager::restoreOnQuit()
{
    // One registration serves all later switches, because the callback reads m_switched at the
    // moment of quitting.
    if (m_quitGuard)
        return;
    m_quitGuard = true;
    // The weak pointer expires with the manager. It is tested before m_switched, so the captured
    // this is not used after destruction.
    std::weak_ptr<int> alive = m_alive;
    QuitGuard::add([this, alive] {
        if (!alive.expired() && m_switched)
            restoreAudioDevices();
    });
}
