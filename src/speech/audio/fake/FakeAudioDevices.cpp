/*
 * Plays a sound server in memory behind the AudioDeviceBackend interface. The backends share one
 * FakeAudioDevices with its devices, streams, defaults and failure switches, so a change made
 * through one shows in the others. Calls that change something go through note() before the
 * failure switches are read, so refused calls are recorded too. During a stall, changes of default
 * collect in m_late until continueSessionManager() applies them; with loadsAnswerLate set, new
 * devices collect in m_unlisted until listLateLoads() lists them.
 */
#include "speech/audio/fake/FakeAudioDevices.h"

#include <utility>

// Keeps nothing of its own but the stop check; the rest is read from and written to the shared
// object, which it keeps alive.
class FakeDeviceBackend : public AudioDeviceBackend {
public:
    explicit FakeDeviceBackend(std::shared_ptr<FakeAudioDevices> devices)
        : m(std::move(devices))
    {
    }

    bool available() override { return m->serverAnswers; }
    bool renew() override
    {
        // renewals counts only the renewals that succeeded.
        if (!m->serverAnswers || m->m_stalled)
            return false;
        ++m->renewals;
        return true;
    }
    void cancelWaits() override { }
    void beginQuit() override { }
    QString serverIdentity() override { return m->serverAnswers ? m->serverIdentity : QString(); }

    QList<AudioDevice> allDevices() override
    {
        QList<AudioDevice> list;
        // A server that does not answer looks here like one without devices; moduleDevices() is
        // the call that tells the two apart.
        if (!m->serverAnswers)
            return list;
        for (const auto& entry : m->m_devices)
            list.append(entry.device);
        return list;
    }

    QList<AudioDevice> outputDevices() override
    {
        QList<AudioDevice> list;
        for (const AudioDevice& device : allDevices()) {
            if (device.kind == AudioDevice::Kind::output)
                list.append(device);
        }
        return list;
    }

    QList<AudioDevice> aggregateDevices() override
    {
        QList<AudioDevice> list;
        if (!m->serverAnswers)
            return list;
        // Takes in aggregates still waiting in m_unlisted, which allDevices() does not show, so
        // that a late load can be found and removed.
        for (const auto& entry : m->m_devices + m->m_unlisted) {
            if (entry.aggregate)
                list.append(entry.device);
        }
        return list;
    }

    std::optional<QList<AudioDevice>> moduleDevices() override
    {
        // No value means that the server did not answer; an empty list means that it answered and
        // has no such device.
        if (!m->serverAnswers)
            return std::nullopt;
        QList<AudioDevice> list;
        for (const auto& entry : m->m_devices + m->m_unlisted) {
            if (entry.aggregate || entry.device.madeByProgram)
                list.append(entry.device);
        }
        return list;
    }

    void setStopCheck(std::function<bool()> stopped) override { m_stopped = std::move(stopped); }

    std::optional<AudioDevice> defaultOutput() override { return lookup(m->m_defaultOutput); }
    std::optional<AudioDevice> defaultInput() override { return lookup(m->m_defaultInput); }

    bool setDefaultOutput(const AudioDevice& device) override
    {
        m->note(QStringLiteral("setDefaultOutput:") + device.uid);
        if (!m->serverAnswers || m->defaultChangesFail || !m->find(device.uid))
            return false;
        // During a stall the request is accepted with true but the default stays as it was; the
        // first field of the entry tells output from input.
        if (m->m_stalled)
            m->m_late.append({ true, device.uid });
        else
            m->m_defaultOutput = m->m_configuredOutput = device.uid;
        return true;
    }

    bool setDefaultInput(const AudioDevice& device) override
    {
        // An output chosen as input stands for its monitor: for the output "hdmi" the uid looked
        // up is "hdmi.monitor".
        const QString uid = device.kind == AudioDevice::Kind::output ? device.monitorUid : device.uid;
        m->note(QStringLiteral("setDefaultInput:") + uid);
        if (!m->serverAnswers || m->defaultChangesFail || !m->find(uid))
            return false;
        if (m->m_stalled)
            m->m_late.append({ false, uid });
        else
            m->m_defaultInput = m->m_configuredInput = uid;
        return true;
    }

