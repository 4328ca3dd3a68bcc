#include "home/HomeCardView.h"

#include "home/HomeLayerView.h"
#include "kit/ClickRecognizer.h"
#include "kit/ImageView.h"

HomeCardView::HomeCardView(const QString& title, const QString& backgroundImage, QWidget* parent)
    : HomeCardFrame(title, backgroundImage, parent)
{
    ClickRecognizer::attach(sharedView(), [this](ClickRecognizer&) { didTap1(); });
    ClickRecognizer::attach(closeImg(), [this](ClickRecognizer&) { didTap1(); });
}

void HomeCardView::didTap1()
{
    removeFromSuperview();
}
