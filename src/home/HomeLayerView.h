#pragma once

#include <QColor>
#include <QWidget>

// A plain view with a painted layer (background colour, corner radius,
// border) that swallows mouse presses and releases so that clicks never fall
// through to what lies beneath.
class HomeLayerView : public QWidget {
    Q_OBJECT
public:
    explicit HomeLayerView(QWidget* parent = nullptr);

    void setLayerColor(const QColor& color);
    QColor layerColor() const { return m_color; }
    void setCornerRadius(qreal radius);
    void setBorder(const QColor& color, qreal width);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QColor m_color = Qt::transparent;
    QColor m_borderColor;
    qreal m_radius = 0;
    qreal m_borderWidth = 0;
};
