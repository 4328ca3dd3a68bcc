#pragma once

#include "kit/OverlayView.h"

class Desktop;
class HomeLayerView;
class ImageView;

// One picture enlarged (700 x 500) over a dimmed area. The dimmed area and
// the close icon close it; a click on the picture saves it as PNG through a
// save panel, confirmed by "导出成功" once the file is written.
class LookPictrueAlertView : public OverlayView {
    Q_OBJECT
public:
    explicit LookPictrueAlertView(Desktop& desktop, QWidget* parent = nullptr);

    HomeLayerView* sharedView() const { return m_sharedView; }
    ImageView* iconImg() const { return m_iconImg; }
    ImageView* closeImg() const { return m_closeImg; }

    void didTap1(); // close
    void didTap2(); // save

private:
    Desktop& m_desktop;
    HomeLayerView* m_sharedView;
    ImageView* m_iconImg;
    ImageView* m_closeImg;
};
