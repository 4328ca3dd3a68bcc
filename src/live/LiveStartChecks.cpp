#include "live/LiveStartChecks.h"

#include "app/PXGlobalOptionManager.h"
#include "kit/ProgressHUD.h"
#include "speech/audio/PXAudioDeviceManager.h"
#include "speech/audio/PXRecorderManager.h"
#include "speech/session/LiveSession.h"

#include <QObject>
#include <QWidget>

namespace {
std::function<QString()> defaultSystemSoundCheck()
{
    return [] { return PXAudioDeviceManager::messageFor(PXAudioDeviceManager::shared().systemCaptureAvailability()); };
}

std::function<QString()>& systemSoundCheck()
{
    static std::function<QString()> check = defaultSystemSoundCheck();
    return check;
}
}

void LiveStartChecks::setSystemSoundCheck(std::function<QString()> check)
{
    systemSoundCheck() = check ? std::move(check) : defaultSystemSoundCheck();
}

QString LiveStartChecks::refusal(bool micRelay)
{
    if (PXGlobalOptionManager::shared().isTranslate() || LiveSession::shared().isActive())
        return QStringLiteral("已有翻译正在进行，请先结束");
    // The computer's own sound needs a sound server and the loopback device:
    // say so at once rather than start a session that hears nothing.
    if (!micRelay)
        return systemSoundCheck()();
    return {};
}

void LiveStartChecks::showNotice(QWidget* view, const QString& text)
{
    QWidget* host = view ? view->window() : nullptr;
    ProgressHUD::shared().showNotice(text, host && host != view && host->isVisible() ? host : nullptr);
}

void LiveStartChecks::showCaptureFailures(QWidget* view, std::function<bool()> isOwnSession)
{
    QObject::connect(&PXRecorderManager::shared(), &PXRecorderManager::captureFailed, view,
        [view, isOwnSession](const QString& message) {
            if (isOwnSession())
                showNotice(view, message);
        });
}
