#pragma once

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;

// The grey input box of the feedback dialog: a rounded grey area with a
// text field 10 points inside it. Clicks on the grey border stop here. The
// content box takes several lines (multiLine); the contact box one.
class FeekTextFieldView : public QWidget {
    Q_OBJECT
public:
    explicit FeekTextFieldView(bool multiLine = false, QWidget* parent = nullptr);

    QWidget* bgView() const { return m_bgView; }
    QWidget* textFiled() const { return m_textFiled; }

    QString text() const;
    void setText(const QString& text);
    void setPlaceholder(const QString& text);
    QString placeholder() const;
    void setTextFont(const QFont& font);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QWidget* m_bgView;
    QWidget* m_textFiled;
    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_multi = nullptr;
};
