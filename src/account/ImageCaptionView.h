#pragma once

#include <QWidget>

class ImageView;
class QLabel;

// Base of the small image-and-caption views of the sign-in forms: a
// 333333-grey caption label and an image; subclasses place the two.
// Presses and releases that reach the view go no further; the owner makes
// it clickable.
class ImageCaptionView : public QWidget {
    Q_OBJECT
public:
    QLabel* textFiled() const { return m_textFiled; }
    ImageView* logoImg() const { return m_logoImg; }

protected:
    ImageCaptionView(const QString& caption, int pixelSize, const QString& image, QWidget* parent);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QLabel* m_textFiled;
    ImageView* m_logoImg;
};
