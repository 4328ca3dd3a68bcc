#pragma once

#include "platform/ui/ViewController.h"
#include "settings/SettingsServices.h"

#include <QPointer>

class Desktop;
class QLabel;
class SettingMainLeftView;
class SubtitleExportVC;
class SubtitleSettingVC;
class TranslateSettingVC;
class VoiceSettingVC;

// Content of the settings window: a header strip with the title "设置", the
// menu on the left and the chosen page right of it. The first page is shown
// at once; the first menu click creates and loads all four pages. The
// controller lives as long as the window, so the last chosen page is still
// shown when the window is opened again. Esc closes the window, whichever of
// its views has the keyboard focus, unless something in it takes Esc first
// (an open pop-up list, an overlay such as a session's detail).
class SettingMainVC : public ViewController {
    Q_OBJECT
public:
    SettingMainVC(Desktop& desktop, SettingsServices services, QWidget* parent = nullptr);

    int selectIndex() const { return m_selectIndex; }

    QWidget* bgView();
    QLabel* titleLab();
    SettingMainLeftView* leftView();
    VoiceSettingVC* voiceVC();
    SubtitleSettingVC* subtitleVC();
    SubtitleExportVC* subtitleExportVC();
    TranslateSettingVC* translateSettingVC();
    // The page of an index (created on first read); nullptr out of range.
    ViewController* page(int index);
    // Whether the page of an index exists yet (reading it would create it).
    bool hasPage(int index) const;
    // The page now in the page area.
    ViewController* shownPage() const;

    // A menu click on item N.
    void didSelectItem(int index);

protected:
    void viewDidLoad() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Desktop& m_desktop;
    void showPage(ViewController* page);
    void hidePage(ViewController* page);

    const SettingsServices m_services;
    int m_selectIndex = 0;
    QWidget* m_bgView = nullptr;
    QLabel* m_titleLab = nullptr;
    SettingMainLeftView* m_leftView = nullptr;
    VoiceSettingVC* m_voiceVC = nullptr;
    SubtitleSettingVC* m_subtitleVC = nullptr;
    SubtitleExportVC* m_subtitleExportVC = nullptr;
    TranslateSettingVC* m_translateSettingVC = nullptr;
    // The window whose key presses are watched for Esc.
    QPointer<QWidget> m_escapeWindow;
};
