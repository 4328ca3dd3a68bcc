/*
 * Applies three button looks to widgets the caller has made, setting appearance only; clicks are
 * left to the caller.
 */
#include "kit/DocStyle.h"

#include "kit/CustomButton.h"
#include "kit/HomeCustomView.h"
#include "kit/Palette.h"
#include "kit/Style.h"
#include "kit/ViewExtensions.h"

#include <QLabel>

namespace DocStyle {

// No background is set, so a fill given earlier stays; the border and title share the accent
// colour.
void outlineButton(CustomButton* button, const QString& title, int pixelSize, qreal radius)
{
    ViewExt::setCornerRadiusEx(button, radius);
    ViewExt::setBorderWidth(button, 1);
    ViewExt::setBorderColor(button, accentColor());
    button->setTitle(title, systemFont(pixelSize), accentColor());
    button->iconImg()->hide();
}

void filledButton(CustomButton* button, const QString& title, int pixelSize, qreal radius)
{
    button->styleFilled(accentColor(), radius, title, systemFont(pixelSize), Qt::white);
}

// The title is written straight to the view's label, as HomeCustomView has no setter for it.
void textButton(HomeCustomView* view, const QString& title, const QColor& titleColor, const QColor& background,
    qreal radius, int pixelSize)
{
    view->titleLab()->setText(title);
    view->titleLab()->setFont(systemFont(pixelSize));
    Style::setTextColor(view->titleLab(), titleColor);
    view->setLayerColor(background);
    view->setCornerRadius(radius);
}
}
