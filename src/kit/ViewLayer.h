#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <optional>

class QPainter;

// Layer styling of any widget: a background fill, a corner radius and a
// border, painted beneath the widget's own content and its children. The
// layer is a child object of the widget, made on first request.
class ViewLayer : public QObject {
    Q_OBJECT
public:
    // The widget's layer, or nullptr when it has none.
    static ViewLayer* of(const QWidget* view);
    // The widget's layer, made when missing (the widget "wants a layer").
    static ViewLayer* ensure(QWidget* view);

    QWidget* view() const { return m_view.data(); }

    void setBackgroundColor(const QColor& color);
    QColor backgroundColor() const { return m_background; }
    void setCornerRadius(qreal radius);
    qreal cornerRadius() const { return m_radius; }
    void setBorderWidth(qreal width);
    qreal borderWidth() const { return m_borderWidth; }
    void setBorderColor(std::optional<QColor> color);
    std::optional<QColor> borderColor() const { return m_borderColor; }

    // Whether a layer with these values draws anything: a visible fill or
    // a border of some width in a visible colour.
    static bool isVisible(const QColor& background, qreal borderWidth, std::optional<QColor> borderColor);
    // Draws a layer over bounds: the rounded fill, then the border centred
    // half its width inside the bounds, its radius reduced by as much.
    static void paint(QPainter& painter, const QRectF& bounds, const QColor& background, qreal radius,
        qreal borderWidth, std::optional<QColor> borderColor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ViewLayer(QWidget* view);
    void paint();

    QPointer<QWidget> m_view;
    QColor m_background = Qt::transparent;
    qreal m_radius = 0;
    qreal m_borderWidth = 0;
    std::optional<QColor> m_borderColor;
};
