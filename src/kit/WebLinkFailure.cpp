#include "kit/WebLinkFailure.h"

#include "kit/ProgressHUD.h"
#include "platform/core/Log.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WindowHost.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QUrl>
#include <QWidget>

namespace WebLinkFailure {

void tell(const QUrl& url, QWidget* over)
{
    Log::line(QStringLiteral("no browser opened %1").arg(url.toString()));
    QGuiApplication::clipboard()->setText(url.toString(QUrl::FullyEncoded));
    QWidget* window = over ? over->window() : nullptr;
    ProgressHUD* hud
        = window && window->isVisible() ? &ProgressHUD::over(*window) : ProgressHUD::inFront(WindowHost::mainWindow());
    if (hud)
        hud->showNotice(QString::fromUtf16(message));
}

}
