#pragma once

#include <QList>
#include <QRect>

// Implemented by the home screen: shows one of its pages (1 is the personal
// centre), as its navigation rail does. The global options object reaches
// the home screen through this interface when the main window shows it.
class HomePageSelector {
public:
    virtual ~HomePageSelector() = default;
    virtual void selectHomePage(int index) = 0;
    // The global rectangles of the controls on show that another of the
    // program's windows must not cover (sign out, delete the account).
    virtual QList<QRect> controlsKeptClear() const { return {}; }
};
