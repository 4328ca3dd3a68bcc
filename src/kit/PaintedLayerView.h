#pragma once

#include <QColor>
#include <QWidget>

// A plain view with a painted layer: background colour, corner radius and
// border, drawn as ViewLayer draws them. It takes mouse presses and
// releases that reach it, so a click on an empty part of it goes nowhere;
// click recognisers attached to the view still see them.
class PaintedLayerView : public QWidget {
    Q_OBJECT
public:
    explicit PaintedLayerView(QWidget* parent = nullptr);

    void setBackgroundColor(const QColor& color);
    QColor backgroundColor() const { return m_background; }
    void setCornerRadius(qreal radius);
    qreal cornerRadius() const { return m_radius; }
    void setBorder(const QColor& color, qreal width);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QColor m_background = Qt::transparent;
    QColor m_border = Qt::transparent;
    qreal m_radius = 0;
    qreal m_borderWidth = 0;
};
