#pragma once

#include "settings/SwallowingView.h"

#include <QList>

class QLabel;
class SettingSelectBtnView;
class SettingSelectColorView;

// The family of subtitle style pickers: a title over one row of choices,
// the choice at selectIndex marked. A click on choice n sets selectIndex to
// n and runs applySelection, which marks the choices and (in most members)
// writes the choice's value into the options object, whose handler saves
// the settings record and tells the subtitle window.
class SubtitlePickerView : public SwallowingView {
    Q_OBJECT
public:
    int selectIndex() const { return m_selectIndex; }
    void setSelectIndex(int index) { m_selectIndex = index; }

    QLabel* tipLab() const { return m_tipLab; }
    int choiceCount() const { return int(m_choices.size()); }
    QWidget* choice(int index) const { return m_choices.value(index); }

    // Marks the choice of selectIndex and writes its value.
    virtual void applySelection() = 0;
    // A click on the choice with this index.
    virtual void didTap(int index);

protected:
    SubtitlePickerView(const QString& title, QWidget* parent);

    // A titled choice: black title, check image "settinggou", corner radius 10.
    SettingSelectBtnView* addTextChoice(const QString& title);
    // A colour swatch: swatch colour with corner radius 5, check image
    // "colorgou", its check shown only on the first swatch at first.
    SettingSelectColorView* addSwatch(const QString& hex);
    // Lays the choices out in one row: the first one 40 from the left edge
    // and topGap below the title, each next one gap to the right of the one
    // before and centred on the first, all of the same size.
    void layoutRow(int width, int height, int gap, int topGap);
    // isSelect = (i == selectIndex) for every choice.
    void markSelection();

private:
    int m_selectIndex = 0;
    QLabel* m_tipLab;
    QList<QWidget*> m_choices;
};
