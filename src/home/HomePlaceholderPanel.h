#pragma once

#include "home/HomeCardView.h"

// Stands in for a panel or card of a tool whose own view is not built yet:
// the card frame titled with the tool's name; its close controls remove it.
class HomePlaceholderPanel : public HomeCardView {
    Q_OBJECT
public:
    explicit HomePlaceholderPanel(const QString& title, QWidget* parent = nullptr);
};
