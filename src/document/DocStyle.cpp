/*
 * Applies the tools' shared look to labels, buttons and text views that the caller already owns or
 * parents. The button builders take their colour from accent(), so a change there reaches both
 * outlined and filled buttons. Each builder sets text, font and colours together, so calling one
 * again replaces the earlier look.
 */
#include "document/DocStyle.h"

#include "home/HomeCustomView.h"
#include "home/HomeStyle.h"
#include "kit/CustomButton.h"
#include "kit/ViewExtensions.h"

#include <QLabel>

namespace DocStyle {

QLabel* label(const QString& text, int pixelSize, const QColor& color, QWidget* parent, Qt::Alignment alignment)
{
    QLabel* lab = HomeStyle::label(text, pixelSize, color, parent, alignment);
    // Without text interaction the label offers no selection or link clicks of its own.
    lab->setTextInteractionFlags(Qt::NoTextInteraction);
    return lab;
}

void outlineButton(CustomButton* button, const QString& title, int pixelSize, qreal radius)
{
    ViewExt::setCornerRadiusEx(button, radius);
    ViewExt::setBorderWidth(button, 1);
    ViewExt::setBorderColor(button, accent());
    button->setTitle(title, HomeStyle::font(pixelSize), accent());
    // Only the title is to show, so the button's own icon is hidden.
    button->iconImg()->hide();
}

void filledButton(CustomButton* button, const QString& title, int pixelSize, qreal radius)
{
    button->styleFilled(accent(), radius, title, HomeStyle::font(pixelSize), Qt::white);
}

void textButton(HomeCustomView* view, const QString& title, const QColor& titleColor, const QColor& background,
    qreal radius, int pixelSize)
{
    view->titleLab()->setText(title);
    view->titleLab()->setFont(HomeStyle::font(pixelSize));
    HomeStyle::setTextColor(view->titleLab(), titleColor);
    view->setLayerColor(background);
    view->setCornerRadius(radius);
}
}
