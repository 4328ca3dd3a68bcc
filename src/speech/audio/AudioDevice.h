#pragma once

#include <QList>
#include <QString>
#include <cstdint>

// One audio device of the sound server: an output (a sink) or an input (a
// source). name is the human description ("CorvelOutput 2ch"), uid the
// server's own name for it ("CorvelOutput"). Two handles are the same device
// when their kind and object id match.
struct AudioDevice {
    enum class Kind { output, input };
    static constexpr uint32_t kNone = UINT32_MAX;

    Kind kind = Kind::output;
    uint32_t objectId = kNone;
    QString name;
    QString uid;
    // An output's monitor input (what is played to it, read back).
    QString monitorUid;
    // An input that reads back an output.
    bool isMonitor = false;
    // "internal" for a built-in microphone, when the server says so.
    QString formFactor;
    // For an aggregate output: the server module that provides it.
    uint32_t moduleIndex = kNone;
    // An output this program made (its loopback), as opposed to one the user
    // or the system made.
    bool madeByProgram = false;

    bool operator==(const AudioDevice& other) const { return kind == other.kind && objectId == other.objectId; }
};

// What the aggregate output is made of.
struct AggregateDescription {
    QString name;
    QString uid;
    QList<QString> subdeviceUids;
    QString masterUid;
    bool stacked = true;
};
