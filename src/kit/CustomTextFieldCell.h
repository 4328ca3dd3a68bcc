#pragma once

#include <QLabel>
#include <QSize>

// A read-only text cell whose text is laid out inside its bounds inset by
// paddingSize (10 horizontally, 5 vertically) and centred vertically.
class CustomTextFieldCell : public QLabel {
    Q_OBJECT
public:
    explicit CustomTextFieldCell(const QString& text = QString(), QWidget* parent = nullptr);

    QSize paddingSize() const { return m_padding; }
    void setPaddingSize(const QSize& padding);
    // The rectangle the text is drawn in for the current bounds.
    QRect drawingRect() const { return contentsRect(); }

private:
    QSize m_padding { 10, 5 };
};
