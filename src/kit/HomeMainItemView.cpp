/*
 * Shows a titled grid of tool cells with hover help. reloadData() turns dataArr into cells and
 * layoutCells() places them, again on each resize of the grid's container. A click reaches
 * didSelectItem as a position in dataArr. The help label is shared by the cells: eventFilter()
 * matches the hovered icon to its cell, and showHelpTip() fills the label and places it in the
 * owner's coordinates.
 */
#include "kit/HomeMainItemView.h"

#include "kit/ClickRecognizer.h"
#include "kit/CustomTextFieldCell.h"
#include "kit/HomeItemCell.h"
#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "kit/Style.h"
#include "platform/core/Queue.h"
#include "platform/ui/Anchors.h"

#include <QEvent>
#include <QLabel>

namespace {
struct HelpPlacement {
    // From the icon's left edge to the box's right edge; the box is 300 wide, so 150 centres it on
    // the icon's left edge and 30 puts it mostly to the left.
    int offset;
    // A minimum; showHelpTip() takes more when the text needs it.
    int height;
};

HelpPlacement helpPlacement(int index)
{
    switch (index) {
    case 0:
    case 1:
        return { 150, 95 };
    case 2:
        return { 30, 65 };
    case 3:
    case 4:
        return { 150, 65 };
    case 5:
        return { 30, 65 };
    default:
        return { 150, 80 };
    }
}
}

HomeMainItemView::HomeMainItemView(QWidget* parent)
    : HomeLayerView(parent)
    , m_lineView(new HomeLayerView(this))
    , m_titleLab(Style::label(QStringLiteral("常用功能"), 14, Qt::black, this))
    , m_tipLab(new CustomTextFieldCell(QString(), this))
    , m_collectionView(new QWidget(this))
{
    m_lineView->setCornerRadius(2);
    m_lineView->setLayerColor(accentColor());
    m_titleLab->setFont(systemFont(14, QFont::Black));
    m_titleLab->raise();

    m_tipLab->setFont(systemFont(14));
    m_tipLab->setWordWrap(true);
    m_tipLab->setAlignment(Qt::AlignCenter);
    m_tipLab->setStyleSheet(QStringLiteral("QLabel { background: white; color: black; border: 1px solid #CCCCCC; }"));
    m_tipLab->hide();

    m_collectionView->installEventFilter(this);

    Anchors::make(m_titleLab).top(this, 10).left(this, 20);
    Anchors::make(m_lineView).bottom(m_titleLab).right(m_titleLab, -4).size(30, 4);
    Anchors::make(m_collectionView).top(m_titleLab, 0, Anchors::Bottom).left(this, 20).right(this, -20).height(60);

    // A quarter of a second later the help label moves onto the owner's view
    // so that it can lie above everything there; without an owner by then,
    // no help is ever shown.
    Queue::after(250, this, [this] {
        if (QWidget* host = parentWidget()) {
            m_tipLab->setParent(host);
            m_tipLab->hide();
        }
    });
}

QSize HomeMainItemView::cellSize() const
{
    return type == 0 ? QSize(240, 55) : QSize(165, 45);
}

void HomeMainItemView::reloadData()
{
    // The click handlers hold positions, so a changed dataArr needs a reload before they match it
    // again.
    qDeleteAll(m_cells);
    m_cells.clear();
    for (int i = 0; i < dataArr.size(); ++i) {
        auto* cell = new HomeItemCell(m_collectionView);
        const bool help = type == 0 && !helpText(i).isEmpty();
        cell->configure(dataArr.at(i), help, i);
        ClickRecognizer::attach(cell, [this, i](ClickRecognizer&) { select(i); });
        if (help)
            cell->yiwenImg()->installEventFilter(this);
        // Qt leaves a child hidden when it is added to a parent already on screen.
        cell->show();
        m_cells.append(cell);
    }
    layoutCells();
}

void HomeMainItemView::layoutCells()
{
    if (m_cells.isEmpty())
        return;
    const QSize cell = cellSize();
    const int width = m_collectionView->width();
    // A container 1000 wide takes four cells of 240 with gaps of 13: (1000 - 960) / 3, rounded
    // down. Cell 5 is then in row 1, column 1, at x 253, y 85. A narrower container still gets one
    // cell per row, and a single column has no gap, which avoids dividing by zero.
    const int perRow = qMax(1, width / cell.width());
    const int gap = perRow > 1 ? (width - perRow * cell.width()) / (perRow - 1) : 0;
    for (int i = 0; i < m_cells.size(); ++i) {
        const int row = i / perRow;
        const int col = i % perRow;
        m_cells[i]->setGeometry(
            col * (cell.width() + gap), 15 + row * (cell.height() + 15), cell.width(), cell.height());
    }
}

void HomeMainItemView::select(int index)
{
    if (didSelectItem)
        didSelectItem(index);
}

void HomeMainItemView::showHelpTip(bool inside, int index, HomeItemCell* cell)
{
    // The label never left this view: no help is shown.
    if (m_tipLab->parentWidget() == this)
        return;
    m_tipLab->setVisible(inside);
    m_tipLab->setAlignment(Qt::AlignCenter);
    if (!inside || !cell)
        return;
    const HelpPlacement place = helpPlacement(index);
    QWidget* host = m_tipLab->parentWidget();
    QWidget* icon = cell->yiwenImg();
    // The label is a child of the host, so its place is worked out there; mapTo() needs the host
    // to be an ancestor of the icon.
    const QPoint iconTopLeft = icon->mapTo(host, QPoint(0, 0));
    // With the icon at x 500, offset 150 makes the box span 350 to 650, and offset 30 makes it
    // span 230 to 530.
    const int right = iconTopLeft.x() + place.offset;
    const int top = iconTopLeft.y() + icon->height() + 5;
    m_tipLab->setText(helpText(index));
    // The box grows to its text: CJK lines are taller than a fixed height allows.
    m_tipLab->setGeometry(right - 300, top, 300, std::max(place.height, m_tipLab->heightForWidth(300)));
    m_tipLab->raise();
}

bool HomeMainItemView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_collectionView && event->type() == QEvent::Resize) {
        layoutCells();
        // False lets the event go on to the container itself.
        return false;
    }
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        for (HomeItemCell* cell : std::as_const(m_cells)) {
            if (cell->yiwenImg() == watched && cell->type()) {
                showHelpTip(event->type() == QEvent::Enter, cell->index(), cell);
                break;
            }
        }
    }
    return false;
}
