#include "settings/SubtitleExportView.h"

#include "kit/Palette.h"
#include "kit/Style.h"
#include "platform/ui/Anchors.h"
#include "settings/RowTableView.h"
#include "settings/SubtitleExportCell.h"

#include <QLabel>
#include <QPointer>

SubtitleExportView::SubtitleExportView(QWidget* parent)
    : SwallowingView(parent)
    , m_codeTitleView(Style::label(QStringLiteral("编号"), systemFont(14, QFont::Black), Qt::black, this))
    , m_nameTitleView(Style::label(QStringLiteral("名称"), systemFont(14, QFont::Black), Qt::black, this))
    , m_optionTitleView(Style::label(QStringLiteral("操作"), systemFont(14, QFont::Black), Qt::black, this))
    , m_tableView(new RowTableView(this))
{
    Anchors::make(m_codeTitleView).top(this).left(this, 10).size(170, 25);
    Anchors::make(m_nameTitleView).left(m_codeTitleView, 0, Anchors::Right).top(this).size(250, 25);
    Anchors::make(m_optionTitleView).right(this).top(this).size(175, 25);
    Anchors::make(m_tableView).left(this).right(this).top(m_codeTitleView, 0, Anchors::Bottom).bottom(this);
    m_tableView->setEstimatedRowHeight(50);
    m_tableView->setDataSource([this] { return int(dataArr.size()); },
        [this](int row, QWidget* reusable) { return viewForRow(row, reusable); });
}

QWidget* SubtitleExportView::viewForRow(int row, QWidget* reusable)
{
    auto* cell = qobject_cast<SubtitleExportCell*>(reusable);
    if (!cell)
        cell = new SubtitleExportCell();
    const PXHistoryListModel& record = dataArr.at(row);
    cell->setTexts(record.time, record.title);
    QPointer<SubtitleExportView> self(this);
    cell->didSelectItem = [self, row](int code) {
        if (self && self->didSelectItem)
            self->didSelectItem(row, code);
    };
    return cell;
}

SubtitleExportCell* SubtitleExportView::cellAtRow(int row) const
{
    return qobject_cast<SubtitleExportCell*>(m_tableView->viewAtRow(row));
}