    bool createAggregate(const AggregateDescription& description) override
    {
        // Asked before note(), so a request given up here leaves no trace in calls.
        if (m_stopped && m_stopped())
            return false;
        m->note(QStringLiteral("create:") + description.uid);
        if (!m->serverAnswers || m->aggregateCreationFails)
            return false;
        // The caller gets false although the device now exists: it has a module index but no
        // object id, as with a load whose answer came too late.
        if (m->loadsAnswerLate) {
            FakeAudioDevices::Entry entry { m->make(AudioDevice::Kind::output, description.uid, description.name), true,
                description.subdeviceUids };
            entry.device.objectId = AudioDevice::kNone;
            entry.device.moduleIndex = m->m_nextModule++;
            m->m_unlisted.append(entry);
            return false;
        }
        AudioDevice device = m->addOutput(description.uid, description.name);
        device.moduleIndex = m->m_nextModule++;
        // addOutput() returned a copy, so the listed entry has to be found again by uid to be
        // marked as an aggregate.
        for (auto& entry : m->m_devices) {
            if (entry.device.uid == description.uid) {
                entry.device.moduleIndex = device.moduleIndex;
                entry.aggregate = true;
                entry.subdevices = description.subdeviceUids;
            }
        }
        ++m->aggregatesCreated;
        return true;
    }

    bool destroyAggregate(const AudioDevice& aggregate) override
    {
        m->note(QStringLiteral("destroy:") + aggregate.uid);
        if (!m->serverAnswers)
            return false;
        // A late aggregate is matched by module index, as it has no object id yet; removing it
        // does not raise aggregatesDestroyed.
        if (m->m_unlisted.removeIf([&](const FakeAudioDevices::Entry& entry) {
                return entry.aggregate && entry.device.moduleIndex == aggregate.moduleIndex;
            }))
            return true;
        for (const auto& entry : m->m_devices) {
            if (entry.aggregate && entry.device == aggregate) {
                m->removeOutput(entry.device.uid);
                ++m->aggregatesDestroyed;
                return true;
            }
        }
        return false;
    }

    bool createLoopback(const QString& uid, const QString& name) override
    {
        if (m_stopped && m_stopped())
            return false;
        m->note(QStringLiteral("createLoopback:") + uid);
        // Unlike createAggregate(), this refuses a uid that is already listed.
        if (!m->serverAnswers || m->loopbackCreationFails || m->find(uid))
            return false;
        if (m->loadsAnswerLate) {
            FakeAudioDevices::Entry entry { m->make(AudioDevice::Kind::output, uid, name), false, {} };
            entry.device.objectId = AudioDevice::kNone;
            entry.device.monitorUid = uid + QStringLiteral(".monitor");
            entry.device.madeByProgram = true;
            entry.device.moduleIndex = m->m_nextModule++;
            m->m_unlisted.append(entry);
            return false;
        }
        m->addOutput(uid, name);
        for (auto& entry : m->m_devices) {
            if (entry.device.uid == uid)
                entry.device.madeByProgram = true;
        }
        return true;
    }

    bool destroyLoopback(const AudioDevice& loopback) override
    {
        m->note(QStringLiteral("destroyLoopback:") + loopback.uid);
        // A late loopback is matched by uid, and only when the caller's device says that the
        // program made it.
        if (loopback.madeByProgram && m->serverAnswers
            && m->m_unlisted.removeIf([&](const FakeAudioDevices::Entry& entry) {
                   return !entry.aggregate && entry.device.uid == loopback.uid;
               }))
            return true;
        const auto* entry = m->serverAnswers ? m->find(loopback.uid) : nullptr;
        // Here the listed entry decides, not the caller's copy: a device the program did not make,
        // or an aggregate, is left alone.
        if (!entry || !entry->device.madeByProgram || entry->aggregate)
            return false;
        m->removeOutput(loopback.uid);
        return true;
    }

