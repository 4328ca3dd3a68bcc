/*
 * Lists PulseAudio sinks and sources, changes the defaults, moves playing streams, and loads or
 * unloads the modules that make combined and loopback sinks. Server requests start from
 * connection(), which keeps one ready connection and replaces it once it is no longer ready. The
 * server calls are asynchronous; gather, succeeds and loadModule start one and wait for its
 * answer. Modules are matched to sinks through the sink name in their argument text, so the text
 * that createAggregate and createLoopback write is what moduleArgument later reads back.
 */
#include "speech/audio/PulseDeviceBackend.h"

#include "platform/core/PulseConnection.h"
#include "platform/core/PulseLibrary.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <utility>

namespace {
// The wait given to one connection attempt per call of renew, 500 ms normally and kQuitConnectMs
// once a quit has begun. kCallMs bounds an ordinary request on a ready connection.
constexpr int kConnectMs = 500;
constexpr int kQuitConnectMs = 20;
constexpr int kCallMs = 1000;
const QString kCombineModule = QStringLiteral("module-combine-sink");
const QString kNullSinkModule = QStringLiteral("module-null-sink");

// A null pointer from the library becomes an empty string, so callers need only test isEmpty.
QString text(const char* s)
{
    return QString::fromUtf8(s ? s : "");
}

QString property(const PulseLibrary& pa, pa_proplist* list, const char* key)
{
    return list ? text(pa.proplistGets(list, key)) : QString();
}

// Runs one of the server's list calls (start, such as
// pa_context_get_sink_info_list) and gathers what make builds of each entry;
// nothing when the server does not answer in time.
template <typename Info, typename Make>
auto gather(PulseConnection* pulse,
    pa_operation* (*start)(pa_context*, void (*)(pa_context*, const Info*, int, void*), void*), Make make)
{
    using Item = decltype(make(std::declval<const Info&>()));
    // Passed to the callback by address. The callback is a plain function pointer and cannot
    // capture, so make travels with the list.
    struct Gathered {
        Make make;
        QList<Item> list;
    } gathered { make, {} };
    pa_operation* op = start(
        pulse->context(),
        [](pa_context*, const Info* info, int eol, void* userdata) {
            auto* into = static_cast<Gathered*>(userdata);
            // The server calls once for each entry and once more with a nonzero eol, which carries
            // no entry.
            if (!eol && info)
                into->list.append(into->make(*info));
        },
        &gathered);
    if (!pulse->wait(op, kCallMs))
        return std::optional<QList<Item>>();
    // An empty list here means the server answered and had nothing; no answer is the nullopt
    // above.
    return std::optional<QList<Item>>(gathered.list);
}

// Runs a call that reports success or failure (start receives the callback
// and its data); true when the server said it succeeded in time.
template <typename Start> bool succeeds(PulseConnection* pulse, Start start)
{
    // Stays false unless the callback reports success, so a call that is answered with a refusal
    // also returns false.
    bool ok = false;
    pa_operation* op
        = start([](pa_context*, int success, void* userdata) { *static_cast<bool*>(userdata) = success; }, &ok);
    return pulse->wait(op, kCallMs) && ok;
}

// Leaves moduleIndex unset; devicesOfModules fills it in for sinks it traces to a module.
AudioDevice sinkDevice(const PulseLibrary& pa, const pa_sink_info& info)
{
    AudioDevice device;
    device.kind = AudioDevice::Kind::output;
    device.objectId = info.index;
    device.uid = text(info.name);
    device.name = text(info.description);
    device.monitorUid = text(info.monitor_source_name);
    device.formFactor = property(pa, info.proplist, PA_PROP_DEVICE_FORM_FACTOR);
    // The whole property value must match, so a sink that has the property with another value does
    // not count as this program's.
    device.madeByProgram = property(pa, info.proplist, PulseDeviceBackend::kMadeByProperty)
        == QLatin1String(PulseDeviceBackend::kMadeByValue);
    return device;
}

AudioDevice sourceDevice(const PulseLibrary& pa, const pa_source_info& info)
{
    AudioDevice device;
    device.kind = AudioDevice::Kind::input;
    device.objectId = info.index;
    device.uid = text(info.name);
    device.name = text(info.description);
    // A monitor source names the sink it listens to, while an ordinary input has PA_INVALID_INDEX
    // here.
    device.isMonitor = info.monitor_of_sink != PA_INVALID_INDEX;
    device.formFactor = property(pa, info.proplist, PA_PROP_DEVICE_FORM_FACTOR);
    return device;
}

std::optional<AudioDevice> findByUid(const QList<AudioDevice>& devices, const QString& uid)
{
    for (const AudioDevice& device : devices) {
        // An empty uid matches nothing, not even a device whose own name is empty. With duplicates
        // the first one wins.
        if (!uid.isEmpty() && device.uid == uid)
            return device;
    }
    return std::nullopt;
}
}

