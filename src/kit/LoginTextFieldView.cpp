/*
 * Strips the inherited line edit of its frame and background and centres it on the card.
 */
#include "kit/LoginTextFieldView.h"

#include "kit/LayerView.h"
#include "platform/ui/Anchors.h"

#include <QLineEdit>

LoginTextFieldView::LoginTextFieldView(QWidget* parent)
    : LoginFieldView(parent)
{
    textFiled()->setFrame(false);
    textFiled()->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    // The field reaches 1 past the card's left edge and 2 past its right.
    Anchors::make(textFiled()).left(bgView(), -1).right(bgView(), 2).centerY(bgView());
}
