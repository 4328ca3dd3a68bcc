#pragma once

#include "speech/audio/AudioDevice.h"

#include <QList>
#include <functional>
#include <memory>
#include <optional>

// The device facility the routing works through. Every call is synchronous
// and bounded in time (the program makes them off the window's thread); a
// call that fails or finds no sound server returns nothing, an empty list or
// false.
class AudioDeviceBackend {
public:
    virtual ~AudioDeviceBackend() = default;

    // True when a sound server answers.
    virtual bool available() = 0;
    // Makes a new connection for the calls that follow, so that what they
    // read is the server's view of now (a PipeWire server may stop telling
    // an older connection of default changes); true when one was made.
    // While the server does not answer, the connection there was stays in
    // use and the attempt is kept for the next call.
    virtual bool renew() = 0;
    // From now on every call gives up at once, for a program that quits;
    // any thread may call it.
    virtual void cancelWaits() = 0;
    // From now on a new connection is waited for in short slices only (the
    // program quits, and its caller bounds the whole wait), and the answer
    // to a request briefly (a request under way too): requests still go
    // out. Any thread may call it.
    virtual void beginQuit() = 0;
    // Tells this server apart from the other servers the user may run (one
    // per desktop session) and stays the same when it is restarted in the
    // same place; empty when no server answers or it cannot be told.
    virtual QString serverIdentity() = 0;

    virtual QList<AudioDevice> allDevices() = 0;
    // Devices with at least one output channel.
    virtual QList<AudioDevice> outputDevices() = 0;
    // Outputs that combine other outputs, each with its module: also one
    // whose module is loaded while its device is not listed yet (objectId
    // kNone).
    virtual QList<AudioDevice> aggregateDevices() = 0;
    // The devices of the server's modules that the program may have made:
    // every aggregate, and every loopback that carries the program's mark
    // (madeByProgram), each with its module index, listed or not yet;
    // nothing when the server did not answer.
    virtual std::optional<QList<AudioDevice>> moduleDevices() = 0;

    virtual std::optional<AudioDevice> defaultOutput() = 0;
    virtual std::optional<AudioDevice> defaultInput() = 0;
    virtual bool setDefaultOutput(const AudioDevice& device) = 0;
    // An output device given here becomes the input through its monitor.
    virtual bool setDefaultInput(const AudioDevice& device) = 0;

    // While stopped says so (a stop overtook the switch that makes the
    // calls), a call that makes a device sends nothing more and gives up
    // waiting for the answer to what it sent; empty: never. Set by the
    // thread that makes the calls.
    virtual void setStopCheck(std::function<bool()> stopped) = 0;

    // False also when the server's answer did not come in time: the module
    // may still be loaded (moduleDevices() shows it once the server took
    // the request). A form of the arguments the server refused is followed
    // by another, never one that got no answer.
    virtual bool createAggregate(const AggregateDescription& description) = 0;
    virtual bool destroyAggregate(const AudioDevice& aggregate) = 0;

    // Makes an output that plays nowhere, whose monitor reads back what is
    // played to it; it is marked as made by this program (madeByProgram).
    virtual bool createLoopback(const QString& uid, const QString& name) = 0;
    // Removes a loopback output (the one of its module index, where it has
    // one); refuses one this program did not make.
    virtual bool destroyLoopback(const AudioDevice& loopback) = 0;
    // Moves every stream playing to one output over to another.
    virtual bool moveStreams(const AudioDevice& from, const AudioDevice& to) = 0;
};

using AudioDeviceBackendFactory = std::function<std::unique_ptr<AudioDeviceBackend>()>;
