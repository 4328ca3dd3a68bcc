#pragma once

#include <QColor>
#include <QSize>
#include <QString>
#include <QStringList>

class QPushButton;
class QWidget;
class LayerView;
class LoginSecureFieldView;
class LoginTextFieldView;

// Look of the sign-in, reset and registration forms over the kit's palette
// and labels (kit/Palette.h, kit/Style.h): the form colours and factories
// for their cards, lines and buttons.
namespace LoginStyle {
QColor hintColor(); // the orange hint under a form title
QColor greenColor(); // primary buttons

// The white rounded card behind inputs and forms.
LayerView* card(QWidget* parent, qreal radius = 5);
// A 1-point separator line.
LayerView* line(QWidget* parent);
// The rounded, borderless buttons ("登录", "返回", "确认"): a white title on
// a filled pill, a dark one on a faint pill.
QPushButton* pillButton(const QString& title, const QColor& background, int tag, QWidget* parent);
// The inline code button ("获取验证码", "重新获取"), 17-pixel title unless
// the button is too narrow for it.
QPushButton* codeButton(const QString& title, int tag, QWidget* parent, int pixelSize = 17);
// A code button's size: 30 high, wide enough for the longest of its titles.
QSize codeButtonSize(const QPushButton* button, const QStringList& titles);

// The lower part of a code sign-in form, laid out on card under the line
// above: the code row (its picture 20 points under that line, the code
// button at the row's right end sized for its longest title, the field
// between), the row's line lineGap under the picture, the confirm button
// confirmGap under that line and the back button 10 under the confirm one.
struct CodeRows {
    QWidget* codeImg;
    QWidget* codeText;
    QPushButton* codeBtn;
    QWidget* line;
    QPushButton* confirmBtn;
    QPushButton* backBtn;
};
void layoutCodeRows(QWidget* card, QWidget* above, const CodeRows& rows, int lineGap, int confirmGap);

// Input widgets with their placeholder and the 16-pixel form font.
LoginTextFieldView* textField(const QString& placeholder, QWidget* parent);
LoginSecureFieldView* secureField(const QString& placeholder, QWidget* parent);

// The integer tag that click handlers report (kept as the "tag" property).
void setTag(QWidget* view, int tag);
int tag(const QWidget* view);
}
