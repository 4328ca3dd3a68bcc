#pragma once

#include <QString>
#include <functional>

class Json;
class QWidget;
class ViewController;

// Hooks through which the core reaches screens and tools of later libraries
// (home, sign-in, screen translation, live sessions) without including them.
// The program's entry fills them at start-up; tests fill what they need.
namespace AppRegistry {
using ScreenFactory = std::function<ViewController*()>;

void setHomeFactory(ScreenFactory factory);
void setLoginFactory(ScreenFactory factory);
ViewController* makeHome();
ViewController* makeLogin();

// The forced-update alert laid over the window by the sign-in screen's
// version check: builds the alert for the "result" object of the version
// reply; nullptr when no factory is set.
using VersionAlertFactory = std::function<QWidget*(const Json& versionResult)>;
void setVersionAlertFactory(VersionAlertFactory factory);
QWidget* makeVersionAlert(const Json& versionResult);

// Hot-key targets.
void setSnipStart(std::function<void()> start);
void setScreenTranslateStart(std::function<void()> start);
void startSnip();
void startScreenTranslate();

// Closes the subtitle window when it exists (sign-out paths).
void setTranslateWindowCloser(std::function<void()> close);
void closeTranslateWindow();

// Shows a short notice in the HUD over the main window.
void setNoticePresenter(std::function<void(const QString&)> show);
void showNotice(const QString& text);

// Stops a running live session (sign-out and quit call it first).
void setLiveSessionStopper(std::function<void()> stop);
void stopLiveSession();
}
