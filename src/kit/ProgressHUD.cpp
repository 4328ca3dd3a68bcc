/*
 * Shows a panel with an indicator or a drawn symbol and a status text over a container, fades it
 * in and out and can hide it after a delay. show() and showNotice() go through showIn(), which
 * cancels pending hides, attaches the HUD, rebuilds the indicator and starts the fade; hide() ends
 * in finishHiding(), which detaches it. computeLayout() places the panel, indicator and label,
 * while setAlpha() hands the fade to the children that paint themselves. A hidden HUD has no
 * parent, so a HudKeeper on the window owns it.
 */
#include "kit/ProgressHUD.h"

#include "kit/BandedPainting.h"
#include "kit/ProgressIndicatorLayer.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Queue.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WindowHost.h"

#include <QApplication>
#include <QChildEvent>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace {

qreal roundHalfAway(qreal v)
{
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
    return std::round(v);
}

// The modes painted by drawSymbol(). They have no indicator widget, so the layout and the repaint
// area take their size from spinnerSize instead.
bool hasDrawnSymbol(ProgressHUDMode mode)
{
    return mode == ProgressHUDMode::Determinate || mode == ProgressHUDMode::Info || mode == ProgressHUDMode::Success
        || mode == ProgressHUDMode::Error;
}

// A rectangle given with its origin at the lower-left corner of a y-up space
// of height H, as a y-down widget rectangle.
QRectF fromYUp(qreal x, qreal y, qreal w, qreal h, qreal H)
{
    // In a space 600 high, a box 50 high at y = 100 gets its top at 600 - 100 - 50 = 450.
    return QRectF(x, H - y - h, w, h);
}

}

namespace {

// over() finds the keeper by this name, so no other direct child of a window may use it.
const char* const kKeeperName = "px_progress_hud";

// The device rows drawn at a time (BandedPainting): of the panel and its
// symbol, whose rows have a few dozen spans at most, and of a mask, one span
// a row.
constexpr int kShapeRows = 2;
constexpr int kMaskRows = 64;

// The status text with the HUD's alpha, as a plain text label lays it out.
// It is drawn on a layer of its own, then the layer at that alpha: text
// drawn at a painter's opacity goes through Qt's thread pool, and text on a
// layer keeps the look it has on the HUD's panel.
class HudStatusLabel : public QLabel {
public:
    using QLabel::QLabel;
    // Set by ProgressHUD::setAlpha(). Starting at 0, it keeps the text unseen until the first step
    // of a fade.
    qreal alpha = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (alpha <= 0 || text().isEmpty() || width() <= 0 || height() <= 0)
            return;
        const qreal ratio = devicePixelRatioF();
        // The layer is sized in device pixels to stay sharp: at a ratio of 1.5, a label 101 wide
        // needs 151.5, rounded to 152.
        QImage layer(
            QSize(std::lround(width() * ratio), std::lround(height() * ratio)), QImage::Format_ARGB32_Premultiplied);
        layer.setDevicePixelRatio(ratio);
        layer.fill(Qt::transparent);
        // The direction is taken from the text itself, so a right-to-left status is laid out
        // properly whatever the direction of the application.
        int flags = int(alignment()) | (text().isRightToLeft() ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight);
        if (wordWrap())
            flags |= Qt::TextWordWrap;
        QPainter onLayer(&layer);
        onLayer.setFont(font());
        onLayer.setPen(palette().color(foregroundRole()));
        onLayer.drawText(QRect(QPoint(), size()), flags, text());
        onLayer.end();
        QPainter painter(this);
        painter.setOpacity(std::clamp<qreal>(alpha, 0, 1));
        for (const QRect& part : event->region()) {
            painter.setClipRect(part);
            painter.drawImage(QPoint(), layer);
        }
    }
};

// Keeps a window's HUD, which lies on its container while it shows and is
// taken off it once hidden; deleted with the window, it deletes the HUD.
class HudKeeper : public QObject {
public:
    explicit HudKeeper(QWidget* window)
        : QObject(window)
    {
        setObjectName(QLatin1String(kKeeperName));
    }
    // While hidden, the HUD has no parent that would delete it. While shown, it may already have
    // gone with the window's other children; the pointer is null then and the delete does nothing.
    ~HudKeeper() override { delete hud.data(); }
    QPointer<ProgressHUD> hud;
};

}

