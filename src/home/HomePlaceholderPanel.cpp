/*
 * Puts the shared card frame in place of a panel that cannot be built; make() asks the entry's
 * factory first and returns a parentless card when that yields null.
 */
#include "home/HomePlaceholderPanel.h"

HomePlaceholderPanel::HomePlaceholderPanel(const QString& title, QWidget* parent)
    : HomeCardView(title, QStringLiteral("tip_bg"), parent)
{
    setObjectName(title);
}

QWidget* HomePlaceholderPanel::make(
    const ScreenTable::PanelFactory& factory, ViewController* home, const QString& title)
{
    if (factory)
        if (QWidget* view = factory(home))
            return view;
    return new HomePlaceholderPanel(title);
}