PulseDeviceBackend::PulseDeviceBackend() = default;
PulseDeviceBackend::~PulseDeviceBackend() = default;

AudioDeviceBackendFactory PulseDeviceBackend::factory()
{
    return [] { return std::make_unique<PulseDeviceBackend>(); };
}

// Returns the ready connection, or null if none could be had within this call's wait. A null
// result is not final: the attempt may still be pending and the next call takes it up again. The
// pointer can be invalidated by a later call, which may replace the connection.
PulseConnection* PulseDeviceBackend::connection()
{
    if (m_pulse && m_pulse->connected() && m_pulse->library().contextGetState(m_pulse->context()) == PA_CONTEXT_READY)
        return m_pulse.get();
    m_pulse.reset();
    // The cached identity belongs to the connection just dropped; the new one may lead to another
    // server.
    m_identity.clear();
    renew();
    return m_pulse.get();
}

// Starts an attempt only if none is under way, then waits one slice for it. If the server needs
// 1200 ms and the calls follow one another directly, the first two end as pending after 500 ms
// each and the third makes the connection current.
bool PulseDeviceBackend::renew()
{
    if (!m_next) {
        m_next = std::make_unique<PulseConnection>();
        // The flags are passed by address, so cancelWaits and beginQuit can reach an attempt that
        // has already started.
        m_next->setCancel(&m_cancel);
        m_next->setHurry(&m_quitting);
        if (!m_next->startConnecting()) {
            m_next.reset();
            return false;
        }
    }
    // A quit waits in short slices (its caller bounds the whole wait).
    switch (m_next->finishConnecting(m_quitting.load() ? kQuitConnectMs : kConnectMs)) {
    case PulseConnection::Progress::ready:
        // The move leaves m_next empty, so a later renew begins a new attempt.
        m_pulse = std::move(m_next);
        m_identity.clear();
        return true;
    case PulseConnection::Progress::failed:
        m_next.reset();
        return false;
    case PulseConnection::Progress::pending:
        // Kept: the server may still answer it (its session manager may be
        // stalled), and one given up now would cost its other clients their
        // view of the defaults.
        return false;
    }
    return false;
}

void PulseDeviceBackend::cancelWaits()
{
    // Only sets a flag and touches no connection; the waiting code has to notice it.
    m_cancel = true;
}

void PulseDeviceBackend::beginQuit()
{
    m_quitting = true;
}

bool PulseDeviceBackend::available()
{
    return connection() != nullptr;
}

// Builds a key that is equal for two connections to the same server. Host "pc" with
// "unix:/run/pulse/native" gives "pc|/run/pulse/native" if that path contains no links. A path
// that cannot be resolved is used as it stands, an address that is not an absolute path is kept
// whole, and an empty address gives an empty key.
QString PulseDeviceBackend::identityOf(const QString& address, const QString& hostName)
{
    QString where = address;
    if (where.startsWith(QLatin1String("unix:")))
        where.remove(0, 5);
    if (QDir::isAbsolutePath(where)) {
        // One socket reached through different paths (a link to the runtime
        // folder) is one server.
        const QString canonical = QFileInfo(where).canonicalFilePath();
        if (!canonical.isEmpty())
            where = canonical;
    } else {
        where = address;
    }
    if (where.isEmpty())
        return {};
    return hostName + QLatin1Char('|') + where;
}

