/*
 * A row table that shows a centred text in place of its rows when it has none.
 */
#include "settings/RowTableView.h"

#include "kit/Palette.h"
#include "kit/Style.h"

#include <QLabel>

namespace {
// The empty-list text stands where the first rows would be.
constexpr int kEmptyHeight = 150;
}

RowTableView::RowTableView(QWidget* parent)
    : RowTable(parent)
    , m_emptyLab(Style::label(emptyText(), 14, color999999(), viewport(), Qt::AlignCenter))
{
    m_emptyLab->setObjectName(QStringLiteral("emptyLab"));
    m_emptyLab->hide();
}

void RowTableView::rowsLaidOut()
{
    // At most 150 high: a viewport of 400 gives 150, one of 100 gives 100.
    m_emptyLab->setGeometry(0, 0, viewport()->width(), qMin(viewport()->height(), kEmptyHeight));
    m_emptyLab->setVisible(numberOfRows() == 0);
    m_emptyLab->raise();
}
