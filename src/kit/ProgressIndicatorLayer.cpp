/*
 * Draws a ring of fins whose brightness depends on how long ago each was lit. A repeating timer
 * moves the position on one fin and stamps that fin with the clock's time; painting turns the
 * stamps into opacities. No opacity is stored, so a late or skipped repaint still shows the right
 * brightness. The clock starts in the constructor and runs on through stops and restarts, which
 * keeps old stamps comparable with new ones.
 */
#include "kit/ProgressIndicatorLayer.h"

#include "kit/BandedPainting.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

ProgressIndicatorLayer::ProgressIndicatorLayer(const QColor& finColor, qreal size, QWidget* parent)
    : QWidget(parent)
    , color(finColor)
{
    const int side = int(std::lround(size));
    resize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_clock.start();
    m_litAt.fill(-1, numFins);
}

ProgressIndicatorLayer::~ProgressIndicatorLayer()
{
    isRunning = false;
    if (m_animationTimer)
        delete m_animationTimer;
}

// Scales with the shorter side, so the ring stays round in an oblong widget. For 60 x 60 a fin is
// 5.7 x 18 and spans radii 11.34 to 29.34, just inside the half side of 30.
ProgressIndicatorLayer::FinGeometry ProgressIndicatorLayer::finGeometry(const QSizeF& bounds)
{
    const qreal m = std::min(bounds.width(), bounds.height());
    FinGeometry g;
    g.finSize = QSizeF(0.095 * m, 0.3 * m);
    g.cornerRadius = 0.0475 * m;
    // The fin's anchor lies 0.63 of its height below its lower edge.
    g.innerRadius = 0.63 * g.finSize.height();
    g.outerRadius = g.innerRadius + g.finSize.height();
    g.center = QPointF(bounds.width() / 2, bounds.height() / 2);
    return g;
}

void ProgressIndicatorLayer::start()
{
    QWidget::show();
    isRunning = true;
    // The first step wraps this to 0, so with twelve fins 11 becomes 0 and the top fin lights
    // first.
    fposition = numFins - 1;
    update();
    startAnimationTimer();
}

void ProgressIndicatorLayer::stop()
{
    isRunning = false;
    if (m_animationTimer) {
        m_animationTimer->stop();
        delete m_animationTimer;
    }
    update();
    // Let the lit fins finish their fade on screen.
    QTimer::singleShot(kFadeMs, this, [this] { update(); });
}

void ProgressIndicatorLayer::startAnimationTimer()
{
    if (m_animationTimer) {
        m_animationTimer->stop();
        delete m_animationTimer;
    }
    auto* timer = new QTimer(this);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(kStepMs);
    connect(timer, &QTimer::timeout, this, &ProgressIndicatorLayer::advancePosition);
    m_animationTimer = timer;
    timer->start();
    advancePosition(); // fire date now
}

void ProgressIndicatorLayer::advancePosition()
{
    if (numFins <= 0)
        return;
    // A changed numFins drops all stamps, so fins lit earlier go straight to fadeDownOpacity.
    if (m_litAt.size() != numFins)
        m_litAt.fill(-1, numFins);
    fposition = (fposition + 1) % numFins;
    if (fposition < 0)
        fposition = 0;
    m_litAt[fposition] = m_clock.elapsed();
    update();
}

qreal ProgressIndicatorLayer::finOpacityAt(int fin, qint64 clockMs) const
{
    if (fin < 0 || fin >= m_litAt.size() || m_litAt[fin] < 0)
        return fadeDownOpacity;
    // Lit 350 ms ago gives t = 0.5, hence opacity 0.5 when fadeDownOpacity is 0. Twelve steps take
    // 600 ms, less than the fade, so a fin is relit with about 0.14 left.
    const qreal t = qreal(clockMs - m_litAt[fin]) / kFadeMs;
    if (t >= 1)
        return fadeDownOpacity;
    return 1 - std::max<qreal>(0, t) * (1 - fadeDownOpacity);
}

qreal ProgressIndicatorLayer::finOpacity(int fin) const
{
    return finOpacityAt(fin, m_clock.elapsed());
}

void ProgressIndicatorLayer::paintEvent(QPaintEvent* event)
{
    if (width() <= 0 || height() <= 0 || layerOpacity <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const FinGeometry g = finGeometry(QSizeF(size()));
    const qint64 now = m_clock.elapsed();
    // The upright fin relative to the ring's centre; y is negative because y grows downwards.
    const QRectF fin(-g.finSize.width() / 2, -g.outerRadius, g.finSize.width(), g.finSize.height());
    QPainterPath path;
    path.addRoundedRect(fin, g.cornerRadius, g.cornerRadius);
    // Drawn a few rows at a time, never waiting on other threads
    // (BandedPainting): a row of a fin has a dozen spans at most.
    constexpr int kFinRows = 6;
    for (int i = 0; i < numFins; ++i) {
        const qreal opacity = finOpacityAt(i, now) * std::min<qreal>(layerOpacity, 1);
        if (opacity <= 0)
            continue;
        // Clockwise on screen.
        const QTransform turn = QTransform().translate(g.center.x(), g.center.y()).rotate(i * 360.0 / numFins);
        // The bands are cut in widget coordinates, so the turned fin's box is needed; the extra
        // pixel keeps its antialiased edge.
        const QRect bounds = turn.mapRect(fin).toAlignedRect().adjusted(-1, -1, 1, 1);
        painter.setOpacity(opacity);
        painter.setWorldTransform(turn);
        for (const QRect& part : event->region())
            BandedPainting::inBands(painter, part & bounds, kFinRows, [&] { painter.fillPath(path, color); });
        painter.resetTransform();
    }
}
