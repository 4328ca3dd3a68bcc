#include "home/HomePlaceholderPanel.h"

HomePlaceholderPanel::HomePlaceholderPanel(const QString& title, QWidget* parent)
    : HomeCardView(title, QStringLiteral("tip_bg"), parent)
{
    setObjectName(title);
}
