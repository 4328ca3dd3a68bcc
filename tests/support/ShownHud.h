#pragma once

#include "kit/ProgressHUD.h"

#include <QApplication>
#include <QString>
#include <QWidget>

// The HUDs as the user sees them: each window has its own, and a test that
// does not care which window a notice lies on asks for the one on screen.
namespace ShownHud {

// The HUD showing on a window, else none.
inline ProgressHUD* find()
{
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* hud = qobject_cast<ProgressHUD*>(widget);
        if (hud && hud->isShowing())
            return hud;
    }
    return nullptr;
}

inline bool showing()
{
    return find() != nullptr;
}

// The text of the HUD on screen, "" when none shows.
inline QString text()
{
    ProgressHUD* hud = find();
    return hud ? hud->status() : QString();
}

// The view the HUD on screen lies over, none when none shows.
inline QWidget* over()
{
    ProgressHUD* hud = find();
    return hud ? hud->parentWidget() : nullptr;
}

// Hides every HUD on screen at once.
inline void hideAll()
{
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* hud = qobject_cast<ProgressHUD*>(widget);
        if (hud && hud->isShowing())
            hud->hide(false);
    }
}

}
