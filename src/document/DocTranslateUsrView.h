#pragma once

#include "kit/OverlayView.h"

class HomeLayerView;
class ImageView;
class QLabel;
class QScrollArea;

// The usage guide of the document panel: a dimmed layer and a white
// 600 x 500 card titled "使用教程" holding the tall picture "wd_user" in a
// vertical scroll area. The dimmed area and the close icon close it; the
// card keeps its clicks. The first showing opens on the upper part of the
// picture; later showings keep the place the user scrolled to.
class DocTranslateUsrView : public OverlayView {
    Q_OBJECT
public:
    explicit DocTranslateUsrView(QWidget* parent = nullptr);

    QLabel* tip1Lab() const { return m_tip1Lab; }
    ImageView* useImg() const { return m_useImg; }
    QScrollArea* scrollView() const { return m_scrollView; }
    QWidget* contentView() const { return m_contentView; }
    ImageView* closeImg() const { return m_closeImg; }
    HomeLayerView* sharedView() const { return m_sharedView; }
    HomeLayerView* bgView() const { return m_bgView; }

    void didTap1(); // closes the guide
    void bgTap(); // a click on the card: nothing

    // Size of the guide picture and the point (from its bottom-left corner)
    // the first showing scrolls to.
    static constexpr int kPictureHeight = 1000;
    static constexpr int kOpenAtY = 550;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showGuideImage();

    HomeLayerView* m_sharedView;
    HomeLayerView* m_bgView;
    ImageView* m_closeImg;
    QLabel* m_tip1Lab;
    QScrollArea* m_scrollView;
    QWidget* m_contentView;
    ImageView* m_useImg;
    bool m_placed = false;
};