ProgressHUD& ProgressHUD::over(QWidget& view)
{
    QWidget* window = view.window();
    // Only direct children are searched, so the keeper of a dialog that is a child of this window
    // is not mistaken for the window's own.
    auto* keeper
        = dynamic_cast<HudKeeper*>(window->findChild<QObject*>(QLatin1String(kKeeperName), Qt::FindDirectChildrenOnly));
    if (!keeper)
        keeper = new HudKeeper(window);
    // Made again when it went with another window it was shown over once.
    if (!keeper->hud) {
        keeper->hud = new ProgressHUD();
        // Makes container() return this window instead of the main window.
        keeper->hud->containerView = window;
    }
    return *keeper->hud;
}

QWidget* ProgressHUD::windowFor(QWidget* asker)
{
    return asker ? asker->window() : WindowHost::mainWindow();
}

ProgressHUD* ProgressHUD::forAsker(QWidget* asker)
{
    QWidget* window = windowFor(asker);
    // Null when no asker is given and there is no main window either, so callers have to check.
    return window ? &over(*window) : nullptr;
}

ProgressHUD::ProgressHUD(QWidget* parent)
    : QWidget(parent)
{
    // The HUD has a member named font that hides QWidget::font(), hence the qualified call. Texts
    // are measured with this member and the label is given the same font, so the two must stay
    // equal.
    font = QWidget::font();
    font.setPixelSize(18);
    m_statusLabel = new HudStatusLabel(this);
    m_statusLabel->setAlignment(Qt::AlignCenter);
    m_statusLabel->setWordWrap(true);
    m_statusLabel->setTextInteractionFlags(Qt::NoTextInteraction);
    m_statusLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_statusLabel->setAttribute(Qt::WA_TranslucentBackground);
    m_statusLabel->setTextFormat(Qt::PlainText);
    m_statusLabel->setFont(font);
    // The class's own hide() would post notices and start a fade, so the base method is called.
    QWidget::hide();
}

ProgressHUD::~ProgressHUD()
{
    if (m_watched)
        m_watched->removeEventFilter(this);
    for (const QPointer<QTimer>& t : m_delayed)
        delete t.data();
}

QColor ProgressHUD::foregroundColor() const
{
    switch (style) {
    case ProgressHUDStyle::Light:
        return Qt::black;
    case ProgressHUDStyle::Dark:
        return QColor::fromRgbF(0.95f, 0.95f, 0.95f, 1.0f);
    case ProgressHUDStyle::Custom:
        return customForeground;
    }
    return Qt::white;
}

QColor ProgressHUD::panelColor() const
{
    QColor c;
    switch (style) {
    case ProgressHUDStyle::Light:
        c = Qt::white;
        break;
    case ProgressHUDStyle::Dark:
        c = Qt::black;
        break;
    case ProgressHUDStyle::Custom:
        c = customBackground;
        break;
    }
    // The opacity setting replaces the alpha of a custom background rather than multiplying it.
    c.setAlphaF(float(std::clamp<qreal>(opacity, 0, 1)));
    return c;
}

QWidget* ProgressHUD::container() const
{
    if (containerView)
        return containerView.data();
    return WindowHost::mainWindow();
}

bool ProgressHUD::isShowing() const
{
    // isHidden() looks at the HUD's own state only, so a HUD on a container that is itself not
    // visible still counts as showing.
    return parentWidget() != nullptr && !isHidden();
}

QString ProgressHUD::status() const
{
    return m_statusLabel->text();
}

