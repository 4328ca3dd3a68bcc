#include "picture/PictureHistoryTable.h"

#include "kit/Palette.h"
#include "kit/Style.h"
#include "picture/PictureTanslateHistroyCell.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>

PictureHistoryTable::PictureHistoryTable(QWidget* parent)
    : QScrollArea(parent)
    , m_mTableView(new QWidget())
    , m_emptyLab(Style::label(QStringLiteral("暂无历史记录"), 14, color999999(), viewport(), Qt::AlignCenter))
{
    m_emptyLab->hide();
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    viewport()->setAutoFillBackground(false);
    setWidget(m_mTableView);
    // (setWidget fills the document's background; the rows lie on whatever
    // is beneath the list.)
    m_mTableView->setAutoFillBackground(false);
    viewport()->installEventFilter(this);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { layoutRows(); });
}

void PictureHistoryTable::loadStored()
{
    setDataArr(PictureHistoryStore::rows());
    reloadData();
}

bool PictureHistoryTable::removeStored(const PictureHistoryModel& record)
{
    const bool removed = PictureHistoryStore::remove(record);
    loadStored();
    return removed;
}

void PictureHistoryTable::reloadData()
{
    // Every row view is made again for the new list. (The action that asked
    // may be running inside one of them, so they go later.)
    for (PictureTanslateHistroyCell* cell : std::as_const(m_cells)) {
        cell->hide();
        cell->deleteLater();
    }
    m_cells.clear();
    layoutRows();
}

bool PictureHistoryTable::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == viewport() && event->type() == QEvent::Resize)
        layoutRows();
    return QScrollArea::eventFilter(watched, event);
}

void PictureHistoryTable::layoutRows()
{
    const int rowHeight = PictureTanslateHistroyCell::kRowHeight;
    const int width = viewport()->width();
    const int height = viewport()->height();
    m_mTableView->resize(width, m_dataArr.count() * rowHeight);
    m_emptyLab->setGeometry(0, 0, width, qMin(height, 3 * rowHeight));
    m_emptyLab->setVisible(m_dataArr.isEmpty());
    m_emptyLab->raise();
    const int top = verticalScrollBar()->value();
    const int first = top / rowHeight;
    const int last = qMin(m_dataArr.count() - 1, (top + height) / rowHeight);
    // Rows that scrolled away go; the visible ones are made on demand.
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        if (it.key() < first || it.key() > last) {
            it.value()->hide();
            it.value()->deleteLater();
            it = m_cells.erase(it);
        } else {
            ++it;
        }
    }
    for (int row = first; row <= last && height > 0; ++row) {
        PictureTanslateHistroyCell* cell = m_cells.value(row);
        if (!cell) {
            cell = new PictureTanslateHistroyCell(m_mTableView);
            cell->setRow(m_dataArr, row);
            QPointer<PictureHistoryTable> self(this);
            QPointer<PictureTanslateHistroyCell> rowView(cell);
            cell->didSelectItem = [self, rowView](int code) {
                if (self && rowView && self->rowAction)
                    self->rowAction(code, rowView->record());
            };
            m_cells.insert(row, cell);
        }
        cell->setGeometry(0, row * rowHeight, width, rowHeight);
        cell->show();
    }
}

QList<PictureTanslateHistroyCell*> PictureHistoryTable::visibleCells() const
{
    QList<int> rows = m_cells.keys();
    std::sort(rows.begin(), rows.end());
    QList<PictureTanslateHistroyCell*> out;
    for (int row : rows)
        out.append(m_cells.value(row));
    return out;
}

PictureTanslateHistroyCell* PictureHistoryTable::cellForRow(int row) const
{
    return m_cells.value(row);
}
