#pragma once

#include "kit/OverlayView.h"

#include <functional>

class QLabel;

// The export choice laid over the record detail: a small card "选择导出项目"
// with "仅文本" (reports 1) and "仅音频" (reports 2) over a dimmed backdrop;
// a click on the backdrop only closes the choice.
class SubtitleDetailAlertShareView : public OverlayView {
    Q_OBJECT
public:
    enum Choice { Text = 1, Audio = 2 };
    // Least room between the title and either side of the card.
    static constexpr int kTitleMargin = 14;

    explicit SubtitleDetailAlertShareView(QWidget* parent = nullptr);

    std::function<void(int)> didSelectItem;

    QWidget* shareView() const { return m_shareView; }
    QWidget* contentView() const { return m_contentView; }
    QLabel* titleLab() const { return m_titleLab; }
    QLabel* selectLab() const { return m_selectLab; }
    QLabel* select1Lab() const { return m_select1Lab; }

    void didTap(); // "仅文本"
    void didTap2(); // "仅音频"
    void didTap1(); // the backdrop: removes the choice
    void closeByEscape() override { didTap1(); }

private:
    void report(int code);

    QWidget* m_shareView;
    QWidget* m_contentView;
    QLabel* m_titleLab;
    QLabel* m_selectLab;
    QLabel* m_select1Lab;
};
