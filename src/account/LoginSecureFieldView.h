#pragma once

#include <QWidget>

class LayerView;
class QLineEdit;

// The masked twin of LoginTextFieldView, for passwords.
class LoginSecureFieldView : public QWidget {
    Q_OBJECT
public:
    explicit LoginSecureFieldView(QWidget* parent = nullptr);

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
