#pragma once

#include <QString>

class QWidget;

// The general pasteboard: one plain-text item replaces whatever the
// clipboard held (the X11 selection is left alone).
namespace Pasteboard {
void setPlainText(const QString& text);

// Copies the text, then confirms with the shared alert "复制成功" / "确定"
// laid over the view's host (TipAlertView). The text is copied as it is,
// empty or not.
void copyWithAlert(QWidget* view, const QString& text);
}
