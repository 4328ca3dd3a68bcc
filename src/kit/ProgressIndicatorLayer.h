#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QPointer>
#include <QRectF>
#include <QTimer>
#include <QVector>
#include <QWidget>

// The HUD's spinner: a ring of twelve rounded fins around the centre. A step
// every 0.05 s lights the next fin clockwise (fin 0 points up); each lit fin
// fades linearly to fadeDownOpacity over 0.7 s, so a comet with a fading
// tail runs round the ring.
class ProgressIndicatorLayer : public QWidget {
    Q_OBJECT
public:
    ProgressIndicatorLayer(const QColor& color, qreal size, QWidget* parent = nullptr);
    ~ProgressIndicatorLayer() override;

    static constexpr int kStepMs = 50;
    static constexpr int kFadeMs = 700;

    struct FinGeometry {
        QSizeF finSize; // 0.095 m x 0.3 m
        qreal cornerRadius; // half the fin width
        qreal innerRadius; // 0.189 m from the centre
        qreal outerRadius; // 0.489 m from the centre
        QPointF center;
    };
    static FinGeometry finGeometry(const QSizeF& bounds);

    bool isRunning = false;
    QColor color;
    int fposition = 0;
    qreal fadeDownOpacity = 0;
    // The opacity of the whole spinner, times each fin's (a HUD's fade).
    qreal layerOpacity = 1;
    int numFins = 12;

    // Start: running, position on the last fin, the step timer (re)started
    // with an immediate first step. Stop: timer gone, fins fade out.
    void start();
    void stop();
    void advancePosition();
    bool hasAnimationTimer() const { return !m_animationTimer.isNull(); }

    // Opacity of a fin now, or at a time on the layer's clock (ms).
    qreal finOpacity(int fin) const;
    qreal finOpacityAt(int fin, qint64 clockMs) const;
    qint64 clockMs() const { return m_clock.elapsed(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void startAnimationTimer();

    QPointer<QTimer> m_animationTimer;
    QElapsedTimer m_clock;
    QVector<qint64> m_litAt; // clock time a fin was last lit, -1 never
};
