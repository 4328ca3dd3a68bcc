#pragma once

#include <QString>
#include <functional>

class LiveSession;
class PXRecorderManager;
class QWidget;
class UserSession;

// What the three live windows check before a start, and how they tell the
// user about a refused start or a capture that failed: one set of rules
// and texts for the interpreting window and the two tool windows.
class LiveStartChecks {
public:
    // Why a start cannot go ahead now, for the user: nobody is signed in
    // (a forced sign-out ended the sign-in), a session runs already, or the
    // computer's own sound (micRelay false) cannot be captured (the
    // session's sound check says why); empty when it can.
    static QString refusal(const LiveSession& session, const UserSession& users, bool micRelay);
    // What a start without a signed-in user says.
    static QString signInAgainText();
    // A notice over the view's window while it is on screen (the user is
    // looking at it, and it may cover the main window), else over the main
    // window.
    static void showNotice(QWidget* view, const QString& text);
    // Shows the failures of the microphone or system-sound capture over the
    // view while isOwnSession() says the running session is the view's.
    static void showCaptureFailures(PXRecorderManager& recorders, QWidget* view, std::function<bool()> isOwnSession);
};
