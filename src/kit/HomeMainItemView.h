#pragma once

#include "kit/HomeItemStyle.h"
#include "kit/HomeLayerView.h"

#include <QList>
#include <QPointer>
#include <functional>

class HomeItemCell;
class QLabel;

// A titled grid of catalogue items. Type 0 is the common-tools grid (cells
// 240 x 55, help icons on items 0-6); any other type is a plain grid (cells
// 165 x 45). A click reports the item's index. The owner sets the title,
// type, the collection view's constraints and the items, then reloads.
class HomeMainItemView : public HomeLayerView {
    Q_OBJECT
public:
    explicit HomeMainItemView(QWidget* parent = nullptr);

    QList<HomeItemStyle> dataArr;
    int type = 0;
    std::function<void(int)> didSelectItem;

    QWidget* lineView() const { return m_lineView; }
    QLabel* titleLab() const { return m_titleLab; }
    QLabel* tipLab() const { return m_tipLab; }
    QWidget* collectionView() const { return m_collectionView; }

    // Rebuilds the cells from dataArr.
    void reloadData();
    QList<HomeItemCell*> cells() const { return m_cells; }
    QSize cellSize() const;

    // The seven help texts of the common tools.
    static QString helpText(int index);

    // Shows (inside) or hides the help label under the cell's help icon.
    void showHelpTip(bool inside, int index, HomeItemCell* cell);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutCells();
    void select(int index);

    HomeLayerView* m_lineView;
    QLabel* m_titleLab;
    QLabel* m_tipLab;
    QWidget* m_collectionView;
    QList<HomeItemCell*> m_cells;
};
