#pragma once

#include "speech/audio/AudioDeviceBackend.h"

#include <QStringList>
#include <functional>
#include <memory>

// An in-memory sound server for tests: outputs (each with its monitor
// input), inputs, aggregates and the two defaults. A test keeps the
// FakeAudioDevices and hands backend() to the code under test.
class FakeAudioDevices : public std::enable_shared_from_this<FakeAudioDevices> {
public:
    static std::shared_ptr<FakeAudioDevices> create();

    std::unique_ptr<AudioDeviceBackend> backend();
    AudioDeviceBackendFactory factory();

    // A new output and its monitor; returns the output.
    AudioDevice addOutput(const QString& uid, const QString& name);
    AudioDevice addInput(const QString& uid, const QString& name, const QString& formFactor = {});
    void removeDevice(const QString& uid);

    // The user's choice: the default in use and the configured one.
    void setDefaultOutputUid(const QString& uid);
    void setDefaultInputUid(const QString& uid);
    QString defaultOutputUid() const { return m_defaultOutput; }
    QString defaultInputUid() const { return m_defaultInput; }
    // The defaults the server keeps as chosen (a session manager's
    // configured ones): what was last asked for, kept when that device goes
    // and another one stands in as the default in use.
    QString configuredOutputUid() const { return m_configuredOutput; }
    QString configuredInputUid() const { return m_configuredInput; }

    // A playing stream (another program's sound) on an output; it moves with
    // moveStreams and falls back like a default when its output goes away.
    void addStream(const QString& outputUid);
    QStringList streamOutputs() const { return m_streams; }

    // Like a PipeWire server whose session manager is stalled: default
    // changes are taken but reported only once it goes on, in the order they
    // were asked for (a default whose device went meanwhile is kept as the
    // configured one only), and no new connection is made meanwhile.
    void stallSessionManager() { m_stalled = true; }
    void continueSessionManager();
    // Connections made anew (renew()).
    int renewals = 0;

    // uids of the aggregates, in creation order, and what each combines.
    QStringList aggregateUids() const;
    QStringList subdevicesOf(const QString& aggregateUid) const;

    bool serverAnswers = true;
    // Who the server says it is; empty like a server that does not tell.
    QString serverIdentity;
    bool aggregateCreationFails = false;
    // Like a server that takes a request to load a module and answers it
    // too late: the aggregate or loopback asked for is loaded, its device
    // not listed yet (listLateLoads() lists them), and the call says false.
    bool loadsAnswerLate = false;
    void listLateLoads();
    // The modules loaded whose device is not listed yet.
    QStringList unlistedUids() const;
    // Called with each call (as noted in calls) before it does anything, on
    // the caller's thread: a test can hold a call there.
    std::function<void(const QString& call)> onCall;
    bool defaultChangesFail = false;
    bool loopbackCreationFails = false;
    // Like a server that aborts when an output is removed while it is the
    // default or still carries streams: set when that happens.
    bool removedABusyOutput = false;
    int aggregatesCreated = 0;
    int aggregatesDestroyed = 0;
    // "setDefaultOutput:<uid>", "setDefaultInput:<uid>", "create:<uid>", "destroy:<uid>",
    // "createLoopback:<uid>", "destroyLoopback:<uid>", "move:<from>><to>"
    QStringList calls;

private:
    friend class FakeDeviceBackend;
    FakeAudioDevices() = default;
    struct Entry {
        AudioDevice device;
        bool aggregate = false;
        QStringList subdevices;
    };
    const Entry* find(const QString& uid) const;
    void note(const QString& call);
    // Removes an output the way the backend does, noting a busy removal.
    void removeOutput(const QString& uid);
    AudioDevice make(AudioDevice::Kind kind, const QString& uid, const QString& name);

    QList<Entry> m_devices;
    // Modules loaded whose device is not listed yet.
    QList<Entry> m_unlisted;
    QString m_defaultOutput;
    QString m_defaultInput;
    QString m_configuredOutput;
    QString m_configuredInput;
    QStringList m_streams;
    bool m_stalled = false;
    // Default changes taken while stalled: (output?, uid).
    QList<std::pair<bool, QString>> m_late;
    uint32_t m_nextId = 1;
    uint32_t m_nextModule = 100;
};
