#pragma once

#include <QString>

// Faults the development speech peer can be told to play, so that a client's
// handling of them can be tried: drop the connection in the middle of an
// utterance (without a close frame, which the client sees as 1006, or with
// a close frame carrying 1011), or answer an utterance's final phrase with
// an error status ("TooManyRequests", "BadRequest", "Forbidden", "Error").
// A fault is armed for the Nth utterance a connection hears and plays once;
// the command line (--speech-fault) or the call POST /dev/speech/fault
// arms it.
class SpeechFaults {
public:
    enum class Kind { None, Drop1006, Drop1011, PhraseStatus };
    struct Fault {
        Kind kind = Kind::None;
        QString status; // PhraseStatus: the RecognitionStatus to answer
        int utterance = 1;
    };

    // "drop-1006", "drop-1011" or a status, optionally followed by "@N"
    // (default 1). Empty or "none" disarms. False with *error for anything else.
    static bool arm(const QString& spec, QString* error = nullptr);
    static Fault armed();
    // The fault armed for this utterance of a connection, once: it is
    // disarmed as it is taken.
    static Fault take(int utterance, bool final);
};