int ProgressHUD::characterCount(const QString& text)
{
    // Counts what a reader takes for one character: a letter with a combining accent, or an emoji
    // of two UTF-16 units, adds 1. An empty text gives 0.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

double ProgressHUD::noticeDuration(const QString& text)
{
    // A text of 25 characters asks for 0.06 * 25 + 0.5 = 2 seconds, before the limits below.
    // Should the limits cross, the maximum wins.
    const double d = 0.06 * characterCount(text) + 0.5;
    return std::min(maximumDismissTimeInterval, std::max(minimumDismissTimeInterval, d));
}

void ProgressHUD::attachTo(QWidget* c)
{
    // The filter moves along with the HUD, so an earlier container no longer resizes or raises it.
    if (m_watched && m_watched != c)
        m_watched->removeEventFilter(this);
    if (parentWidget() != c)
        setParent(c);
    if (m_watched != c) {
        c->installEventFilter(this);
        m_watched = c;
    }
    setGeometry(c->rect());
    raise();
}

void ProgressHUD::show(const QString& status, ProgressHUDMode mode)
{
    // Takes clicks again after a notice or a fade-out that let them through.
    setPassesInput(false);
    showIn(container(), status, mode);
}

void ProgressHUD::setPassesInput(bool passes)
{
    m_passesInput = passes;
    setAttribute(Qt::WA_TransparentForMouseEvents, passes);
}

void ProgressHUD::showIn(QWidget* c, const QString& status, ProgressHUDMode mode)
{
    if (!c) {
        Log::line(QStringLiteral("ProgressHUD: no window to show \"%1\" in").arg(status));
        return;
    }
    // A fresh show gets its own time: earlier delayed hides and a fade-out
    // that is still running no longer apply to it.
    cancelDelayedHides();
    if (m_fadingOut) {
        // Stopping the animation early emits no finished(), so finishHiding() does not run for the
        // interrupted fade and the flag has to be cleared here.
        if (m_fade)
            m_fade->stop();
        m_fadingOut = false;
    }
    m_mode = mode;
    if (!isShowing() || parentWidget() != c) {
        attachTo(c);
        // setParent() hides a widget, so a HUD that has just moved to this container is not
        // showing yet and gets a new spinner in the present colour and size.
        if (!m_progressIndicator || !isShowing()) {
            delete m_progressIndicator.data();
            m_progressIndicator = new ProgressIndicatorLayer(foregroundColor(), spinnerSize, this);
            m_progressIndicator->layerOpacity = m_alpha;
            m_progressIndicator->hide();
        }
    } else {
        raise(); // above anything added to the container since
    }
    // Indicator and text are in place before the fade begins, so the first visible frame has its
    // final layout.
    updateIndicator();
    setStatus(status);
    showAnimated(true);
}

void ProgressHUD::removeIndicator()
{
    if (!m_indicator)
        return;
    // The spinner is reused, so it is moved back to the HUD before its host is deleted along with
    // its children.
    if (m_progressIndicator && m_progressIndicator->parentWidget() == m_indicator) {
        m_progressIndicator->hide();
        m_progressIndicator->setParent(this);
    }
    // The custom indicator is detached instead of deleted, so it can be used for another show.
    // Only the opacity effect added by updateIndicator() is removed; an effect of the indicator's
    // own stays.
    if (m_indicator == customIndicator) {
        if (m_customFade && m_indicator->graphicsEffect() == m_customFade)
            m_indicator->setGraphicsEffect(nullptr); // deletes it
        m_indicator->hide();
        m_indicator->setParent(nullptr);
    } else {
        delete m_indicator.data();
    }
    m_indicator = nullptr;
}

void ProgressHUD::updateIndicator()
{
    switch (m_mode) {
    case ProgressHUDMode::Indeterminate: {
        removeIndicator();
        const int side = int(std::lround(spinnerSize));
        // The host lets the spinner be laid out like a custom indicator: layoutHUD() moves
        // m_indicator, and the spinner stays at 0, 0 inside it.
        auto* host = new QWidget(this);
        host->setAttribute(Qt::WA_TransparentForMouseEvents);
        host->resize(side, side);
        if (!m_progressIndicator)
            m_progressIndicator = new ProgressIndicatorLayer(foregroundColor(), spinnerSize, this);
        // setAlpha() reaches only a spinner that exists at that moment, so one made just now has
        // to be given the current alpha.
        m_progressIndicator->layerOpacity = m_alpha;
        m_progressIndicator->setParent(host);
        m_progressIndicator->setGeometry(0, 0, side, side);
        m_progressIndicator->start();
        m_indicator = host;
        host->show();
        break;
    }
    case ProgressHUDMode::Custom:
        removeIndicator();
        if (customIndicator) {
            m_indicator = customIndicator;
            customIndicator->setParent(this);
            // An indicator that has an effect of its own shows as it is.
            if (!customIndicator->graphicsEffect()) {
                // The custom indicator paints itself, so an effect is what fades it; setAlpha()
                // keeps the effect in step with the rest.
                m_customFade = new QGraphicsOpacityEffect(customIndicator);
                m_customFade->setOpacity(m_alpha);
                customIndicator->setGraphicsEffect(m_customFade);
            }
            customIndicator->show();
        }
        break;
    default:
        removeIndicator();
        break;
    }
    layoutHUD();
}

void ProgressHUD::setStatus(const QString& text)
{
    QPalette palette = m_statusLabel->palette();
    // The colour is read again with each text, so a changed style reaches the label at the next
    // show.
    palette.setColor(QPalette::WindowText, foregroundColor());
    m_statusLabel->setPalette(palette);
    m_statusLabel->setFont(font);
    m_statusLabel->setText(text);
    layoutHUD();
    update();
}

void ProgressHUD::post(const char* name)
{
    // Without a notification centre the call does nothing.
    if (notices)
        notices->post(QString::fromLatin1(name), this);
}

void ProgressHUD::showAnimated(bool animated)
{
    post("ProgressHUD.willAppear");
    m_useAnimation = animated;
    update();
    QWidget::show();
    if (animated) {
        // didAppear is posted only when the fade reaches its end; a hide that interrupts it drops
        // this callback.
        fadeTo(1, [this] { post("ProgressHUD.didAppear"); });
    } else {
        if (m_fade)
            m_fade->stop();
        setAlpha(1);
        post("ProgressHUD.didAppear");
    }
}

void ProgressHUD::hide(bool animated)
{
    post("ProgressHUD.willDisappear");
    // Remembered for mousePressEvent(), which dismisses the HUD with the same choice of animation.
    m_useAnimation = animated;
    cancelDelayedHides();
    if (animated) {
        m_fadingOut = true;
        // What it covered has ended: while it fades, clicks reach the views
        // beneath it (the next screen too, which comes in beneath it). A
        // show during the fade takes them again.
        setAttribute(Qt::WA_TransparentForMouseEvents, true);
        fadeTo(0, [this] {
            m_fadingOut = false;
            finishHiding();
        });
    } else {
        // A fade still running would raise the alpha again after it is set to 0 below.
        if (m_fade)
            m_fade->stop();
        m_fadingOut = false;
        setAlpha(0);
        finishHiding();
    }
}

// Both ways of hiding end here. The HUD is off its container before completionHandler runs, but
// the status text is cleared after it, so the handler can still read it. The notice and the signal
// come last, once everything is reset.
void ProgressHUD::finishHiding()
{
    if (m_progressIndicator)
        m_progressIndicator->stop();
    setAlpha(0);
    QWidget::hide();
    if (m_watched) {
        m_watched->removeEventFilter(this);
        m_watched = nullptr;
    }
    if (parentWidget())
        setParent(nullptr);
    if (completionHandler)
        completionHandler();
    removeIndicator();
    m_statusLabel->setText(QString());
    post("ProgressHUD.didDisappear");
    emit didFinishHiding();
}

void ProgressHUD::hideDelayed(std::optional<double> flag)
{
    cancelDelayedHides();
    // Only an explicit 0 hides at once; no flag, or any other value, fades.
    hide(!(flag && *flag == 0));
}

void ProgressHUD::performHideDelayed(double seconds, std::optional<double> flag)
{
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    QPointer<QTimer> guard(timer);
    m_delayed.append(guard);
    connect(timer, &QTimer::timeout, this, [this, timer, flag] {
        // The timer leaves the list before hideDelayed() runs, which cancels whatever the list
        // still holds.
        m_delayed.removeAll(QPointer<QTimer>(timer));
        timer->deleteLater();
        hideDelayed(flag);
    });
    // Negative delays count as 0; 1.25 seconds become 1250 ms.
    timer->start(int(std::lround(std::max(0.0, seconds) * 1000)));
}

void ProgressHUD::cancelDelayedHides()
{
    const QList<QPointer<QTimer>> pending = m_delayed;
    m_delayed.clear();
    for (const QPointer<QTimer>& t : pending) {
        if (t) {
            // deleteLater() takes effect only later, so the timer is stopped first to keep it from
            // firing in between.
            t->stop();
            t->deleteLater();
        }
    }
}

int ProgressHUD::pendingDelayedHides() const
{
    int n = 0;
    for (const QPointer<QTimer>& t : m_delayed)
        n += (t && t->isActive()) ? 1 : 0;
    return n;
}

void ProgressHUD::showNotice(const QString& text, ProgressHUDMode mode)
{
    showNotice(text, nullptr, mode);
}

void ProgressHUD::showNotice(const QString& text, QWidget* over, ProgressHUDMode mode)
{
    // A notice only tells: clicks go on to the views beneath it while it
    // shows, so the user can act on it at once.
    setPassesInput(true);
    showIn(over ? over : container(), text, mode);
    // showIn() gives up when there is no container, and then there is nothing to hide later.
    if (!isShowing())
        return;
    // The flag of 1.0 is not 0, so the notice fades out.
    performHideDelayed(noticeDuration(text), 1.0);
}

void ProgressHUD::setProgress(double value)
{
    // Kept as given; the range of 0 to 1 is enforced when it is drawn.
    m_progress = value;
    update();
}

void ProgressHUD::setAlpha(qreal value)
{
    m_alpha = value;
    // The cast relies on the constructor having made the label as a HudStatusLabel; a label of
    // another class here would break it.
    static_cast<HudStatusLabel*>(m_statusLabel)->alpha = value;
    if (m_progressIndicator)
        m_progressIndicator->layerOpacity = value;
    if (m_customFade)
        m_customFade->setOpacity(value);
    // The views in the panel's area (the text, the spinner) are drawn again
    // with it.
    update(paintedArea());
}

// A visible mask fills the whole widget, so all of it must be repainted. Without one, the panel
// and symbol of the last layout are enough, which keeps the fade steps cheap.
QRect ProgressHUD::paintedArea() const
{
    if (maskColor().alpha() > 0)
        return rect();
    return shapesArea(m_panel, m_symbolCenter) & rect();
}

QRect ProgressHUD::shapesArea(const QRectF& panel, const QPointF& symbolCenter) const
{
    QRectF area = panel;
    // A drawn symbol may be wider than a panel without text.
    if (hasDrawnSymbol(m_mode))
        area |= QRectF(symbolCenter - QPointF(spinnerSize / 2, spinnerSize / 2), QSizeF(spinnerSize, spinnerSize));
    // The antialiased edges and the symbol's pen reach a few pixels beyond.
    return area.toAlignedRect().adjusted(-3, -3, 3, 3);
}

QColor ProgressHUD::maskColor() const
{
    switch (maskType) {
    case ProgressHUDMaskType::Black:
        // An alpha of 153 out of 255 is 60 % black.
        return QColor(0, 0, 0, 153);
    case ProgressHUDMaskType::Custom:
        // A custom mask whose colour was never set counts as no mask.
        return customMaskColor.isValid() ? customMaskColor : QColor(Qt::transparent);
    default:
        return QColor(Qt::transparent);
    }
}

void ProgressHUD::fadeTo(qreal target, std::function<void()> done)
{
    if (m_fade) {
        m_fade->stop();
        m_fade->deleteLater();
    }
    auto* fade = new QVariantAnimation(this);
    fade->setDuration(kFadeMs);
    // The fade starts from the present alpha, so a show that interrupts a fade-out at 0.4
    // continues from there without a jump.
    fade->setStartValue(m_alpha);
    fade->setEndValue(target);
    connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setAlpha(v.toReal()); });
    connect(fade, &QVariantAnimation::finished, this, [this, fade, target, done] {
        // Only the current fade may finish; one that was replaced must neither set its target nor
        // run its callback.
        if (m_fade != fade)
            return;
        setAlpha(target);
        // Cleared before done() runs, because the callback may start another fade, whose pointer
        // must not be overwritten.
        m_fade = nullptr;
        fade->deleteLater();
        done();
    });
    m_fade = fade;
    fade->start();
}

