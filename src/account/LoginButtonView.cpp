/*
 * Stretches a card over the whole widget and puts a combo box on it, styled without a border so
 * that the card serves as its frame. The list starts empty.
 */
#include "account/LoginButtonView.h"

#include "account/LoginStyle.h"
#include "kit/LayerView.h"
#include "kit/Palette.h"
#include "kit/Style.h"
#include "platform/ui/Anchors.h"

#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>

LoginButtonView::LoginButtonView(QWidget* parent)
    : QWidget(parent)
    , m_bgView(LoginStyle::card(this))
    , m_tipLab(Style::label(QStringLiteral(" "), 15, Qt::black, m_bgView))
    , m_selectBtn(new QComboBox(m_bgView))
{
    m_tipLab->setAlignment(Qt::AlignCenter);
    m_selectBtn->setFont(systemFont(15));
    m_selectBtn->setStyleSheet(QStringLiteral(
        "QComboBox { background: white; border: 0px solid white; border-radius: 5px; color: black; padding-left: 2px; }"
        "QComboBox::drop-down { border: none; width: 20px; }"));
    // Without a focus policy the box takes no keyboard focus by click or Tab, so typing stays in
    // the current field.
    m_selectBtn->setFocusPolicy(Qt::NoFocus);
    m_selectBtn->setCursor(Qt::PointingHandCursor);
    m_selectBtn->setMaxVisibleItems(15);
    Anchors::make(m_bgView).edges(this);
    // The label has no width and serves as an anchor: the box starts at -2 + 0 + 5 = 3 from the
    // card's left edge.
    Anchors::make(m_tipLab).centerY(m_bgView).left(m_bgView, -2).width(0.0);
    Anchors::make(m_selectBtn)
        .left(m_tipLab, 5, Anchors::Right)
        .top(m_bgView, -1)
        .right(m_bgView, 2)
        .bottom(m_bgView, 2);
}

void LoginButtonView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void LoginButtonView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}
