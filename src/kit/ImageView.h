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

signals:
    void imageChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    QImage m_image;
};