QSizeF ProgressHUD::measureText(qreal width) const
{
    const QString text = m_statusLabel->text();
    if (text.isEmpty())
        return QSizeF();
    const QFontMetricsF fm(font);
    // The rectangle is far larger than any status, so only line breaks within the text itself
    // split it.
    QSizeF size = fm.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignCenter, text).size();
    size = QSizeF(std::ceil(size.width()), std::ceil(size.height()));
    const qreal bound = std::max<qreal>(0, width - 4 * margin);
    // The 10 pixels match what computeLayout() adds to the label's width. In a container 400 wide
    // with a margin of 20 the bound is 320, so a text 315 wide is wrapped, as 325 exceeds it. Only
    // the height is replaced here; computeLayout() caps the width.
    if (size.width() + 10 > bound && bound > 0) {
        // Too wide for the container: wrapped within the width bound.
        const QRectF wrapped = fm.boundingRect(QRectF(0, 0, bound, 1e6), Qt::AlignHCenter | Qt::TextWordWrap, text);
        size.setHeight(std::ceil(wrapped.height()));
    }
    return size;
}

// Works from its input alone. The comments below follow one example: a container of 400 x 600,
// margin 20, padding 10, an indicator of 60 x 60 and a text of 100 x 20, centred.
ProgressHUD::Layout ProgressHUD::computeLayout(const LayoutInput& in)
{
    const qreal W = in.width;
    const qreal H = in.height;
    const qreal M = in.margin;
    const qreal P = in.padding;
    const qreal S = in.spinnerSize;
    // Computed with y growing upwards, then turned into widget rectangles.
    qreal iw = in.indicatorSize.isValid() ? in.indicatorSize.width() : 0;
    qreal ih = in.indicatorSize.isValid() ? in.indicatorSize.height() : 0;
    // A drawn symbol reserves height but no width, so the text alone decides how wide its panel
    // gets.
    if (hasDrawnSymbol(in.mode))
        ih = S;
    // Indicator and padding make 60 + 10 = 70; the text and the gap between the two raise that to
    // 70 + 20 + 10 = 100.
    qreal C = ih + (ih > 0 ? P : 0);
    qreal tw = 0;
    qreal th = 0;
    bool stacked = false;
    if (in.textSize.isValid() && (in.textSize.width() > 0 || in.textSize.height() > 0)) {
        tw = in.textSize.width();
        th = in.textSize.height();
        C += th;
        if (th > 0 && ih > 0) {
            C += P;
            stacked = true;
        }
    }
    qreal o = 0;
    switch (in.position) {
    case ProgressHUDPosition::Top:
        // The offset is subtracted from upward coordinates, so the negative value lifts the panel:
        // by 120 in a container 600 high.
        o = -H / 5;
        break;
    case ProgressHUDPosition::Center:
        o = 0;
        break;
    case ProgressHUDPosition::Bottom:
        o = H / 5;
        break;
    }
    // In the example the panel is 100 + 2 * 20 = 140 high.
    const qreal PH = C + 2 * M;
    // The indicator's lower edge, counted upwards: 20 + 230 = 250, then 10 for the padding and 10
    // + 20 for the text beneath it, which gives 290.
    qreal yI = M + roundHalfAway((H - PH) / 2) - o;
    if (ih > 0)
        yI += P;
    if (stacked)
        yI += P + th;
    const qreal iwc = std::min(W - 4 * M, iw);
    // The label is found by going back down from the indicator: 290 - 20 - 30 = 240. As widget
    // rectangles, the indicator then spans 250 to 310 and the label 340 to 360, in a panel from
    // 230 to 370.
    qreal yT = yI;
    if (ih > 0)
        yT -= 2 * P;
    if (stacked)
        yT -= P + th;
    // The extra 10 pixels give the text some room in its label, 110 in the example. Both widths
    // stop at the container's width less four margins.
    const qreal TW = std::min(W - 4 * M, tw > 0 ? tw + 10 : tw);
    // The wider of text and indicator sets the panel's width: 40 + max(110, 60) = 150.
    const qreal PW = 2 * M + std::max(TW, std::max<qreal>(iwc, 0));

    Layout out;
    out.size = QSizeF(PW, PH);
    out.indicator = fromYUp(roundHalfAway((W - iwc) / 2), yI, std::max<qreal>(iwc, 0), ih, H);
    out.label = fromYUp(roundHalfAway((W - TW) / 2), yT, std::max<qreal>(TW, 0), th, H);
    const qreal px = roundHalfAway((W - PW) / 2);
    const qreal py = roundHalfAway((H - PH) / 2) - o;
    out.panel = fromYUp(px, py, PW, PH, H);
    // Symbol centre: 0.9 S below the panel's top edge.
    out.symbolCenter = QPointF(px + PW / 2, out.panel.top() + 0.9 * S);
    return out;
}

