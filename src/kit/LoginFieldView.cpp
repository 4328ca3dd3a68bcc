/*
 * Puts a line edit on a white card that fills the view, and passes text straight to and from that
 * edit.
 */
#include "kit/LoginFieldView.h"

#include "kit/LayerView.h"
#include "platform/ui/Anchors.h"

#include <QLineEdit>
#include <QMouseEvent>

namespace {
// The white card with rounded corners behind the line edit.
LayerView* whiteCard(QWidget* parent)
{
    auto* card = new LayerView(parent);
    card->setBackgroundColor(Qt::white);
    card->setCornerRadius(5);
    return card;
}
}

// The edit takes the card as its parent, so m_bgView must stay declared before m_textFiled.
LoginFieldView::LoginFieldView(QWidget* parent)
    : QWidget(parent)
    , m_bgView(whiteCard(this))
    , m_textFiled(new QLineEdit(m_bgView))
{
    m_textFiled->setPlaceholderText(QStringLiteral("手机号"));
    Anchors::make(m_bgView).edges(this);
}

QString LoginFieldView::text() const
{
    return m_textFiled->text();
}

void LoginFieldView::setText(const QString& text)
{
    m_textFiled->setText(text);
}

void LoginFieldView::mousePressEvent(QMouseEvent* event)
{
    // Accepting stops the event here; an ignored press would travel on to the parent widget.
    event->accept();
}

void LoginFieldView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}
