#include "screen/SnipView.h"

#include "screen/ToolContainer.h"

SnipView::SnipView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void SnipView::showToolContainer()
{
    if (toolContainer)
        return;
    // The toolbar takes its own clicks, so it is not a mouse-transparent
    // child of this view: it sits on the panel, above this view.
    auto* bar = new ToolContainer(parentWidget() ? parentWidget() : this);
    bar->setGeometry(0, 0, 0, 0);
    bar->show();
    bar->raise();
    toolContainer = bar;
}
