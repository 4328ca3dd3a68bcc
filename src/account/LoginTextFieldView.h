#pragma once

#include <QWidget>

class LayerView;
class QLineEdit;

// One-line text input on a white rounded card. The owner sizes it with its
// own constraints and configures the inner field (placeholder, font, text).
class LoginTextFieldView : public QWidget {
    Q_OBJECT
public:
    explicit LoginTextFieldView(QWidget* parent = nullptr);

    LayerView* bgView() const { return m_bgView; }
    QLineEdit* textFiled() const { return m_textFiled; }

    QString text() const;
    void setText(const QString& text);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    LayerView* m_bgView;
    QLineEdit* m_textFiled;
};
