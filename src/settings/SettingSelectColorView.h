#pragma once

#include "settings/SwallowingView.h"

class ImageView;

// A selectable colour swatch: a 32 x 20 swatch at the left edge, centred
// vertically, and a 15 x 15 check mark in the bottom-right corner shown
// while selected. The owner colours the swatch; selection changes only the
// check mark.
class SettingSelectColorView : public SwallowingView {
    Q_OBJECT
public:
    explicit SettingSelectColorView(QWidget* parent = nullptr);

    bool isSelect() const { return m_isSelect; }
    void setIsSelect(bool selected);

    QWidget* colorV() const { return m_colorV; }
    ImageView* iconImg() const { return m_iconImg; }

private:
    bool m_isSelect = false;
    QWidget* m_colorV;
    ImageView* m_iconImg;
};
