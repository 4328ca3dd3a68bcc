#pragma once

#include "records/LanguageListModel.h"

#include <QByteArray>
#include <QString>
#include <memory>

// The speech engines a live session can run. The values are the engine
// types of the interpreting window's pop-up, with the operator's recogniser
// (the second type when the server's switch selects it) as a third value,
// and the translation headphones' engine (translation with speech) as a fourth.
enum class LiveEngineKind { cloudTranslation = 0, cloudRecognition = 1, operatorRecognizer = 2, headphones = 3 };

// What an engine reports. Calls may come from any thread; the session moves
// them to the GUI thread and drops those of a session that has ended.
class LiveEngineDelegate {
public:
    virtual ~LiveEngineDelegate() = default;
    // Built and listening: audio may flow.
    virtual void engineReady() = 0;
    // A result that carries its translation (cloud translation).
    virtual void engineResult(const QString& text, const QString& translation, bool isFinal) = 0;
    // Recognised text still to be translated (the text-only engines).
    virtual void engineText(const QString& text, bool isFinal) = 0;
    // The engine's connection went away during the session.
    virtual void engineLost() = 0;
    // The engine could not start (its key was refused).
    virtual void engineRefused() = 0;
    // Why the engine is about to report engineLost or engineRefused, in
    // words for the user. Engines that say nothing leave it out.
    virtual void engineFailed(const QString& message) { (void)message; }
    // After finish(): the service has answered the last audio (or the wait
    // for it ended); no result follows.
    virtual void engineStopped() { }
};

// One engine path behind the session driver. start and end run on the GUI
// thread; write is called on the capture thread with one 640-byte frame and
// must be safe there; a write before ready or after end is dropped.
class LiveEngine {
public:
    virtual ~LiveEngine() = default;
    virtual LiveEngineKind kind() const = 0;
    virtual void start(
        const LanguageListModel& source, const LanguageListModel& target, std::shared_ptr<LiveEngineDelegate> delegate)
        = 0;
    virtual void write(const QByteArray& frame) = 0;
    // Ends the audio and keeps listening for the answers to what was sent.
    // True when the engine will report engineStopped once the last answer
    // is in; false when it has nothing to wait for. end() follows either way.
    virtual bool finish() { return false; }
    virtual void end() = 0;
};
