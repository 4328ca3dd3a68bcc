#include "live/rows/SubtitleTableView.h"

#include <QEvent>
#include <QScrollBar>

SubtitleTableView::SubtitleTableView(QWidget* parent)
    : RowTable(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAttribute(Qt::WA_TranslucentBackground);
}

void SubtitleTableView::resizeEvent(QResizeEvent* event)
{
    // A table showing its last row keeps showing it at the bottom edge when
    // its size changes, rather than its first rows.
    const bool atEnd = verticalScrollBar()->value() >= verticalScrollBar()->maximum();
    RowTable::resizeEvent(event);
    if (atEnd)
        scrollToEnd();
}

bool SubtitleTableView::viewportEvent(QEvent* event)
{
    // The viewport draws nothing: the window's background shows through.
    if (event->type() == QEvent::Paint)
        return true;
    return RowTable::viewportEvent(event);
}
