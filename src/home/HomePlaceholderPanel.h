#pragma once

#include "app/ScreenTable.h"
#include "home/HomeCardView.h"

// Stands in for a panel or card of a tool whose own view is not built yet:
// the card frame titled with the tool's name; its close controls remove it.
class HomePlaceholderPanel : public HomeCardView {
    Q_OBJECT
public:
    explicit HomePlaceholderPanel(const QString& title, QWidget* parent = nullptr);

    // The panel of a screen-table entry for the home screen, or this
    // placeholder titled with the tool's name when the entry is empty or
    // makes nothing.
    static QWidget* make(const ScreenTable::PanelFactory& factory, ViewController* home, const QString& title);
};