QString PulseDeviceBackend::serverIdentity()
{
    PulseConnection* pulse = connection();
    if (!pulse)
        return {};
    // A request that fails leaves m_identity empty, so the next call asks the server again. Once
    // obtained, it is reused until the connection is replaced.
    if (m_identity.isEmpty()) {
        PulseConnection::ServerInfo info;
        if (pulse->serverInfo(info, kCallMs))
            m_identity = identityOf(pulse->serverAddress(), info.hostName);
    }
    return m_identity;
}

// The list is also empty when there is no connection or no answer in time, so an empty result does
// not prove that the server has no sinks.
QList<AudioDevice> PulseDeviceBackend::sinks()
{
    PulseConnection* pulse = connection();
    if (!pulse)
        return {};
    const PulseLibrary& pa = pulse->library();
    return gather(pulse, pa.contextGetSinkInfoList, [&pa](const pa_sink_info& info) {
        return sinkDevice(pa, info);
    }).value_or(QList<AudioDevice>());
}

QList<AudioDevice> PulseDeviceBackend::sources()
{
    PulseConnection* pulse = connection();
    if (!pulse)
        return {};
    const PulseLibrary& pa = pulse->library();
    return gather(pulse, pa.contextGetSourceInfoList, [&pa](const pa_source_info& info) {
        return sourceDevice(pa, info);
    }).value_or(QList<AudioDevice>());
}

// Keeps "no answer" (nullopt) apart from "no modules" (an empty list), a difference that modules()
// gives up and moduleDevices() passes on to its caller.
std::optional<QList<PulseDeviceBackend::Module>> PulseDeviceBackend::moduleList()
{
    PulseConnection* pulse = connection();
    if (!pulse)
        return std::nullopt;
    return gather(pulse, pulse->library().contextGetModuleInfoList, [](const pa_module_info& info) {
        return Module { info.index, text(info.name), text(info.argument) };
    });
}

QList<PulseDeviceBackend::Module> PulseDeviceBackend::modules()
{
    return moduleList().value_or(QList<Module>());
}

// On failure both arguments are left as they were, so callers must check the result before using
// them.
bool PulseDeviceBackend::defaults(QString& sink, QString& source)
{
    PulseConnection* pulse = connection();
    PulseConnection::ServerInfo info;
    if (!pulse || !pulse->serverInfo(info, kCallMs))
        return false;
    sink = info.defaultSink;
    source = info.defaultSource;
    return true;
}

QList<AudioDevice> PulseDeviceBackend::allDevices()
{
    return sinks() + sources();
}

QList<AudioDevice> PulseDeviceBackend::outputDevices()
{
    return sinks();
}

// Returns the value of the first argument with this key, without its quotes, or an empty string if
// the key is absent. From sink_name=x sink_properties='a=1 b=2', the key sink_properties gives a=1
// b=2. The key a gives nothing, because the quoted value is consumed as a whole and its contents
// are not searched for keys.
QString PulseDeviceBackend::moduleArgument(const QString& arguments, const QString& key)
{
    // key=value, key='value' or key="value", separated by white space.
    static const QRegularExpression pattern(
        QStringLiteral(R"re((?:^|\s)([A-Za-z0-9_.\-]+)=(?:'([^']*)'|"([^"]*)"|(\S*)))re"));
    auto it = pattern.globalMatch(arguments);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        if (match.captured(1) != key)
            continue;
        // Only one of the three value groups takes part in a match, and the others have start -1.
        // Testing the start rather than the text lets an empty quoted value count as found.
        for (int group = 2; group <= 4; ++group) {
            if (match.capturedStart(group) >= 0)
                return match.captured(group);
        }
    }
    return {};
}

// Names such as "usb-1.0:a" pass. An empty name fails, and so do "a b", "x=1" and "a,b", whose
// space, equals sign or comma would have a meaning of its own in a module's argument text.
bool PulseDeviceBackend::isPlainName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral(R"(^[A-Za-z0-9_.:\-]+$)"));
    return plain.match(name).hasMatch();
}

