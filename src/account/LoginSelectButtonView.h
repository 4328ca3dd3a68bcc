#pragma once

#include "account/ImageCaptionView.h"

// The "自动登录" box: a 15 x 15 image followed by its caption. It keeps no
// ticked flag; its owner swaps the image.
class LoginSelectButtonView : public ImageCaptionView {
    Q_OBJECT
public:
    explicit LoginSelectButtonView(QWidget* parent = nullptr);
};
