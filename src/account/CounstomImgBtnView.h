#pragma once

#include "account/ImageCaptionView.h"

// A tile with a 32 x 32 image above a 12-pixel caption, both centred.
class CounstomImgBtnView : public ImageCaptionView {
    Q_OBJECT
public:
    explicit CounstomImgBtnView(QWidget* parent = nullptr);
};
