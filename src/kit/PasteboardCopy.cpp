/*
 * Replaces the clipboard's contents with a text, handing the mime data over to the clipboard, and
 * shows the shared alert when a view is given.
 */
#include "kit/PasteboardCopy.h"

#include "kit/TipAlertView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace PasteboardCopy {

void copyToPasteboard(QWidget* view, const QString& text)
{
    auto* data = new QMimeData();
    data->setText(text);
    QGuiApplication::clipboard()->setMimeData(data);
    if (view)
        TipAlertView::of(*view).showMessage(view, QStringLiteral("复制成功"), QStringLiteral("确定"));
}
}
