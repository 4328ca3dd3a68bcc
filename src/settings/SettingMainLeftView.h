#pragma once

#include "settings/SwallowingView.h"

#include <functional>

class SettingMainCustomView;

// The settings window's menu: "声音设置", "字幕设置", "字幕导出", "翻译设置".
// A click on an item reports its index through didSelectItem; the menu
// changes its highlight only when its owner sets selectIndex.
class SettingMainLeftView : public SwallowingView {
    Q_OBJECT
public:
    enum Item { Voice = 0, Subtitle = 1, Export = 2, Node = 3 };

    explicit SettingMainLeftView(QWidget* parent = nullptr);

    std::function<void(int)> didSelectItem;

    int selectIndex() const { return m_selectIndex; }
    // Redraws all four items: the item of the index highlighted.
    void setSelectIndex(int index);

    SettingMainCustomView* viceoBtn() const { return m_items[Voice]; }
    SettingMainCustomView* subtitleBtn() const { return m_items[Subtitle]; }
    SettingMainCustomView* historyBtn() const { return m_items[Export]; }
    SettingMainCustomView* settingBtn() const { return m_items[Node]; }
    SettingMainCustomView* item(int index) const { return index >= 0 && index < 4 ? m_items[index] : nullptr; }
    // Icon name of an item: its base name and "_s" (highlighted) or "_n".
    static QString iconName(int index, bool highlighted);

    void didTap() { report(Voice); }
    void didTap1() { report(Subtitle); }
    void didTap2() { report(Export); }
    void didTap3() { report(Node); }

private:
    void report(int index);
    void redraw();

    int m_selectIndex = 0;
    SettingMainCustomView* m_items[4] = {};
};
