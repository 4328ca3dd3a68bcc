#pragma once

#include <QString>

class QWidget;

// The copy action of the screens: the text replaces the clipboard's contents
// as plain text, then the shared alert card says "复制成功" over the view's
// host. The text is copied as it is, even when empty.
namespace PasteboardCopy {
void copyToPasteboard(QWidget* view, const QString& text);
}
