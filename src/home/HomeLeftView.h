#pragma once

#include "home/HomePage.h"
#include "kit/HomeLayerView.h"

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

    HomeLeftCustomView* toolBtn() const { return item(pageIndex(HomePage::tools)); }
    HomeLeftCustomView* myBtn() const { return item(pageIndex(HomePage::me)); }
    HomeLeftCustomView* historyBtn() const { return item(pageIndex(HomePage::history)); }
    HomeLeftCustomView* settingBtn() const { return item(pageIndex(HomePage::settings)); }
    HomeLeftCustomView* versionBtn() const { return item(pageIndex(HomePage::version)); }
    HomeLeftCustomView* inviteBtn() const { return item(pageIndex(HomePage::invite)); }
    HomeLeftCustomView* loingouBtn() const { return item(pageIndex(HomePage::signOut)); }
    HomeLeftCustomView* zhuxiaoBtn() const { return item(pageIndex(HomePage::deleteAccount)); }
    HomeLeftCustomView* activewBtn() const { return item(pageIndex(HomePage::activities)); }

    // Icon names of an index: normal and selected ("" when it has none).
    static QString iconName(int index, bool selected);

private:
    HomeLeftCustomView* makeItem(int index, const QString& title, bool placed);
    void report(int index);

    QMap<int, HomeLeftCustomView*> m_items;
};
