#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

// An image view: shows a named image (drawn at the view's size) or a
// bitmap, scaled proportionally to fit and centred.
class ImageView : public QWidget {
    Q_OBJECT
public:
    explicit ImageView(QWidget* parent = nullptr);
    explicit ImageView(const QString& imageName, QWidget* parent = nullptr);

    void setImageName(const QString& name);
    QString imageName() const { return m_name; }
    void setImage(const QImage& image);
    QImage image() const { return m_image; }
    // A named image or a bitmap is set.
    bool hasImage() const { return !m_name.isEmpty() || !m_image.isNull(); }
    void clear();

    // How a bitmap meets the view: scaled to fit either way (the default),
    // or only ever scaled down, shown at its own size when it fits. A bitmap
    // drawn at its own size is drawn pixel for pixel.
    enum class Scaling { ProportionallyUpOrDown, ProportionallyDown };
    void setScaling(Scaling scaling);
    Scaling scaling() const { return m_scaling; }

    // Clips the picture to a rounded rectangle with smooth (anti-aliased)
    // edges; half the side makes a round avatar. 0 draws it square.
    void setCornerRadius(qreal radius);
    qreal cornerRadius() const { return m_cornerRadius; }

signals:
    void imageChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    QImage m_image;
    Scaling m_scaling = Scaling::ProportionallyUpOrDown;
    qreal m_cornerRadius = 0;
};
