#pragma once

#include "kit/ImageView.h"

#include <QLabel>
#include <QWidget>

// The system's button: a plain view with a centred title label, a small icon
// ("translate_down", 10 x 7) at its right end and an integer tag. It swallows
// mouse presses and releases; owners style it (ViewExt layer properties),
// hide the icon as needed and attach a ClickRecognizer.
class CustomButton : public QWidget {
    Q_OBJECT
public:
    explicit CustomButton(QWidget* parent = nullptr);
    CustomButton(const QRect& frame, QWidget* parent);

    int tagIndex = 0;

    QLabel* titleLab();
    ImageView* iconImg();

    // Title text, font and colour in one call.
    void setTitle(const QString& title, const QFont& font, const QColor& color);
    // The usual filled look: layer background and corner radius, the title,
    // and the icon hidden.
    void styleFilled(const QColor& background, qreal cornerRadius, const QString& title, const QFont& font,
        const QColor& titleColor);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void build();
    QLabel* m_titleLab = nullptr;
    ImageView* m_iconImg = nullptr;
};