    bool moveStreams(const AudioDevice& from, const AudioDevice& to) override
    {
        m->note(QStringLiteral("move:") + from.uid + QLatin1Char('>') + to.uid);
        if (!m->serverAnswers || !m->find(from.uid) || !m->find(to.uid))
            return false;
        // A stream is kept as nothing more than the uid of the output it plays to, so moving it
        // means rewriting that uid.
        for (QString& stream : m->m_streams) {
            if (stream == from.uid)
                stream = to.uid;
        }
        return true;
    }

private:
    // Returns a copy, or nothing when the server does not answer, no default is set or the default
    // is not listed.
    std::optional<AudioDevice> lookup(const QString& uid)
    {
        const auto* entry = m->serverAnswers ? m->find(uid) : nullptr;
        if (!entry)
            return std::nullopt;
        return entry->device;
    }
    std::shared_ptr<FakeAudioDevices> m;
    std::function<bool()> m_stopped;
};

// shared_from_this() in backend() and factory() works only on an object owned by a shared_ptr,
// which this makes certain.
std::shared_ptr<FakeAudioDevices> FakeAudioDevices::create()
{
    return std::shared_ptr<FakeAudioDevices>(new FakeAudioDevices());
}

std::unique_ptr<AudioDeviceBackend> FakeAudioDevices::backend()
{
    return std::make_unique<FakeDeviceBackend>(shared_from_this());
}

AudioDeviceBackendFactory FakeAudioDevices::factory()
{
    // The factory holds a strong reference, so it works even after the caller has let go of its
    // own.
    std::shared_ptr<FakeAudioDevices> self = shared_from_this();
    return [self] { return self->backend(); };
}

AudioDevice FakeAudioDevices::make(AudioDevice::Kind kind, const QString& uid, const QString& name)
{
    AudioDevice device;
    device.kind = kind;
    // A number is used up for each device made, so an output and its monitor take two in a row; a
    // late load uses one too, though its id is then cleared.
    device.objectId = m_nextId++;
    device.uid = uid;
    device.name = name;
    return device;
}

// Lists two devices: addOutput("hdmi", "HDMI") adds the output "hdmi" and the input
// "hdmi.monitor", named "Monitor of HDMI". The first output becomes the default; the monitor does
// not become the default input here.
AudioDevice FakeAudioDevices::addOutput(const QString& uid, const QString& name)
{
    AudioDevice output = make(AudioDevice::Kind::output, uid, name);
    output.monitorUid = uid + QStringLiteral(".monitor");
    AudioDevice monitor = make(AudioDevice::Kind::input, output.monitorUid, QStringLiteral("Monitor of ") + name);
    monitor.isMonitor = true;
    m_devices.append({ output, false, {} });
    m_devices.append({ monitor, false, {} });
    if (m_defaultOutput.isEmpty())
        m_defaultOutput = uid;
    // The configured device coming (back) is the default again.
    if (m_configuredOutput == uid)
        m_defaultOutput = uid;
    return output;
}

AudioDevice FakeAudioDevices::addInput(const QString& uid, const QString& name, const QString& formFactor)
{
    AudioDevice input = make(AudioDevice::Kind::input, uid, name);
    input.formFactor = formFactor;
    m_devices.append({ input, false, {} });
    if (m_defaultInput.isEmpty())
        m_defaultInput = uid;
    // An input that was configured takes the default back when it returns, even from one that had
    // stood in for it.
    if (m_configuredInput == uid)
        m_defaultInput = uid;
    return input;
}

void FakeAudioDevices::addStream(const QString& outputUid)
{
    m_streams.append(outputUid);
}

void FakeAudioDevices::removeOutput(const QString& uid)
{
    // Has to be checked before removeDevice(), which moves the default and the streams elsewhere.
    // The flag is not cleared here.
    if (m_defaultOutput == uid || m_streams.contains(uid))
        removedABusyOutput = true;
    removeDevice(uid);
}

