#include "invite/InviteBringView.h"

#include "invite/InviteBringViewCell.h"
#include "kit/ImageView.h"
#include "kit/PaintedLayerView.h"
#include "kit/Palette.h"
#include "platform/ui/Anchors.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
// The captions sit 5 points below the frame's top, the rows' texts 15
// points below their tops.
constexpr int kCaptionTopInset = 5;
constexpr int kRowTopInset = 15;
constexpr int kFrameInset = 20;
}

InviteBringView::InviteBringView(QWidget* parent)
    : InviteCardView(parent)
    , m_bgView(new PaintedLayerView(this))
    , m_bgImg(new ImageView(QStringLiteral("bring_bg"), m_bgView))
    , m_closeImg(new ImageView(QStringLiteral("close"), m_bgView))
    , m_bg1View(new ImageView(QStringLiteral("invte_top_bg"), m_bgView))
    , m_tipLab(label(QStringLiteral("已绑定人数"), systemFont11(), QColor(0, 0, 0, 178), m_bg1View))
    , m_numberLab(label(QStringLiteral("0"), systemFont(20), QColor(15, 226, 189), m_bg1View))
    , m_unitLab(label(QStringLiteral("人"), systemFont11(), QColor(0, 0, 0, 178), m_bg1View))
    , m_bglineView(new PaintedLayerView(m_bgView))
    , m_scrollView(new QScrollArea(m_bglineView))
    , m_mTableView(new QWidget())
    , m_rows(new QVBoxLayout(m_mTableView))
{
    m_bgView->setBackgroundColor(Qt::white);
    m_bgView->setCornerRadius(10);
    Anchors::make(m_bgView).size(600, 500).centerX(this).centerY(this, -10);
    Anchors::make(m_bgImg).left(m_bgView).right(m_bgView).top(m_bgView).height(130);
    Anchors::make(m_closeImg).size(20, 20).right(m_bgView, -15).top(m_bgView, 10);
    putOnDisc(m_closeImg);
    closesOnClick(m_closeImg);
    Anchors::make(m_bg1View).top(m_bgView, 100).left(m_bgView, 20).right(m_bgView, -20).height(70);
    Anchors::make(m_tipLab).top(m_bg1View, 10).centerX(m_bg1View);
    Anchors::make(m_numberLab).top(m_tipLab, 10, Anchors::Bottom).centerX(m_tipLab, -5);
    Anchors::make(m_unitLab).bottom(m_numberLab, -2).left(m_numberLab, -2, Anchors::Right);

    m_bglineView->setBackgroundColor(Qt::transparent);
    m_bglineView->setBorder(colorF0F0F0(), 1);
    m_bglineView->setCornerRadius(10);
    // The frame stands clear of the card's edges on three sides: a row
    // cut at its bottom is cut inside the card, not at the card's edge.
    Anchors::make(m_bglineView)
        .top(m_bg1View, 10, Anchors::Bottom)
        .left(m_bgView, kFrameInset)
        .right(m_bgView, -kFrameInset)
        .bottom(m_bgView, -kFrameInset);

    // The table reaches 15 points past either side of its frame, which
    // clips it (and its scroller) as the frame's child; above and below
    // it keeps within the frame. The caption row is the shorter one, so
    // the captions sit 5 points below the frame's top.
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setWidgetResizable(true);
    m_scrollView->setAutoFillBackground(false);
    m_scrollView->viewport()->setAutoFillBackground(false);
    m_mTableView->setAutoFillBackground(false);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    m_rows->addStretch(1);
    m_scrollView->setWidget(m_mTableView);
    Anchors::make(m_scrollView).top(m_bglineView).left(m_bglineView, -15).right(m_bglineView, 15).bottom(m_bglineView);

    reloadData();
}

int InviteBringView::numberOfRows() const
{
    return int(dataArr.size()) + 1;
}

InviteBringViewCell* InviteBringView::cellAt(int row) const
{
    return row >= 0 && row < m_cells.size() ? m_cells.at(row) : nullptr;
}

void InviteBringView::fill(InviteBringViewCell* cell, int row) const
{
    cell->setBackgroundColor(row == 0 ? colorF0F0F0() : QColor(Qt::white));
    cell->setTopInset(row == 0 ? kCaptionTopInset : kRowTopInset);
    if (row == 0) {
        cell->timeLab()->setText(QStringLiteral("时间"));
        cell->userLab()->setText(QStringLiteral("用户"));
        return;
    }
    const StudyBringListModel& model = dataArr.at(row - 1);
    cell->timeLab()->setText(model.bindStudentCodeTime);
    cell->userLab()->setText(model.account);
}

void InviteBringView::reloadData()
{
    const int rows = numberOfRows();
    // Rows are reused; extra ones go.
    while (m_cells.size() > rows)
        delete m_cells.takeLast();
    while (m_cells.size() < rows) {
        auto* cell = new InviteBringViewCell(m_mTableView);
        m_rows->insertWidget(int(m_cells.size()), cell);
        m_cells.append(cell);
    }
    for (int row = 0; row < rows; ++row)
        fill(m_cells.at(row), row);
    m_scrollView->verticalScrollBar()->setValue(0);
}
