/*
 * Shows the bundled privacy policy through the shared document view.
 */
#pragma once

#include "app/WebViewVC.h"

// The privacy policy.
class Web1ViewVC : public DocumentViewVC {
    Q_OBJECT
public:
    explicit Web1ViewVC(QWidget* parent = nullptr);
};
