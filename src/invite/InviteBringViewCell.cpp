/*
 * Builds one row of the invitee table: two top-aligned text columns of equal fixed width and a
 * thin line along the bottom. The table sets the texts, background and top inset from outside.
 */
#include "invite/InviteBringViewCell.h"

#include "kit/Palette.h"
#include "kit/Style.h"
#include "kit/ViewExtensions.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
QLabel* column(const QString& text, QWidget* parent)
{
    QLabel* label = Style::label(text, systemFont14(), Qt::black, parent, Qt::AlignCenter);
    // With the width fixed, a long text wraps and makes the row taller instead of pushing the next
    // column aside.
    label->setWordWrap(true);
    label->setFixedWidth(InviteBringViewCell::kColumnWidth);
    return label;
}
}

InviteBringViewCell::InviteBringViewCell(QWidget* parent)
    : PaintedLayerView(parent)
    , m_timeLab(column(QStringLiteral("时间"), this))
    , m_userLab(column(QStringLiteral("用户"), this))
    , m_line(new QWidget(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 15, 0, 15);
    layout->setSpacing(0);
    layout->addWidget(m_timeLab, 0, Qt::AlignTop);
    layout->addWidget(m_userLab, 0, Qt::AlignTop);
    layout->addStretch(1);
    ViewExt::setLayerBackgroundColor(m_line, QColor(0xE8, 0xE8, 0xE8));
    setBackgroundColor(Qt::white);
}

void InviteBringViewCell::setTopInset(int points)
{
    QMargins margins = layout()->contentsMargins();
    margins.setTop(points);
    layout()->setContentsMargins(margins);
}

void InviteBringViewCell::resizeEvent(QResizeEvent* event)
{
    PaintedLayerView::resizeEvent(event);
    // The line is outside the layout, so each resize places it by hand: in a row 50 high it sits
    // at y 49.
    m_line->setGeometry(0, height() - 1, width(), 1);
    m_line->raise();
}