namespace {
// Whether a null-sink module's arguments carry the mark of this program's loopback.
bool carriesMark(const QString& arguments)
{
    // createLoopback writes the mark into sink_properties after the description, so it is searched
    // for within that value and not compared with the whole of it.
    const QString mark = QLatin1String(PulseDeviceBackend::kMadeByProperty) + QLatin1Char('=')
        + QLatin1String(PulseDeviceBackend::kMadeByValue);
    return PulseDeviceBackend::moduleArgument(arguments, QStringLiteral("sink_properties")).contains(mark);
}

// The sink a module makes, by the name its arguments give it.
QString sinkNameOf(const QString& arguments, const QString& unnamed)
{
    // A module loaded without a sink_name still makes a sink, under a default name that the caller
    // supplies as unnamed.
    const QString name = PulseDeviceBackend::moduleArgument(arguments, QStringLiteral("sink_name"));
    return name.isEmpty() ? unnamed : name;
}
}

// Builds one output device for each loaded module that keep accepts. keep also sets the name the
// sink has when the arguments give none, so it has to run before sinkNameOf. The result is nullopt
// only if the module list could not be had.
template <typename Keep> std::optional<QList<AudioDevice>> PulseDeviceBackend::devicesOfModules(Keep keep)
{
    const std::optional<QList<Module>> loaded = moduleList();
    if (!loaded)
        return std::nullopt;
    QList<std::pair<Module, QString>> kept;
    for (const Module& module : *loaded) {
        QString unnamed;
        if (keep(module, unnamed))
            kept.append({ module, sinkNameOf(module.argument, unnamed) });
    }
    QList<AudioDevice> list;
    // The sinks are asked for only where there is a module to look up.
    if (kept.isEmpty())
        return list;
    const QList<AudioDevice> outputs = sinks();
    for (const auto& [module, sinkName] : kept) {
        // A module still loading (a PipeWire server links a combine sink's
        // sub-devices first) has no listed sink yet; it is there all the same.
        AudioDevice device;
        device.kind = AudioDevice::Kind::output;
        device.uid = sinkName;
        if (const std::optional<AudioDevice> sink = findByUid(outputs, sinkName))
            device = *sink;
        // Set after the copy above, which replaces the whole device and would wipe out the index.
        device.moduleIndex = module.index;
        // The one caller that keeps null sinks accepts only marked ones, so the flag holds even
        // where the sink is not listed yet and its properties cannot be read.
        if (module.name == kNullSinkModule)
            device.madeByProgram = true;
        list.append(device);
    }
    return list;
}

QList<AudioDevice> PulseDeviceBackend::aggregateDevices()
{
    // Takes in every combine sink on the server, including those this program did not load.
    // "combined" is the name PulseAudio gives such a sink by default.
    return devicesOfModules([](const Module& module, QString& unnamed) {
        unnamed = QStringLiteral("combined");
        return module.name == kCombineModule;
    }).value_or(QList<AudioDevice>());
}

std::optional<QList<AudioDevice>> PulseDeviceBackend::moduleDevices()
{
    // Combine sinks are kept whoever loaded them, but null sinks only with this program's mark.
    // The nullopt is passed on, so a caller can tell a silent server from one without such
    // modules.
    return devicesOfModules([](const Module& module, QString& unnamed) {
        if (module.name == kCombineModule) {
            unnamed = QStringLiteral("combined");
            return true;
        }
        unnamed = QStringLiteral("null");
        return module.name == kNullSinkModule && carriesMark(module.argument);
    });
}

std::optional<AudioDevice> PulseDeviceBackend::defaultOutput()
{
    QString sink, source;
    if (!defaults(sink, source))
        return std::nullopt;
    // The name and the list come from two separate requests. If the named sink is missing from the
    // list, for example because it went away in between, the result is nullopt.
    return findByUid(sinks(), sink);
}

std::optional<AudioDevice> PulseDeviceBackend::defaultInput()
{
    QString sink, source;
    if (!defaults(sink, source))
        return std::nullopt;
    return findByUid(sources(), source);
}

