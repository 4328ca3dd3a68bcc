// Not opened by the program: kept for the stand-alone twin of the HUD spinner with a pie mode; only tests use it.
#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <optional>

// The stand-alone twin of the HUD's spinner, with a determinate drawing:
// an outline circle and, for a value above 0, a pie from the top clockwise
// covering value / maxValue of the turn. It has no fins of its own (numFins
// 0): stepping it does nothing, and nothing starts its timer.
class SpinningProgressIndicatorLayer : public QWidget {
    Q_OBJECT
public:
    explicit SpinningProgressIndicatorLayer(QWidget* parent = nullptr);
    ~SpinningProgressIndicatorLayer() override;

    bool isRunning = false;
    bool _isDeterminate = false;
    double maxValue = 0;
    double _doubleValue = 0;
    int fposition = 0;
    std::optional<QColor> foreColor;
    qreal fadeDownOpacity = 0;
    int numFins = 0;
    QList<QWidget*> finLayers;

    void setDeterminate(bool determinate);
    void setDoubleValue(double value);
    void setMaxValue(double value);

    // Lights the next fin; with no fins it does nothing.
    void advancePosition();
    bool hasAnimationTimer() const { return !m_animationTimer.isNull(); }

    // The determinate drawing for the given bounds, on any painter.
    void drawDeterminate(class QPainter& painter, const QRectF& bounds) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QTimer> m_animationTimer;
};
