/*
 * Keeps one process-wide set of callbacks that lets callers open screens and start or stop tools
 * without knowing who provides them. Setters store a function, replacing any earlier one, and the
 * matching calls run whatever is stored at that moment. An unset hook is no error: the two screen
 * makers return a plain ViewController, the alert maker returns null, and the others do nothing.
 */
#include "app/AppRegistry.h"

#include "platform/core/Json.h"
#include "platform/ui/ViewController.h"

namespace {
struct Hooks {
    AppRegistry::ScreenFactory home;
    AppRegistry::ScreenFactory login;
    AppRegistry::VersionAlertFactory versionAlert;
    std::function<void()> snip;
    std::function<void()> screenTranslate;
    std::function<void()> stopLive;
    std::function<void()> closeTranslate;
    std::function<void(const QString&)> notice;
};
Hooks& hooks()
{
    // Created on first use, so a setter works even when called while other statics are still being
    // initialised. There is no locking, so set and call the hooks on one thread.
    static Hooks h;
    return h;
}
}

namespace AppRegistry {
void setHomeFactory(ScreenFactory factory)
{
    hooks().home = std::move(factory);
}
void setLoginFactory(ScreenFactory factory)
{
    hooks().login = std::move(factory);
}
ViewController* makeHome()
{
    return hooks().home ? hooks().home() : new ViewController();
}
ViewController* makeLogin()
{
    return hooks().login ? hooks().login() : new ViewController();
}
void setVersionAlertFactory(VersionAlertFactory factory)
{
    hooks().versionAlert = std::move(factory);
}
QWidget* makeVersionAlert(const Json& versionResult)
{
    // Callers must be ready for null, which means that there is no alert to show.
    return hooks().versionAlert ? hooks().versionAlert(versionResult) : nullptr;
}
void setSnipStart(std::function<void()> start)
{
    hooks().snip = std::move(start);
}
void setScreenTranslateStart(std::function<void()> start)
{
    hooks().screenTranslate = std::move(start);
}
void startSnip()
{
    if (hooks().snip)
        hooks().snip();
}
void startScreenTranslate()
{
    if (hooks().screenTranslate)
        hooks().screenTranslate();
}
void setLiveSessionStopper(std::function<void()> stop)
{
    hooks().stopLive = std::move(stop);
}
void stopLiveSession()
{
    if (hooks().stopLive)
        hooks().stopLive();
}
void setNoticePresenter(std::function<void(const QString&)> show)
{
    hooks().notice = std::move(show);
}
void showNotice(const QString& text)
{
    if (hooks().notice)
        hooks().notice(text);
}
void setTranslateWindowCloser(std::function<void()> close)
{
    hooks().closeTranslate = std::move(close);
}
void closeTranslateWindow()
{
    if (hooks().closeTranslate)
        hooks().closeTranslate();
}
}
