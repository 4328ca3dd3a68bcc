#pragma once

#include "speech/audio/AudioDeviceBackend.h"

#include <atomic>
#include <functional>
#include <memory>

class PulseConnection;

// Devices of the PulseAudio server (or a server that speaks its protocol):
// sinks are outputs, sources inputs, and an aggregate is a combine-sink
// module. One connection is kept, made again when the server went away and
// renewed on request; an attempt to connect is never given up while the
// server may still answer it (see PulseConnection::startConnecting).
class PulseDeviceBackend : public AudioDeviceBackend {
public:
    PulseDeviceBackend();
    ~PulseDeviceBackend() override;

    bool available() override;
    bool renew() override;
    void cancelWaits() override;
    void beginQuit() override;
    // "<host the server names>|<where it listens>", the socket path made
    // canonical: two desktop sessions have servers on sockets of their own,
    // and a home shared between machines is told apart by the host. Neither
    // changes when the server restarts in the same place (its cookie does).
    QString serverIdentity() override;
    QList<AudioDevice> allDevices() override;
    QList<AudioDevice> outputDevices() override;
    QList<AudioDevice> aggregateDevices() override;
    std::optional<QList<AudioDevice>> moduleDevices() override;
    std::optional<AudioDevice> defaultOutput() override;
    std::optional<AudioDevice> defaultInput() override;
    bool setDefaultOutput(const AudioDevice& device) override;
    bool setDefaultInput(const AudioDevice& device) override;
    void setStopCheck(std::function<bool()> stopped) override { m_stopped = std::move(stopped); }
    bool createAggregate(const AggregateDescription& description) override;
    bool destroyAggregate(const AudioDevice& aggregate) override;
    bool createLoopback(const QString& uid, const QString& name) override;
    bool destroyLoopback(const AudioDevice& loopback) override;
    bool moveStreams(const AudioDevice& from, const AudioDevice& to) override;

    // The sink property that marks a loopback made by this program.
    static constexpr const char* kMadeByProperty = "corvel.role";
    static constexpr const char* kMadeByValue = "loopback";

    static AudioDeviceBackendFactory factory();

    // How long the answer to a module's load is waited for: a PipeWire
    // server answers a combine sink's only once its sub-devices are linked,
    // or refuses it after two seconds.
    static constexpr int kLoadMs = 4000;

    // The value of key=value in a module's argument text (quotes removed).
    static QString moduleArgument(const QString& arguments, const QString& key);
    // True for a device name that is safe to put into module arguments.
    static bool isPlainName(const QString& name);
    // The identity of a server at this address on this host ("unix:" and a
    // socket path made canonical, other addresses as they are).
    static QString identityOf(const QString& address, const QString& hostName);

private:
    struct Module {
        uint32_t index;
        QString name;
        QString argument;
    };
    // What became of a request to load a module.
    enum class Load { loaded, refused, unanswered };

    PulseConnection* connection();
    QList<AudioDevice> sinks();
    QList<AudioDevice> sources();
    // Nothing when the server did not answer.
    std::optional<QList<Module>> moduleList();
    QList<Module> modules();
    // Each module's device (by its sink_name, listed or not) for those
    // keep takes.
    template <typename Keep> std::optional<QList<AudioDevice>> devicesOfModules(Keep keep);
    bool defaults(QString& sink, QString& source);
    // Nothing is sent once a stop overtook the switch; its answer is given
    // up then too.
    Load loadModule(const QString& name, const QString& arguments);
    bool stopped() const { return m_stopped && m_stopped(); }
    bool unloadModule(uint32_t index);

    std::unique_ptr<PulseConnection> m_pulse;
    // A connection asked for and not yet answered.
    std::unique_ptr<PulseConnection> m_next;
    std::atomic<bool> m_cancel { false };
    std::atomic<bool> m_quitting { false };
    std::function<bool()> m_stopped;
    // Of the current connection; read once per connection.
    QString m_identity;
};
