#pragma once

#include "kit/OverlayView.h"

class ImageView;
class QLabel;
class SavedSessionActions;
class SubtitleExportView;

// The "历史记录" pop-up of the personal centre: the saved-session list on a
// card over a dimmed area. It reloads when created, after a deletion and
// whenever its owner calls reloadHistory (not when shown); a click on the
// close image or on the dimmed area removes it.
class HistoryView : public OverlayView {
    Q_OBJECT
public:
    explicit HistoryView(QWidget* parent = nullptr);

    static QString textExportMessage() { return QStringLiteral("导出成功，地址已复制，粘贴即可查看"); }

    QLabel* tip1Lab() const { return m_tip1Lab; }
    ImageView* bgImg() const { return m_bgImg; }
    ImageView* closeImg() const { return m_closeImg; }
    QWidget* sharedView() const { return m_sharedView; }
    QWidget* bgView() const { return m_bgView; }
    SubtitleExportView* contentView() const { return m_contentView; }
    SavedSessionActions* actions() const { return m_actions; }

    void reloadHistory();
    void didTap1(); // close
    void bgTap(); // the card: nothing

private:
    QWidget* m_sharedView;
    QWidget* m_bgView;
    ImageView* m_bgImg;
    ImageView* m_closeImg;
    QLabel* m_tip1Lab;
    SubtitleExportView* m_contentView;
    SavedSessionActions* m_actions;
};
