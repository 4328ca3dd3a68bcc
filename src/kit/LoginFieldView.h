#pragma once

#include <QWidget>

class LayerView;
class QLineEdit;

// Base of the one-line inputs of the sign-in forms: a line edit (placeholder
// "手机号" until the owner sets its own) on a white rounded card that fills
// the view. Presses and releases that reach the view go no further.
class LoginFieldView : public QWidget {
    Q_OBJECT
public:
    LayerView* bgView() const { return m_bgView; }
    QLineEdit* textFiled() const { return m_textFiled; }

    QString text() const;
    void setText(const QString& text);

protected:
    explicit LoginFieldView(QWidget* parent);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    LayerView* m_bgView;
    QLineEdit* m_textFiled;
};
