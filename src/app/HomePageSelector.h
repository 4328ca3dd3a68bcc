#pragma once

// Implemented by the home screen: shows one of its pages (1 is the personal
// centre), as its navigation rail does. The global options object reaches
// the home screen through this interface when the main window shows it.
class HomePageSelector {
public:
    virtual ~HomePageSelector() = default;
    virtual void selectHomePage(int index) = 0;
};
