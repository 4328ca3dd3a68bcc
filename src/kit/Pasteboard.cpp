/*
 * Puts a text on the clipboard as plain text and, through copyWithAlert(), confirms it over a view
 * if one is given.
 */
#include "kit/Pasteboard.h"

#include "kit/TipAlertView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace Pasteboard {

void setPlainText(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    auto* data = new QMimeData();
    data->setText(text);
    // The clipboard takes ownership of the data, so it is not deleted here.
    clipboard->setMimeData(data, QClipboard::Clipboard);
}

void copyWithAlert(QWidget* view, const QString& text)
{
    setPlainText(text);
    if (view)
        TipAlertView::of(*view).showMessage(view, QStringLiteral("复制成功"), QStringLiteral("确定"));
}

}
