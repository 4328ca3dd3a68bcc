#pragma once

#include "kit/UsageGuideView.h"

// The usage guide of the document panel: a 600 x 500 card holding the tall
// picture "wd_user", scaled to the width it is shown at. The first showing opens on the upper part of the
// picture; later showings keep the place the user scrolled to.
class DocTranslateUsrView : public UsageGuideView {
    Q_OBJECT
public:
    explicit DocTranslateUsrView(QWidget* parent = nullptr);

    void bgTap() override; // a click on the card: nothing but a log line

    // Size of the guide picture and the point (from its bottom-left corner)
    // the first showing scrolls to.
    static constexpr int kPictureHeight = 1000;
    static constexpr int kOpenAtY = 550;
};
