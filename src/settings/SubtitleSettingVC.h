#pragma once

#include "platform/ui/ViewController.h"

class Defaults;
class PXGlobalOptionManager;
class QLabel;
class QScrollArea;
class SubtitleBgSettingView;
class SubtitleFontSettingView;
class SubtitleLineSettingView;
class SubtitleShowSettingView;
class SubtitleTextColorSettingView;

// The settings page "字幕设置": six pickers under the title, stacked from
// top to bottom (font size, display, lines, background, original colour,
// translation colour). Each picker is built and seeded once, when the page
// loads; seeding writes the seeded values back through the options object.
// When the page is shorter than its pickers, it scrolls.
class SubtitleSettingVC : public ViewController {
    Q_OBJECT
public:
    SubtitleSettingVC(PXGlobalOptionManager& options, Defaults& defaults, QWidget* parent = nullptr);

    QLabel* tipLab();
    SubtitleFontSettingView* fontView();
    SubtitleShowSettingView* showView();
    SubtitleLineSettingView* lineView();
    SubtitleBgSettingView* bgView();
    SubtitleTextColorSettingView* oldView();
    SubtitleTextColorSettingView* newView();

    QScrollArea* scrollArea() const { return m_scrollArea; }

protected:
    void viewDidLoad() override;

private:
    QWidget* content();

    PXGlobalOptionManager& m_options;
    Defaults& m_defaults;
    QScrollArea* m_scrollArea = nullptr;
    QWidget* m_content = nullptr;
    QLabel* m_tipLab = nullptr;
    SubtitleFontSettingView* m_fontView = nullptr;
    SubtitleShowSettingView* m_showView = nullptr;
    SubtitleLineSettingView* m_lineView = nullptr;
    SubtitleBgSettingView* m_bgView = nullptr;
    SubtitleTextColorSettingView* m_oldView = nullptr;
    SubtitleTextColorSettingView* m_newView = nullptr;
};
