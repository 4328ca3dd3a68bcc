/*
 * Masks the inherited line edit and stretches it slightly past its card.
 */
#include "account/LoginSecureFieldView.h"

#include "kit/LayerView.h"
#include "platform/ui/Anchors.h"

#include <QLineEdit>

LoginSecureFieldView::LoginSecureFieldView(QWidget* parent)
    : LoginFieldView(parent)
{
    // Password echo masks only the display; text() still returns what was typed.
    textFiled()->setEchoMode(QLineEdit::Password);
    textFiled()->setStyleSheet(QStringLiteral("QLineEdit { background: white; border: none; }"));
    Anchors::make(textFiled()).left(bgView(), -1).top(bgView(), -1).right(bgView(), 2).bottom(bgView(), 2);
}
