#include "home/HomePlaceholderPage.h"

#include "home/HomeStyle.h"
#include "platform/ui/Anchors.h"

#include <QPainter>

HomePlaceholderPage::HomePlaceholderPage(const QString& title, QWidget* parent)
    : ViewController(parent)
    , m_title(title)
{
    setObjectName(title);
    setPreferredContentSize(QSize(800, 550));
    auto* label = HomeStyle::label(title, 20, HomeStyle::text333(), this, Qt::AlignCenter);
    Anchors::make(label).center(this);
}

ViewController* HomePlaceholderPage::make(const ScreenTable::ScreenFactory& factory, const QString& title)
{
    if (factory)
        if (ViewController* vc = factory())
            return vc;
    return new HomePlaceholderPage(title);
}

void HomePlaceholderPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), HomeStyle::pageBackground());
}