void FakeAudioDevices::removeDevice(const QString& uid)
{
    // The monitor goes with its output; for an input no entry has this uid, unless one was added
    // under it by hand.
    const QString monitor = uid + QStringLiteral(".monitor");
    m_devices.removeIf([&](const Entry& entry) { return entry.device.uid == uid || entry.device.uid == monitor; });
    // Like the sound server: a default that went away falls back to another
    // device of its kind; the configured one stays as it was.
    auto fallback = [this](QString& current, AudioDevice::Kind kind) {
        // A default that is still listed stays. An empty one is never found, so it too gets the
        // first device of its kind.
        if (find(current))
            return;
        current.clear();
        for (const auto& entry : m_devices) {
            if (entry.device.kind == kind) {
                current = entry.device.uid;
                return;
            }
        }
    };
    fallback(m_defaultOutput, AudioDevice::Kind::output);
    // Monitors are inputs as well: with "hdmi" listed before a microphone, losing another default
    // input makes "hdmi.monitor" the default.
    fallback(m_defaultInput, AudioDevice::Kind::input);
    // Comes after the fallback, so the streams follow the new default; with no output left their
    // uid becomes empty.
    for (QString& stream : m_streams) {
        if (stream == uid)
            stream = m_defaultOutput;
    }
}

void FakeAudioDevices::continueSessionManager()
{
    m_stalled = false;
    // Replayed in the order of the requests, so the last one wins: after "a" and then "b" for the
    // output, "b" is the default if it is listed.
    for (const auto& [output, uid] : std::exchange(m_late, {})) {
        // Kept as configured even where the device went meanwhile.
        (output ? m_configuredOutput : m_configuredInput) = uid;
        // For a device that went meanwhile only the configured uid changes; adding the device
        // again makes it the default.
        if (find(uid))
            (output ? m_defaultOutput : m_defaultInput) = uid;
    }
}

// Sets the state directly: no call is recorded, a stall does not delay it, and the uid need not be
// listed.
void FakeAudioDevices::setDefaultOutputUid(const QString& uid)
{
    m_defaultOutput = m_configuredOutput = uid;
}

void FakeAudioDevices::setDefaultInputUid(const QString& uid)
{
    m_defaultInput = m_configuredInput = uid;
}

QStringList FakeAudioDevices::aggregateUids() const
{
    QStringList list;
    for (const auto& entry : m_devices) {
        if (entry.aggregate)
            list.append(entry.device.uid);
    }
    return list;
}

// An empty list may also mean that no listed aggregate has this uid; those in m_unlisted are not
// searched.
QStringList FakeAudioDevices::subdevicesOf(const QString& aggregateUid) const
{
    for (const auto& entry : m_devices) {
        if (entry.aggregate && entry.device.uid == aggregateUid)
            return entry.subdevices;
    }
    return {};
}

void FakeAudioDevices::note(const QString& call)
{
    // Runs before the call is recorded and before the caller reads its failure switches, so a hook
    // that clears serverAnswers makes this very call fail.
    if (onCall)
        onCall(call);
    calls.append(call);
}

void FakeAudioDevices::listLateLoads()
{
    // The list is emptied first, so each late device is listed once.
    for (Entry entry : std::exchange(m_unlisted, {})) {
        // Gives the device a new object id and a monitor; the loop below carries over what
        // addOutput() does not know, such as the module index.
        addOutput(entry.device.uid, entry.device.name);
        for (auto& device : m_devices) {
            if (device.device.uid == entry.device.uid && device.device.kind == AudioDevice::Kind::output) {
                device.device.moduleIndex = entry.device.moduleIndex;
                device.device.madeByProgram = entry.device.madeByProgram;
                device.aggregate = entry.aggregate;
                device.subdevices = entry.subdevices;
            }
        }
    }
}

QStringList FakeAudioDevices::unlistedUids() const
{
    QStringList list;
    for (const auto& entry : m_unlisted)
        list.append(entry.device.uid);
    return list;
}

// The pointer leads into m_devices and is good only until that list changes. An empty uid, which
// stands for no default, matches nothing, and devices in m_unlisted are not found.
const FakeAudioDevices::Entry* FakeAudioDevices::find(const QString& uid) const
{
    for (const auto& entry : m_devices) {
        if (!uid.isEmpty() && entry.device.uid == uid)
            return &entry;
    }
    return nullptr;
}
