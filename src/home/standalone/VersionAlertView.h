// Not opened by the program: kept for the "no update" alert (the version page answers with a HUD); only tests use it.
#pragma once

#include "home/VersionAlertFrame.h"

// The alert that says no update exists; any click on it closes it.
class VersionAlertView : public VersionAlertFrame {
    Q_OBJECT
public:
    explicit VersionAlertView(QWidget* parent = nullptr);
    void didTap1();
};
