#pragma once

#include "kit/OverlayView.h"

class ImageView;
class QLabel;
class QScrollArea;

// The usage guide of screen translation: a dimmed backdrop over the page
// with a white 600 x 300 card holding the title "使用教程" and the scrolling
// picture "use_img" (600 x 360). The backdrop and the close icon close it;
// clicks on the card do nothing.
class ScreenTranslateUsrView : public OverlayView {
    Q_OBJECT
public:
    explicit ScreenTranslateUsrView(QWidget* parent = nullptr);

    QLabel* tip1Lab() const { return m_tip1Lab; }
    ImageView* useImg() const { return m_useImg; }
    QScrollArea* scrollView() const { return m_scrollView; }
    QWidget* contentView() const { return m_contentView; }
    ImageView* closeImg() const { return m_closeImg; }
    QWidget* sharedView() const { return m_sharedView; }
    QWidget* bgView() const { return m_bgView; }

    void didTap1();
    void bgTap() { }

private:
    QWidget* m_sharedView;
    QWidget* m_bgView;
    ImageView* m_closeImg;
    QLabel* m_tip1Lab;
    QScrollArea* m_scrollView;
    QWidget* m_contentView;
    ImageView* m_useImg;
};
