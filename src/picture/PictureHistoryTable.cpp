/*
 * Shows the stored picture history as reusable rows. The table works on its own copy of the rows:
 * loadStored fetches it from the settings and redraws, and the base class asks for the count and
 * views through the two functions given to setDataSource. Clicks travel from a cell to rowAction,
 * which the owner sets. The settings are held by reference and must outlive the table.
 */
#include "picture/PictureHistoryTable.h"

#include "kit/Palette.h"
#include "kit/Style.h"
#include "picture/PictureTanslateHistroyCell.h"

#include <QLabel>
#include <QPointer>

PictureHistoryTable::PictureHistoryTable(Defaults& defaults, QWidget* parent)
    : RowTable(parent)
    , m_defaults(defaults)
    , m_emptyLab(Style::label(QStringLiteral("暂无历史记录"), 14, color999999(), viewport(), Qt::AlignCenter))
{
    m_emptyLab->hide();
    setFocusPolicy(Qt::StrongFocus);
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    setFixedRowHeight(PictureTanslateHistroyCell::kRowHeight);
    setDataSource(
        [this] { return m_dataArr.count(); }, [this](int row, QWidget* reusable) { return viewForRow(row, reusable); });
}

void PictureHistoryTable::loadStored()
{
    setDataArr(PictureHistoryStore::rows(m_defaults));
    reloadData();
}

bool PictureHistoryTable::removeStored(const PictureHistoryModel& record)
{
    const bool removed = PictureHistoryStore::remove(m_defaults, record);
    // Reloaded even when nothing was removed, so a record that had already gone from the store
    // leaves the screen too.
    loadStored();
    return removed;
}

QWidget* PictureHistoryTable::viewForRow(int row, QWidget* reusable)
{
    auto* cell = qobject_cast<PictureTanslateHistroyCell*>(reusable);
    if (!cell) {
        cell = new PictureTanslateHistroyCell();
        QPointer<PictureHistoryTable> self(this);
        QPointer<PictureTanslateHistroyCell> rowView(cell);
        cell->didSelectItem = [self, rowView](int code) {
            // The record is asked for at the click, not captured at creation: a cell made for row
            // 0 may show row 12 by then.
            if (self && rowView && self->rowAction)
                self->rowAction(code, rowView->record());
        };
    }
    // Runs for new and reused cells alike; a reused one would otherwise keep its former record.
    cell->setRow(m_dataArr, row);
    return cell;
}

void PictureHistoryTable::rowsLaidOut()
{
    const int width = viewport()->width();
    const int height = viewport()->height();
    // Centres the text within the first three rows' height, or the whole viewport when that is
    // lower.
    m_emptyLab->setGeometry(0, 0, width, qMin(height, 3 * PictureTanslateHistroyCell::kRowHeight));
    m_emptyLab->setVisible(m_dataArr.isEmpty());
    m_emptyLab->raise();
}

QList<PictureTanslateHistroyCell*> PictureHistoryTable::visibleCells() const
{
    QList<PictureTanslateHistroyCell*> out;
    for (int row : visibleRows())
        out.append(cellForRow(row));
    return out;
}

PictureTanslateHistroyCell* PictureHistoryTable::cellForRow(int row) const
{
    return qobject_cast<PictureTanslateHistroyCell*>(viewAtRow(row));
}
