/*
 * Stacks a wrapping title over a wrapping time, with a thin line along the bottom edge.
 * layoutLabels and heightForWidth use the same sums and must be changed together, or the text no
 * longer fits the row.
 */
#include "settings/standalone/HistoryListCell.h"

#include "kit/Palette.h"
#include "kit/Style.h"
#include "kit/ViewExtensions.h"

#include <QLabel>

namespace {
constexpr int inset = 15;
constexpr int gap = 5;
}

HistoryListCell::HistoryListCell(QWidget* parent)
    : SwallowingView(parent)
    , m_timeLab(Style::wrappingLabel(systemFont14(), Qt::black, this))
    , m_titleLab(Style::wrappingLabel(systemFont14(), Qt::black, this))
    , m_lineView(new QWidget(this))
{
    setObjectName(reuseIdentifier());
    ViewExt::setLayerBackgroundColor(m_lineView, colorF9F9F9());
}

void HistoryListCell::resizeEvent(QResizeEvent*)
{
    layoutLabels();
}

void HistoryListCell::layoutLabels()
{
    // Placed by hand: the labels wrap to the row's width and the row is as
    // tall as both of them.
    const int textWidth = std::max(1, width() - 2 * inset);
    const int titleHeight = m_titleLab->heightForWidth(textWidth);
    m_titleLab->setGeometry(inset, inset, textWidth, titleHeight);
    // With a title 34 high the time starts at 15 + 34 + 5 = 54.
    m_timeLab->setGeometry(inset, inset + titleHeight + gap, textWidth, m_timeLab->heightForWidth(textWidth));
    m_lineView->setGeometry(inset, height() - 1, std::max(0, width() - 2 * inset), 1);
}

void HistoryListCell::setModel(const PXHistoryListModel& model)
{
    m_model = model;
    m_titleLab->setText(model.rowTitle(int(model.index)));
    m_timeLab->setText(model.time);
    // New text can wrap differently without the row being resized, so resizeEvent alone would not
    // place it.
    layoutLabels();
    // Tells a parent layout that the wanted height may have changed.
    updateGeometry();
}

int HistoryListCell::heightForWidth(int width) const
{
    // The lower bound of 1 matters for narrow rows: a width of 20 would otherwise give 20 - 30 =
    // -10.
    const int textWidth = std::max(1, width - 2 * inset);
    return inset + m_titleLab->heightForWidth(textWidth) + gap + m_timeLab->heightForWidth(textWidth) + inset;
}
