#pragma once

#include "kit/UsageGuideView.h"

// The usage guide of screen translation: a 600 x 300 card holding the
// picture "use_img" (600 x 360) with its scroll bar always shown, opening
// at the top of the picture.
class ScreenTranslateUsrView : public UsageGuideView {
    Q_OBJECT
public:
    explicit ScreenTranslateUsrView(QWidget* parent = nullptr);
};
