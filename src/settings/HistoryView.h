#pragma once

#include "kit/HomeCardFrame.h"

class Defaults;
class Desktop;
class RecordingTool;
class SavedSessionActions;
class SubtitleExportView;

// The "历史记录" pop-up of the personal centre: the saved-session list on a
// card over a dimmed area. It reloads when created, after a deletion and
// whenever its owner calls reloadHistory (not when shown); a click on the
// close image or on the dimmed area removes it.
class HistoryView : public HomeCardFrame {
    Q_OBJECT
public:
    HistoryView(Desktop& desktop, RecordingTool& recordings, Defaults& defaults, QWidget* parent = nullptr);

    static QString textExportMessage() { return QStringLiteral("导出成功，地址已复制，粘贴即可查看"); }

    SubtitleExportView* contentView() const { return m_contentView; }
    SavedSessionActions* actions() const { return m_actions; }

    void reloadHistory();
    void didTap1(); // close
    void bgTap(); // the card: nothing

private:
    Desktop& m_desktop;
    // The settings file the user's stored sessions are listed in.
    Defaults& m_defaults;
    SubtitleExportView* m_contentView;
    SavedSessionActions* m_actions;
};
