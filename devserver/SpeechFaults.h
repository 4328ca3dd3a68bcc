#pragma once

#include <QString>

// Faults the development speech peer can be told to play, so that a client's
// handling of them can be tried:
//  - drop the connection in the middle of an utterance (without a close
//    frame, which the client sees as 1006, or with a close frame carrying
//    1011);
//  - answer an utterance's final phrase with an error status
//    ("TooManyRequests", "BadRequest", "Forbidden", "Error");
//  - end the turn (turn.end) in the middle of an utterance while the audio
//    still flows, as the service does at its turn time limit;
//  - stop answering anything, pings included, in the middle of an utterance
//    (a dead route: no close, no reset);
//  - hold every answer from an utterance's final phrase on for some seconds;
//  - accept connections and close each at once;
//  - answer an utterance's final translation phrase with every translation's
//    text empty (its interim phrases keep theirs), as the service does when
//    it recognised a sentence and could not translate it.
// A fault is armed for the Nth utterance a connection hears ("@N", default
// the first); the drops, the turn end and the stall play once the utterance
// has lasted "+S" seconds (default at its first progress); the held answers
// wait "+S" seconds (default 8). accept-close closes the next N connections at their first samples (after turn.start)
// ("@N", default all until disarmed); empty-translation without "@N" empties
// every final phrase of every connection until disarmed. Every other fault
// plays once. The command line (--speech-fault) or the call
// POST /dev/speech/fault arms it.
class SpeechFaults {
public:
    enum class Kind {
        None,
        Drop1006,
        Drop1011,
        PhraseStatus,
        TurnEnd,
        Stall,
        LateFinal,
        AcceptClose,
        EmptyTranslation
    };
    struct Fault {
        Kind kind = Kind::None;
        QString status; // PhraseStatus: the RecognitionStatus to answer
        int utterance = 1;
        int atMs = 0; // drops, turn end, stall: how long the utterance has lasted
        int delayMs = 8000; // LateFinal: how long the answers are held
        int connections = -1; // AcceptClose: how many more (-1: all)
        bool everyUtterance = false; // EmptyTranslation: every final, until disarmed
    };

    // NAME[@N][+S] with NAME one of drop-1006, drop-1011, turn-end, stall,
    // late-final, accept-close, empty-translation or a status. Empty or
    // "none" disarms. False with *error for anything else.
    static bool arm(const QString& spec, QString* error = nullptr);
    static Fault armed();
    // The fault armed for this moment of an utterance of a connection
    // (lengthMs: how long it has lasted so far), once: it is disarmed as it
    // is taken.
    static Fault take(int utterance, bool final, int lengthMs = 0);
    // Whether a new connection is to be closed at once (accept-close).
    static bool takeAcceptClose();
};
