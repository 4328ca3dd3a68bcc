#include "live/LiveStartChecks.h"

#include "kit/ProgressHUD.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WindowHost.h"
#include "records/UserSession.h"
#include "speech/audio/PXRecorderManager.h"
#include "speech/session/LiveSession.h"

#include <QObject>
#include <QWidget>

QString LiveStartChecks::signInAgainText()
{
    return QStringLiteral("登录已失效，请重新登录后再开始");
}

QString LiveStartChecks::refusal(const LiveSession& session, const UserSession& users, bool micRelay)
{
    // The services answer a signed-in user only: a start without one would
    // wait for a key that never comes.
    if (!users.isSignedIn())
        return signInAgainText();
    if (session.isActive())
        return QStringLiteral("已有翻译正在进行，请先结束");
    // The computer's own sound needs a sound server and the loopback device:
    // say so at once rather than start a session that hears nothing.
    if (!micRelay && session.parts().systemSoundCheck)
        return session.parts().systemSoundCheck();
    return {};
}

void LiveStartChecks::showNotice(QWidget* view, const QString& text)
{
    QWidget* host = view ? view->window() : nullptr;
    ProgressHUD* hud = ProgressHUD::forAsker(host && host != view && host->isVisible() ? host : nullptr);
    if (hud)
        hud->showNotice(text);
}

void LiveStartChecks::showCaptureFailures(
    PXRecorderManager& recorders, QWidget* view, std::function<bool()> isOwnSession)
{
    QObject::connect(&recorders, &PXRecorderManager::captureFailed, view, [view, isOwnSession](const QString& message) {
        if (isOwnSession())
            showNotice(view, message);
    });
}
