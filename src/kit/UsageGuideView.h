#pragma once

#include "kit/OverlayView.h"
#include "kit/PaintedLayerView.h"

#include <QString>
#include <optional>

class ImageView;
class QLabel;
class QScrollArea;

// A usage guide laid over a page: a dimmed backdrop and a white card, 600
// points wide, titled "使用教程", holding a tall picture 600 points wide in
// a vertical scroll area with a slim scroll bar. The backdrop and the close icon close it; the card
// keeps its clicks. The picture is put in place shortly after the guide is
// made (or when it is first shown), so that making one costs little.
class UsageGuideView : public OverlayView {
    Q_OBJECT
public:
    struct Guide {
        QString picture; // image name
        int pictureHeight = 0;
        int cardHeight = 0;
        Qt::ScrollBarPolicy verticalBar = Qt::ScrollBarAsNeeded;
        // The first showing scrolls so that this point, measured up from the
        // picture's bottom, is at the bottom of the visible area; none: the
        // picture opens at its top. Later showings keep the user's place.
        std::optional<int> openAtY;
        // The picture is scaled to the visible width (keeping its shape), so
        // nothing of it lies under the scroll bar or past the area's edge.
        bool fitWidth = false;
    };

    explicit UsageGuideView(const Guide& guide, QWidget* parent = nullptr);
    ~UsageGuideView() override;

    QLabel* tip1Lab() const { return m_tip1Lab; }
    ImageView* useImg() const { return m_useImg; }
    QScrollArea* scrollView() const { return m_scrollView; }
    QWidget* contentView() const { return m_contentView; }
    ImageView* closeImg() const { return m_closeImg; }
    PaintedLayerView* sharedView() const { return m_sharedView; }
    PaintedLayerView* bgView() const { return m_bgView; }

    void didTap1(); // closes the guide
    virtual void bgTap() { } // a click on the card

    // The picture's size as shown, and how much it is scaled.
    QSize pictureSize() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showGuideImage();
    void fitPicture();

    Guide m_guide;
    PaintedLayerView* m_sharedView;
    PaintedLayerView* m_bgView;
    ImageView* m_closeImg;
    QLabel* m_tip1Lab;
    QScrollArea* m_scrollView;
    QWidget* m_contentView;
    ImageView* m_useImg;
    bool m_placed = false;
};
