/*
 * Wraps one of two Qt editors behind a common set of text calls. The constructor picks the editor
 * once, and from then on exactly one of m_line and m_multi is set. The accessors test m_line to
 * choose between them, while m_textFiled points to the same editor for calls that need only a
 * QWidget.
 */
#include "me/FeekTextFieldView.h"

#include "kit/Palette.h"
#include "kit/ViewExtensions.h"
#include "platform/ui/Anchors.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>

FeekTextFieldView::FeekTextFieldView(bool multiLine, QWidget* parent)
    : QWidget(parent)
    , m_bgView(new QWidget(this))
{
    const QColor grey = rgbColor(243, 243, 243);
    ViewExt::setLayerBackgroundColor(m_bgView, grey);
    ViewExt::setCornerRadiusEx(m_bgView, 5);
    Anchors::make(m_bgView).edges(this);

    const QString style = QStringLiteral("background: rgb(243,243,243); border: none; color: #333333;");
    if (multiLine) {
        m_multi = new QPlainTextEdit(m_bgView);
        m_multi->setFrameShape(QFrame::NoFrame);
        m_multi->setStyleSheet(style);
        // Tab moves on to the next field instead of putting a tab character into the text.
        m_multi->setTabChangesFocus(true);
        m_textFiled = m_multi;
    } else {
        m_line = new QLineEdit(m_bgView);
        m_line->setFrame(false);
        m_line->setStyleSheet(style);
        m_textFiled = m_line;
    }
    // This default needs the editor to exist already, since setPlaceholder goes straight to m_line
    // or m_multi.
    setPlaceholder(QStringLiteral("手机号"));
    Anchors::make(m_textFiled).edges(m_bgView, 10);
}

QString FeekTextFieldView::text() const
{
    return m_line ? m_line->text() : m_multi->toPlainText();
}

void FeekTextFieldView::setText(const QString& text)
{
    if (m_line)
        m_line->setText(text);
    else
        m_multi->setPlainText(text);
}

void FeekTextFieldView::setPlaceholder(const QString& text)
{
    if (m_line)
        m_line->setPlaceholderText(text);
    else
        m_multi->setPlaceholderText(text);
}

QString FeekTextFieldView::placeholder() const
{
    return m_line ? m_line->placeholderText() : m_multi->placeholderText();
}

void FeekTextFieldView::setTextFont(const QFont& font)
{
    m_textFiled->setFont(font);
}

void FeekTextFieldView::mousePressEvent(QMouseEvent* event)
{
    // An accepted press is not passed on to the parent widget.
    event->accept();
}

void FeekTextFieldView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}
