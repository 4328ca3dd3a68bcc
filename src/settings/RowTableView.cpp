#include "settings/RowTableView.h"

RowTableView::RowTableView(QWidget* parent)
    : RowTable(parent)
{
}