bool PulseDeviceBackend::setDefaultOutput(const AudioDevice& device)
{
    PulseConnection* pulse = connection();
    if (!pulse || device.kind != AudioDevice::Kind::output || device.uid.isEmpty())
        return false;
    // Held in a variable because the call receives a bare pointer into these bytes.
    const QByteArray name = device.uid.toUtf8();
    return succeeds(pulse, [&](pa_context_success_cb_t done, void* result) {
        return pulse->library().contextSetDefaultSink(pulse->context(), name.constData(), done, result);
    });
}

bool PulseDeviceBackend::setDefaultInput(const AudioDevice& device)
{
    PulseConnection* pulse = connection();
    // Choosing an output as the input means recording what it plays, through its monitor source: a
    // sink with monitorUid "speakers.monitor" makes that source the default. An output without a
    // monitor name is rejected below.
    const QString name = device.kind == AudioDevice::Kind::output ? device.monitorUid : device.uid;
    if (!pulse || name.isEmpty())
        return false;
    const QByteArray source = name.toUtf8();
    return succeeds(pulse, [&](pa_context_success_cb_t done, void* result) {
        return pulse->library().contextSetDefaultSource(pulse->context(), source.constData(), done, result);
    });
}

// Refused means the module was not loaded, because there was no connection, a stop had come, the
// request could not be sent or the server said no. Unanswered means the wait ended first, by time
// or by a stop, and the module may still appear. Callers must not treat that as a plain failure
// and try again.
PulseDeviceBackend::Load PulseDeviceBackend::loadModule(const QString& name, const QString& arguments)
{
    PulseConnection* pulse = connection();
    if (!pulse)
        return Load::refused;
    // The connection may have taken a while: a stop may have come meanwhile.
    if (stopped())
        return Load::refused;
    struct Result {
        // The server reports a failed load with this same index, so it doubles as the starting
        // value.
        uint32_t index = PA_INVALID_INDEX;
    } result;
    pa_operation* op = pulse->library().contextLoadModule(
        pulse->context(), name.toUtf8().constData(), arguments.toUtf8().constData(),
        [](pa_context*, uint32_t index, void* userdata) { static_cast<Result*>(userdata)->index = index; }, &result);
    if (!op)
        return Load::refused;
    if (!pulse->wait(op, kLoadMs, [this] { return stopped(); }))
        return Load::unanswered;
    return result.index != PA_INVALID_INDEX ? Load::loaded : Load::refused;
}

bool PulseDeviceBackend::unloadModule(uint32_t index)
{
    PulseConnection* pulse = connection();
    // kNone marks a device with no known module, and there is nothing to unload for it.
    if (!pulse || index == AudioDevice::kNone)
        return false;
    return succeeds(pulse, [&](pa_context_success_cb_t done, void* result) {
        return pulse->library().contextUnloadModule(pulse->context(), index, done, result);
    });
}

// Loads a combine sink named after description.uid that plays to every listed sub-device. At least
// one sub-device is needed, and one unsuitable uid rejects the whole request before anything is
// sent.
bool PulseDeviceBackend::createAggregate(const AggregateDescription& description)
{
    // Only plain names go into the module's argument text, so that no device
    // name can add arguments of its own.
    if (!isPlainName(description.uid) || description.subdeviceUids.isEmpty())
        return false;
    for (const QString& uid : description.subdeviceUids) {
        if (!isPlainName(uid))
            return false;
    }
    QString label = description.name;
    // The label ends up in double quotes inside a single-quoted value, where a quote or backslash
    // of its own would break the text. The name Kid's "Room" becomes Kids Room, giving
    // sink_properties='device.description="Kids Room"'.
    label.remove(QLatin1Char('\'')).remove(QLatin1Char('"')).remove(QLatin1Char('\\'));
    // Every sub-device receives the same output, and the combine sink keeps
    // their clocks in step by itself, so "stacked" and the clock master need
    // no arguments of their own.
    const QString common
        = QStringLiteral("sink_name=%1 sink_properties='device.description=\"%2\"'").arg(description.uid, label);
    // Sub-devices "a" and "b" become "a,b", which is why a comma inside a uid could not be
    // allowed.
    const QString list = description.subdeviceUids.join(QLatin1Char(','));
    // Older servers name the sub-devices "slaves", newer ones "sinks". Only
    // a form the server refused is followed by the other: one it did not
    // answer in time may still load, and two would make two aggregates.
    switch (loadModule(kCombineModule, common + QStringLiteral(" slaves=") + list)) {
    case Load::loaded:
        return true;
    case Load::unanswered:
        return false;
    case Load::refused:
        break;
    }
    return loadModule(kCombineModule, common + QStringLiteral(" sinks=") + list) == Load::loaded;
}

