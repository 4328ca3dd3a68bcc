#pragma once

#include "home/HomeBannerCell.h"

#include <QList>
#include <QPixmap>
#include <QStringList>
#include <QWidget>
#include <functional>

class QScrollBar;

// The banner strip of the tools page: the banner list repeated in 100
// sections, items 240 x 160 side by side (one HomeBannerCell per banner),
// a horizontal scroller. Only the visible items are painted. A click reports the banner's index within its
// section.
class HomeBannerCarousel : public QWidget {
    Q_OBJECT
public:
    static constexpr int sectionCount = 100;
    static constexpr int itemWidth = 240;
    static constexpr int itemHeight = 160;
    static constexpr int itemSpacing = 10;
    static constexpr int sectionRightInset = 10;

    explicit HomeBannerCarousel(QWidget* parent = nullptr);

    std::function<void(int)> didSelectItem;

    void setItemCount(int count);
    // What the strip says while it has no banners (empty: nothing); an
    // empty cell fills it meanwhile.
    void setPlaceholderText(const QString& text);
    QString placeholderText() const { return m_placeholder; }
    int itemCount() const { return m_count; }
    void setPixmap(int index, const QPixmap& pixmap);
    // The cell of a banner (index within a section).
    const HomeBannerCell& cell(int index) const { return m_cells.at(index); }

    enum Align { AlignLeft, AlignRight };
    // Scrolls so that item 0 of the section lies at the chosen edge; with no
    // items nothing scrolls.
    void scrollToSection(int section, Align align);

    int offset() const;
    int contentWidth() const;
    int viewportWidth() const { return width(); }
    // Left edge of an item in content coordinates.
    int itemX(int section, int item) const;
    // The banner index under a point of the widget, or -1.
    int itemAt(const QPoint& pos) const;
    QScrollBar* scrollBar() const { return m_bar; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    int sectionWidth() const;
    void updateRange();

    QScrollBar* m_bar;
    int m_count = 0;
    QList<HomeBannerCell> m_cells;
    QString m_placeholder;
    int m_pressedItem = -1;
    int m_lastSection = -1;
    Align m_lastAlign = AlignLeft;
};
