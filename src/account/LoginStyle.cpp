#include "account/LoginStyle.h"

#include "account/LayerView.h"
#include "account/LoginSecureFieldView.h"
#include "account/LoginTextFieldView.h"
#include "kit/Palette.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVariant>

namespace LoginStyle {

QFont font(int pixelSize)
{
    return systemFont(pixelSize);
}

QColor hintColor() { return rgbColor(239, 180, 75); }
QColor greenColor() { return rgbColor(121, 213, 140); }
QColor accentColor() { return rgbColor(15, 227, 189); }
QColor lineColor() { return colorF0F0F0(); }

QLabel* label(const QString& text, int pixelSize, const QColor& color, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setFont(font(pixelSize));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    l->setAutoFillBackground(false);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    return l;
}

LayerView* card(QWidget* parent, qreal radius)
{
    auto* v = new LayerView(parent);
    v->setBackgroundColor(Qt::white);
    v->setCornerRadius(radius);
    return v;
}

LayerView* line(QWidget* parent)
{
    auto* v = new LayerView(parent);
    v->setBackgroundColor(lineColor());
    return v;
}

QPushButton* pillButton(const QString& title, const QColor& background, int tagValue, QWidget* parent)
{
    auto* b = new QPushButton(title, parent);
    b->setFlat(true);
    b->setFont(font(15));
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 20px; color: white; background-color: rgba(%1, %2, %3, %4); }")
                         .arg(background.red())
                         .arg(background.green())
                         .arg(background.blue())
                         .arg(background.alpha()));
    setTag(b, tagValue);
    return b;
}

QPushButton* codeButton(const QString& title, int tagValue, QWidget* parent, int pixelSize)
{
    auto* b = new QPushButton(title, parent);
    b->setFont(font(pixelSize));
    b->setStyleSheet(QStringLiteral(
        "QPushButton { border: 1px solid #D0D0D0; border-radius: 5px; background-color: #F7F7F7; color: #333333; padding: 0px; }"
        "QPushButton:disabled { color: #AAAAAA; }"));
    setTag(b, tagValue);
    return b;
}

LoginTextFieldView* textField(const QString& placeholder, QWidget* parent)
{
    auto* f = new LoginTextFieldView(parent);
    f->textFiled()->setPlaceholderText(placeholder);
    f->textFiled()->setFont(systemFont16());
    return f;
}

LoginSecureFieldView* secureField(const QString& placeholder, QWidget* parent)
{
    auto* f = new LoginSecureFieldView(parent);
    f->textFiled()->setPlaceholderText(placeholder);
    f->textFiled()->setFont(systemFont16());
    return f;
}

void setTag(QWidget* view, int tagValue)
{
    view->setProperty("tag", tagValue);
}

int tag(const QWidget* view)
{
    return view ? view->property("tag").toInt() : 0;
}

}
