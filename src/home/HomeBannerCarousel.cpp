/*
 * Lays the same banners out section after section on one long strip and shows a window of it. The
 * hidden scroll bar holds the position: scrollToSection and the wheel write it, its change signal
 * repaints, and painting and hit testing read it through offset(). setItemCount must come before
 * setPixmap, because it creates the cells that receive the pictures.
 */
#include "home/HomeBannerCarousel.h"

#include "kit/Palette.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace {
const int kBarHeight = 10;
}

HomeBannerCarousel::HomeBannerCarousel(QWidget* parent)
    : QWidget(parent)
    , m_bar(new QScrollBar(Qt::Horizontal, this))
{
    connect(m_bar, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    // The bar only keeps the scroll position: the arrows and the wheel move
    // the banners, and no scroll bar shows under them.
    m_bar->hide();
}

int HomeBannerCarousel::sectionWidth() const
{
    if (m_count <= 0)
        return 0;
    // Three banners give 3 * 240 + 2 * 10 + 10 = 750. The inset equals the spacing, so the gap
    // between two sections looks like any other gap.
    return m_count * itemWidth + (m_count - 1) * itemSpacing + sectionRightInset;
}

int HomeBannerCarousel::contentWidth() const
{
    return sectionCount * sectionWidth();
}

int HomeBannerCarousel::itemX(int section, int item) const
{
    return section * sectionWidth() + item * (itemWidth + itemSpacing);
}

int HomeBannerCarousel::offset() const
{
    return m_bar->value();
}

void HomeBannerCarousel::setItemCount(int count)
{
    m_count = qMax(0, count);
    // Fresh cells have no picture, so each banner needs a new setPixmap call even if the count
    // stays the same.
    m_cells = QList<HomeBannerCell>(m_count);
    updateRange();
    update();
}

void HomeBannerCarousel::setPixmap(int index, const QPixmap& pixmap)
{
    if (index < 0 || index >= m_cells.size())
        return;
    m_cells[index].setBannerImg(pixmap);
    update();
}

void HomeBannerCarousel::updateRange()
{
    // The range ends where the last content pixel meets the right edge: content 75000 wide in a
    // 700 wide widget scrolls from 0 to 74300.
    m_bar->setRange(0, qMax(0, contentWidth() - viewportWidth()));
    m_bar->setPageStep(qMax(1, viewportWidth()));
    m_bar->setSingleStep(40);
}

void HomeBannerCarousel::scrollToSection(int section, Align align)
{
    if (m_count <= 0 || section < 0 || section >= sectionCount)
        return;
    m_lastSection = section;
    m_lastAlign = align;
    const int x = itemX(section, 0);
    // AlignRight puts item 0's right edge at the widget's right edge. With three banners and width
    // 700, section 51 starts at 38250 and scrolls to 38250 + 240 - 700 = 37790.
    const int target = align == AlignLeft ? x : x + itemWidth - viewportWidth();
    m_bar->setValue(qBound(0, target, m_bar->maximum()));
}

int HomeBannerCarousel::itemAt(const QPoint& pos) const
{
    if (m_count <= 0 || pos.y() < 0 || pos.y() >= height() - kBarHeight)
        return -1;
    const int x = pos.x() + offset();
    const int section = x / sectionWidth();
    const int within = x - section * sectionWidth();
    const int item = within / (itemWidth + itemSpacing);
    // A point in a gap hits nothing: 245 into a section is item 0, but 245 is past its width of
    // 240.
    if (section >= sectionCount || item >= m_count || within - item * (itemWidth + itemSpacing) >= itemWidth)
        return -1;
    return item;
}

void HomeBannerCarousel::setPlaceholderText(const QString& text)
{
    m_placeholder = text;
    update();
}

void HomeBannerCarousel::paintEvent(QPaintEvent*)
{
    if (m_count <= 0) {
        // No banners (yet): one empty cell across the strip, saying why
        // once that is known.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF frame(0, 0, width(), height() - kBarHeight);
        HomeBannerCell().draw(painter, frame);
        if (m_placeholder.isEmpty())
            return;
        painter.setPen(color999999());
        painter.setFont(systemFont14());
        painter.drawText(frame, Qt::AlignCenter | Qt::TextWordWrap, m_placeholder);
        // Going on would divide by sectionWidth(), which is 0 without banners.
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const int h = height() - kBarHeight;
    const int left = offset();
    const int right = left + width();
    // Sections left of the window are skipped: offset 38250 with 750 wide sections starts at 51.
    const int first = qMax(0, left / sectionWidth());
    for (int section = first; section < sectionCount; ++section) {
        if (itemX(section, 0) > right)
            break;
        for (int item = 0; item < m_count; ++item) {
            const int x = itemX(section, item) - left;
            if (x + itemWidth < 0 || x > width())
                continue;
            m_cells.at(item).draw(painter, QRectF(x, 0, itemWidth, h));
        }
    }
}

void HomeBannerCarousel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_bar->setGeometry(0, height() - kBarHeight, width(), kBarHeight);
    // The range comes first, since scrollToSection clamps to the bar's maximum.
    updateRange();
    if (m_lastSection >= 0)
        scrollToSection(m_lastSection, m_lastAlign);
}

void HomeBannerCarousel::mousePressEvent(QMouseEvent* event)
{
    m_pressedItem = event->button() == Qt::LeftButton ? itemAt(event->position().toPoint()) : -1;
    event->accept();
}

void HomeBannerCarousel::mouseReleaseEvent(QMouseEvent* event)
{
    const int item = itemAt(event->position().toPoint());
    // Only the index within a section is compared, so press and release may lie on different
    // copies of one banner.
    const bool fire = event->button() == Qt::LeftButton && item >= 0 && item == m_pressedItem;
    m_pressedItem = -1;
    event->accept();
    if (fire && didSelectItem)
        didSelectItem(item);
}

void HomeBannerCarousel::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    // A horizontal delta wins over a vertical one. A delta of -120 moves the strip 120 pixels
    // forward.
    const int step = delta.x() != 0 ? delta.x() : delta.y();
    m_bar->setValue(m_bar->value() - step);
    event->accept();
}
