#include "home/HomeVC.h"

#include "platform/Anchors.h"

#include <QLabel>

HomeVC::HomeVC(QWidget* parent)
    : ViewController(parent)
{
    setPreferredContentSize(QSize(900, 600));
    auto* title = new QLabel(QStringLiteral("首页"), this);
    QFont font;
    font.setPixelSize(24);
    title->setFont(font);
    Anchors::make(title).center(this);
}
