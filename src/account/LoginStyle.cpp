/*
 * Builds the shared pieces of the account forms and lays out the code sign-in rows. The factories
 * create each widget under the given parent, which then owns it, and set only its look; position
 * and size come later from the caller or from layoutCodeRows(). Buttons also get an integer tag,
 * stored as a dynamic property, so that one click handler can tell several views apart.
 */
#include "account/LoginStyle.h"

#include "account/LoginSecureFieldView.h"
#include "kit/LayerView.h"
#include "kit/LoginTextFieldView.h"
#include "kit/Palette.h"
#include "platform/ui/Anchors.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QVariant>

namespace LoginStyle {

QColor hintColor()
{
    return rgbColor(239, 180, 75);
}
QColor greenColor()
{
    return rgbColor(121, 213, 140);
}

LayerView* card(QWidget* parent, qreal radius)
{
    auto* v = new LayerView(parent);
    v->setBackgroundColor(Qt::white);
    v->setCornerRadius(radius);
    return v;
}

// Sets the colour only; the 1-point height comes from the caller's anchors, as in
// layoutCodeRows().
LayerView* line(QWidget* parent)
{
    auto* v = new LayerView(parent);
    v->setBackgroundColor(colorF0F0F0());
    return v;
}

QPushButton* pillButton(const QString& title, const QColor& background, int tagValue, QWidget* parent)
{
    auto* b = new QPushButton(title, parent);
    b->setFlat(true);
    b->setFont(systemFont(15));
    b->setCursor(Qt::PointingHandCursor);
    // Flat and rounded: no focus frame after a click (Enter in the form's
    // fields presses it).
    b->setFocusPolicy(Qt::NoFocus);
    // White on a filled pill; on a faint one ("返回", a light grey) white
    // would read as a disabled button, so the text is dark there.
    const QString text = background.alpha() < 128 ? QStringLiteral("#333333") : QStringLiteral("white");
    // Each arg() fills the lowest-numbered marker left, so the calls must run red, green, blue,
    // alpha, text, although %5 stands first in the string. The radius of 20 is half the 40 height
    // these buttons get in the layouts, which makes the ends fully round.
    b->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 20px; color: %5; "
                                    "background-color: rgba(%1, %2, %3, %4); }")
                         .arg(background.red())
                         .arg(background.green())
                         .arg(background.blue())
                         .arg(background.alpha())
                         .arg(text));
    setTag(b, tagValue);
    return b;
}

QPushButton* codeButton(const QString& title, int tagValue, QWidget* parent, int pixelSize)
{
    auto* b = new QPushButton(title, parent);
    // The font must be set before codeButtonSize() is called, since that measures titles with the
    // button's own font.
    b->setFont(systemFont(pixelSize));
    b->setFlat(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    // A flat grey pill, no bevel or gradient; its owner gives it a size with
    // room for its longest title (codeButtonSize).
    b->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 15px; background-color: #F0F0F0; "
                                    "color: #333333; padding: 0px 8px; }"
                                    "QPushButton:pressed { background-color: #E2E2E2; }"
                                    "QPushButton:disabled { color: #AAAAAA; }"));
    setTag(b, tagValue);
    return b;
}

// Takes the widest title and adds 24: 16 for the style sheet's 8-pixel padding on both sides and 8
// to spare. A widest title of 85 pixels gives 109 x 30; an empty list gives 24 x 30.
QSize codeButtonSize(const QPushButton* button, const QStringList& titles)
{
    const QFontMetrics metrics(button->font());
    int width = 0;
    for (const QString& title : titles)
        width = std::max(width, metrics.horizontalAdvance(title));
    return QSize(width + 24, 30);
}

// The picture is the row's reference: button and field centre on it and the line hangs below it.
// With a lineGap of 15 the line starts 20 + 20 + 15 = 55 under above. rows.codeBtn must not be
// null, because its font is read here.
void layoutCodeRows(QWidget* card, QWidget* above, const CodeRows& rows, int lineGap, int confirmGap)
{
    Anchors::make(rows.codeImg).left(card, 20).top(above, 20, Anchors::Bottom).size(20, 20);
    // Sized for every title listed, so the button keeps its width when the title changes, for
    // instance to a countdown such as 59s.
    const QSize size = codeButtonSize(rows.codeBtn,
        { QStringLiteral("获取验证码"), QStringLiteral("重新获取"), QStringLiteral("发送"), QStringLiteral("59s") });
    // The button ends where the row's lines end; the field stops short of it.
    Anchors::make(rows.codeBtn).right(card, -20).centerY(rows.codeImg).size(size.width(), size.height());
    Anchors::make(rows.codeText)
        .left(rows.codeImg, 20, Anchors::Right)
        .right(rows.codeBtn, -10, Anchors::Left)
        .centerY(rows.codeImg)
        .height(25);
    Anchors::make(rows.line).left(card, 20).right(card, -20).top(rows.codeImg, lineGap, Anchors::Bottom).height(1);
    Anchors::make(rows.confirmBtn)
        .left(card, 20)
        .right(card, -20)
        .top(rows.line, confirmGap, Anchors::Bottom)
        .height(40);
    Anchors::make(rows.backBtn).left(card, 20).right(card, -20).top(rows.confirmBtn, 10, Anchors::Bottom).height(40);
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

// A null view and a view that was never tagged both give 0, so a tag of 0 cannot be told from no
// tag.
int tag(const QWidget* view)
{
    return view ? view->property("tag").toInt() : 0;
}

}
