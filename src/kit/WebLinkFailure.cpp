/*
 * Logs the address, copies it to the clipboard and shows the notice.
 */
#include "kit/WebLinkFailure.h"

#include "platform/core/Log.h"
#include "platform/ui/Desktop.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QUrl>
#include <QWidget>

namespace WebLinkFailure {

void tell(Desktop& desktop, const QUrl& url, QWidget* over)
{
    Log::line(QStringLiteral("no browser opened %1").arg(url.toString()));
    // Percent-encoded, so the pasted address holds no raw spaces.
    QGuiApplication::clipboard()->setText(url.toString(QUrl::FullyEncoded));
    QWidget* window = over ? over->window() : nullptr;
    // A hidden window is not passed on; the notice then gets no window.
    desktop.showNotice(QString::fromUtf16(message), window && window->isVisible() ? window : nullptr);
}

}
