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

QString LiveStartChecks::refusal(const LiveSession& session, const UserSession& users)
{
    // The services answer a signed-in user only: a start without one would
    // wait for a key that never comes. Whether the computer's own sound can
    // be captured the sound server tells the session's start, which ends
    // with the reason when it cannot.
    if (!users.isSignedIn())
        return signInAgainText();
    if (session.isActive())
        return QStringLiteral("已有翻译正在进行，请先结束");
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
