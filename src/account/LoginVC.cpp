#include "account/LoginVC.h"

#include "platform/Anchors.h"

#include <QLabel>

LoginVC::LoginVC(QWidget* parent)
    : ViewController(parent)
{
    setPreferredContentSize(QSize(800, 550));
    auto* title = new QLabel(QStringLiteral("登录"), this);
    QFont font;
    font.setPixelSize(24);
    title->setFont(font);
    Anchors::make(title).center(this);
}