ProgressHUD::Layout ProgressHUD::layoutHUD()
{
    // The geometry change may send a resize event that enters layoutHUD() again; the inner call
    // finds the geometry equal already, so it goes no deeper.
    if (QWidget* p = parentWidget(); p && geometry() != p->rect())
        setGeometry(p->rect());
    LayoutInput in;
    in.width = width();
    in.height = height();
    in.margin = margin;
    in.padding = padding;
    in.spinnerSize = spinnerSize;
    in.position = position;
    in.mode = m_mode;
    if (m_indicator)
        in.indicatorSize = QSizeF(m_indicator->size());
    in.textSize = measureText(width());
    const Layout layout = computeLayout(in);
    if (m_indicator)
        m_indicator->setGeometry(layout.indicator.toRect());
    m_statusLabel->setGeometry(layout.label.toRect());
    m_size = layout.size;
    // Kept for paintedArea(), which setAlpha() uses between layouts.
    m_panel = layout.panel;
    m_symbolCenter = layout.symbolCenter;
    return layout;
}

void ProgressHUD::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutHUD();
}

bool ProgressHUD::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watched && parentWidget() == m_watched) {
        if (event->type() == QEvent::Resize)
            setGeometry(m_watched->rect());
        // A view added to the container while the HUD is up (the next
        // screen) goes beneath it, so the HUD keeps covering the container.
        if (event->type() == QEvent::ChildAdded && !isHidden()) {
            QObject* child = static_cast<QChildEvent*>(event)->child();
            // Timers, animations and other children that are not widgets cannot cover the HUD, so
            // they cause no raise.
            if (child != this && child->isWidgetType())
                raise();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ProgressHUD::paintEvent(QPaintEvent* event)
{
    // Laying out at each paint lets a changed margin, position or spinnerSize take effect with the
    // next repaint.
    const Layout layout = layoutHUD();
    if (m_alpha <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The painter's opacity multiplies each colour's own alpha: the black mask at half fade is
    // drawn at 0.6 * 0.5 = 0.3.
    painter.setOpacity(std::clamp<qreal>(m_alpha, 0, 1));
    const QColor mask = maskColor();
    QPainterPath panel;
    panel.addRoundedRect(layout.panel, cornerRadius, cornerRadius);
    const QRect shapesRect = shapesArea(layout.panel, layout.symbolCenter);
    for (const QRect& part : event->region()) {
        // The mask goes first, the panel over it and the symbol on top. The text and the indicator
        // are child widgets, which Qt paints after this method.
        if (mask.alpha() > 0)
            BandedPainting::inBands(painter, part, kMaskRows, [&] { painter.fillRect(part, mask); });
        BandedPainting::inBands(painter, part & shapesRect, kShapeRows, [&] {
            painter.fillPath(panel, panelColor());
            if (hasDrawnSymbol(m_mode))
                drawSymbol(painter, layout);
        });
    }
}

void ProgressHUD::drawSymbol(QPainter& painter, const Layout& layout)
{
    const qreal S = spinnerSize;
    const QPointF c = layout.symbolCenter;
    const QRectF square(c.x() - S / 2, c.y() - S / 2, S, S);
    const QColor fg = foregroundColor();
    // The symbol may be drawn several times in one paint, once for each band, so the painter is
    // handed back as it was found.
    painter.save();
    switch (m_mode) {
    case ProgressHUDMode::Determinate: {
        QPen pen(fg, 4, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // Qt measures arc angles in sixteenths of a degree, counter-clockwise from three o'clock:
        // 90 * 16 is the top, and a progress of 0.25 gives a span of -1440, a quarter turn
        // clockwise.
        const QRectF ring(c.x() - S / 2, c.y() - S / 2, S, S);
        // Clockwise from the top.
        painter.drawArc(ring, 90 * 16, int(std::lround(-360.0 * 16 * std::clamp(m_progress, 0.0, 1.0))));
        painter.drawEllipse(ring);
        break;
    }
    case ProgressHUDMode::Info: {
        // Centres the ring of 58 on whole pixels: a square of 60 gives floor(1.5) = 1, one of 80
        // gives floor(11.5) = 11.
        const qreal off = std::floor((S - 58) / 2 + 0.5);
        painter.setPen(QPen(fg, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(square.x() + off, square.y() + off, 58, 58));
        // The letter's points are fixed distances from the square's corner, so they do not grow
        // with spinnerSize.
        const QPointF o = square.topLeft();
        auto P = [&](qreal x, qreal y) { return o + QPointF(x, y); };
        // The path has two closed parts, the dot first and then the stem with its serifs.
        QPainterPath i;
        i.moveTo(P(30.31, 10.28));
        i.cubicTo(P(30.99, 10.28), P(31.57, 10.52), P(32.05, 11));
        i.cubicTo(P(32.53, 11.48), P(32.77, 12.07), P(32.77, 12.75));
        i.cubicTo(P(32.77, 13.43), P(32.53, 14.02), P(32.05, 14.51));
        i.cubicTo(P(31.57, 15), P(30.99, 15.24), P(30.31, 15.24));
        i.cubicTo(P(29.62, 15.24), P(29.04, 15), P(28.55, 14.51));
        i.cubicTo(P(28.06, 14.02), P(27.81, 13.43), P(27.81, 12.75));
        i.cubicTo(P(27.81, 12.07), P(28.06, 11.48), P(28.54, 11));
        i.cubicTo(P(29.02, 10.52), P(29.61, 10.28), P(30.31, 10.28));
        i.closeSubpath();
        i.moveTo(P(32.33, 21.98));
        i.lineTo(P(32.33, 39.95));
        i.cubicTo(P(32.33, 41.35), P(32.43, 42.28), P(32.64, 42.74));
        i.cubicTo(P(32.84, 43.21), P(33.14, 43.55), P(33.54, 43.78));
        i.cubicTo(P(33.94, 44.01), P(34.67, 44.12), P(35.73, 44.12));
        i.lineTo(P(35.73, 45));
        i.lineTo(P(24.86, 45));
        i.lineTo(P(24.86, 44.12));
        i.cubicTo(P(25.95, 44.12), P(26.68, 44.02), P(27.06, 43.8));
        i.cubicTo(P(27.43, 43.59), P(27.73, 43.24), P(27.95, 42.75));
        i.cubicTo(P(28.17, 42.27), P(28.28, 41.33), P(28.28, 39.95));
        i.lineTo(P(28.28, 31.33));
        i.cubicTo(P(28.28, 28.9), P(28.21, 27.33), P(28.06, 26.62));
        i.cubicTo(P(27.95, 26.1), P(27.77, 25.73), P(27.52, 25.53));
        i.cubicTo(P(27.28, 25.33), P(26.94, 25.22), P(26.52, 25.22));
        i.cubicTo(P(26.07, 25.22), P(25.51, 25.35), P(24.86, 25.59));
        i.lineTo(P(24.52, 24.71));
        i.lineTo(P(31.26, 21.98));
        i.lineTo(P(32.33, 21.98));
        i.closeSubpath();
        painter.fillPath(i, fg);
        break;
    }
    case ProgressHUDMode::Success: {
        QPen pen(fg, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        const qreal x = square.x();
        const qreal w = square.width();
        const qreal h = square.height();
        const qreal bottom = square.bottom();
        // Fractions measured upwards from the square's bottom edge.
        QPolygonF tick;
        // In a square of 60 the tick starts 3.5 from the left and 29 above the bottom, dips to
        // 18.9 and 11.5, and ends at 56 and 48.5.
        tick << QPointF(x + 0.05833 * w, bottom - 0.48377 * h) << QPointF(x + 0.31429 * w, bottom - 0.19167 * h)
             << QPointF(x + 0.93333 * w, bottom - 0.80833 * h);
        painter.drawPolyline(tick);
        break;
    }
    case ProgressHUDMode::Error: {
        painter.setPen(QPen(fg, 4));
        const qreal left = square.left();
        const qreal top = square.top();
        // The two strokes use fixed offsets; in a square of 60 they leave 8 pixels free on every
        // side.
        painter.drawLine(QPointF(left + 8, top + 52), QPointF(left + 52, top + 8));
        painter.drawLine(QPointF(left + 52, top + 52), QPointF(left + 8, top + 8));
        break;
    }
    default:
        break;
    }
    painter.restore();
}

void ProgressHUD::mousePressEvent(QMouseEvent* event)
{
    post("ProgressHUD.didReceiveMouseDownEvent");
    // Clicks never reach the views beneath: without a mask the press goes on
    // to the container only.
    if (maskType == ProgressHUDMaskType::None)
        event->ignore();
    else
        event->accept();
    if (dismissible) {
        // The HUD may be deleted before the queued call runs; the guarded pointer makes the call
        // do nothing then. The animation choice is copied now, as it stood at the press.
        QPointer<ProgressHUD> self(this);
        const bool animated = m_useAnimation;
        Queue::main([self, animated] {
            if (self)
                self->hide(animated);
        });
    }
}

void ProgressHUD::mouseReleaseEvent(QMouseEvent* event)
{
    // A release is answered the same way as its press, so both end up with the same widget.
    if (maskType == ProgressHUDMaskType::None)
        event->ignore();
    else
        event->accept();
}

void ProgressHUD::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends a double click in place of the second press, so it is handled as a press, with the
    // same notice and the same dismissal.
    mousePressEvent(event);
}
