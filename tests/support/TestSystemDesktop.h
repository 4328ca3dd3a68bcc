#pragma once

#include "platform/ui/SystemDesktop.h"

#include <QStringList>

// The system's own browser and file panels (the tests drive the dialogs or
// catch the addresses); a quit or a notice is only kept.
class TestSystemDesktop : public SystemDesktop {
public:
    void quit() override { ++quits; }
    void showNotice(const QString& text, QWidget*) override { notices << text; }

    int quits = 0;
    QStringList notices;
};