bool PulseDeviceBackend::destroyAggregate(const AudioDevice& aggregate)
{
    // Needs a device from aggregateDevices or moduleDevices, which fill in moduleIndex. The
    // combined sink goes away with its module.
    return unloadModule(aggregate.moduleIndex);
}

bool PulseDeviceBackend::createLoopback(const QString& uid, const QString& name)
{
    // The uid is written without quotes, so it is checked and rejected, whereas the label below is
    // merely stripped of troublesome characters.
    if (!isPlainName(uid))
        return false;
    QString label = name;
    label.remove(QLatin1Char('\'')).remove(QLatin1Char('"')).remove(QLatin1Char('\\'));
    // All four values are filled in by one arg call, so a "%3" inside the label stays plain text
    // and is not replaced by the mark.
    return loadModule(kNullSinkModule,
               QStringLiteral("sink_name=%1 sink_properties='device.description=\"%2\" %3=%4'")
                   .arg(uid, label, QLatin1String(kMadeByProperty), QLatin1String(kMadeByValue)))
        == Load::loaded;
}

bool PulseDeviceBackend::destroyLoopback(const AudioDevice& loopback)
{
    // An empty uid is refused here because sinkNameOf below returns an empty name for a module
    // without sink_name, and the two would otherwise match.
    if (!loopback.madeByProgram || loopback.uid.isEmpty())
        return false;
    // The null-sink module that made this sink (the one of its index, where
    // it is known), and that carries the mark.
    for (const Module& module : modules()) {
        // A known index narrows the search but is not enough alone: name and mark must still
        // agree, in case the index now belongs to another module. Without an index, the first
        // marked module with this sink name is taken.
        if (loopback.moduleIndex != AudioDevice::kNone && module.index != loopback.moduleIndex)
            continue;
        if (module.name == kNullSinkModule && sinkNameOf(module.argument, {}) == loopback.uid
            && carriesMark(module.argument))
            return unloadModule(module.index);
    }
    return false;
}

// Moves every stream now playing to one sink over to another. Both devices need the objectId that
// sinkDevice sets; a device built by devicesOfModules for a sink not yet listed has none to work
// with.
bool PulseDeviceBackend::moveStreams(const AudioDevice& from, const AudioDevice& to)
{
    PulseConnection* pulse = connection();
    if (!pulse || from.kind != AudioDevice::Kind::output || to.kind != AudioDevice::Kind::output
        || from.objectId == AudioDevice::kNone || to.objectId == AudioDevice::kNone)
        return false;
    const PulseLibrary& pa = pulse->library();
    struct Stream {
        uint32_t index;
        uint32_t sink;
    };
    const QList<Stream> streams = gather(pulse, pa.contextGetSinkInputInfoList, [](const pa_sink_input_info& info) {
        return Stream { info.index, info.sink };
    }).value_or(QList<Stream>());
    bool all = true;
    for (const Stream& stream : streams) {
        if (stream.sink != from.objectId)
            continue;
        // The move comes before "&& all" so that one failure does not skip the rest. If the second
        // of three streams fails, the third is still moved and the result is false.
        all = succeeds(pulse, [&](pa_context_success_cb_t done, void* result) {
            return pa.contextMoveSinkInputByIndex(pulse->context(), stream.index, to.objectId, done, result);
        }) && all;
    }
    return all;
}
