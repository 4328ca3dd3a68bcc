#pragma once

#include "home/HomeLayerView.h"

#include <QMap>
#include <functional>

class HomeLeftCustomView;

// The navigation rail: page items on top, sign-out and account deletion at
// the bottom. A click reports the item's fixed index through didSelectItem;
// the owner writes selectIndex back and calls refreshSelection.
class HomeLeftView : public HomeLayerView {
    Q_OBJECT
public:
    explicit HomeLeftView(QWidget* parent = nullptr);

    std::function<void(int)> didSelectItem;
    int selectIndex = 0;

    void refreshSelection();

    // The item reporting the given index (2 is the history item, never placed).
    HomeLeftCustomView* item(int index) const { return m_items.value(index); }

    HomeLeftCustomView* toolBtn() const { return item(0); }
    HomeLeftCustomView* myBtn() const { return item(1); }
    HomeLeftCustomView* historyBtn() const { return item(2); }
    HomeLeftCustomView* settingBtn() const { return item(3); }
    HomeLeftCustomView* versionBtn() const { return item(5); }
    HomeLeftCustomView* inviteBtn() const { return item(6); }
    HomeLeftCustomView* loingouBtn() const { return item(7); }
    HomeLeftCustomView* zhuxiaoBtn() const { return item(8); }
    HomeLeftCustomView* activewBtn() const { return item(9); }

    // Icon names of an index: normal and selected ("" when it has none).
    static QString iconName(int index, bool selected);

private:
    HomeLeftCustomView* makeItem(int index, const QString& title, bool placed);
    void report(int index);

    QMap<int, HomeLeftCustomView*> m_items;
};
