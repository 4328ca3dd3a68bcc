/*
 * Draws the header and table of saved sessions and passes button presses on with their row number.
 * The table pulls its rows from dataArr through viewForRow(), which fills a reused or new cell.
 * The "操作" title is placed by hand, since it must follow the table's viewport, whose width changes
 * with the scroll bar.
 */
#include "settings/SubtitleExportView.h"

#include "kit/Palette.h"
#include "kit/Style.h"
#include "platform/ui/Anchors.h"
#include "settings/RowTableView.h"
#include "settings/SubtitleExportCell.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>

SubtitleExportView::SubtitleExportView(QWidget* parent)
    : SwallowingView(parent)
    , m_codeTitleView(Style::label(QStringLiteral("编号"), systemFont(14, QFont::Black), Qt::black, this))
    , m_nameTitleView(Style::label(QStringLiteral("名称"), systemFont(14, QFont::Black), Qt::black, this))
    , m_optionTitleView(Style::label(QStringLiteral("操作"), systemFont(14, QFont::Black), Qt::black, this))
    , m_tableView(new RowTableView(this))
    , m_loadingLabel(Style::label(QStringLiteral("正在载入历史记录…"), systemFont(14), color999999(), this))
{
    // Each title stands over its column: "编号" over the times, "名称" over
    // the titles, "操作" over the first button of the rows.
    Anchors::make(m_codeTitleView).top(this).left(this).size(SubtitleExportCell::kCodeWidth, kTitleHeight);
    Anchors::make(m_nameTitleView)
        .left(m_codeTitleView, 0, Anchors::Right)
        .top(this)
        .size(SubtitleExportCell::kNameWidth, kTitleHeight);
    m_optionTitleView->setAlignment(Qt::AlignCenter);
    Anchors::make(m_tableView).left(this).right(this).top(this, kTitleHeight).bottom(this);
    // The rows narrow when the table's scroll bar shows.
    m_tableView->viewport()->installEventFilter(this);
    m_tableView->setEstimatedRowHeight(50);
    m_loadingLabel->setAlignment(Qt::AlignCenter);
    Anchors::make(m_loadingLabel).left(this).right(this).top(this, kTitleHeight).height(50);
    m_loadingLabel->hide();
    m_tableView->setDataSource([this] { return int(dataArr.size()); },
        [this](int row, QWidget* reusable) { return viewForRow(row, reusable); });
}

// Uses the same right-edge offsets as the cell's "查看" button. With a viewport 580 wide at x 0 the
// title starts at 580 - 120 - 45 = 415; if a scroll bar takes 15, it moves to 400 along with the
// buttons.
void SubtitleExportView::placeOptionTitle()
{
    const QPoint rows = m_tableView->viewport()->mapTo(this, QPoint(0, 0));
    const int rowRight = rows.x() + m_tableView->viewport()->width();
    m_optionTitleView->setGeometry(rowRight - SubtitleExportCell::kLookRight - SubtitleExportCell::kButtonWidth, 0,
        SubtitleExportCell::kButtonWidth, kTitleHeight);
}

void SubtitleExportView::resizeEvent(QResizeEvent* event)
{
    SwallowingView::resizeEvent(event);
    placeOptionTitle();
}

// A scroll bar that appears resizes the viewport but not this view, so resizeEvent() alone would
// miss it. The event is only observed here and goes on to the base class.
bool SubtitleExportView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_tableView->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        placeOptionTitle();
    return SwallowingView::eventFilter(watched, event);
}

QWidget* SubtitleExportView::viewForRow(int row, QWidget* reusable)
{
    auto* cell = qobject_cast<SubtitleExportCell*>(reusable);
    if (!cell)
        cell = new SubtitleExportCell();
    const PXHistoryListModel record = dataArr.at(row);
    cell->setTexts(record.time, record.title);
    QPointer<SubtitleExportView> self(this);
    // Set again on each use, because a reused cell still carries the row number it had before.
    cell->didSelectItem = [self, row](int code) {
        if (self && self->didSelectItem)
            self->didSelectItem(row, code);
    };
    return cell;
}

// The cast also gives nullptr when the table returns no view for the row.
SubtitleExportCell* SubtitleExportView::cellAtRow(int row) const
{
    return qobject_cast<SubtitleExportCell*>(m_tableView->viewAtRow(row));
}

void SubtitleExportView::setLoading(bool loading)
{
    m_loadingLabel->setVisible(loading);
    if (loading)
        m_loadingLabel->raise();
}

// Tests isHidden() because isVisible() is also false while a parent is hidden. The answer thus
// holds for a page that is off screen, and SubtitleExportVC::reloadList() relies on it to wait
// only once.
bool SubtitleExportView::isLoading() const
{
    return !m_loadingLabel->isHidden();
}
