#pragma once

#include "kit/ProgressIndicatorLayer.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
class NotificationCenter;
class QGraphicsOpacityEffect;
class QTimer;
class QVariantAnimation;

enum class ProgressHUDMode { Custom, Indeterminate, Determinate, Info, Success, Error, Text };
enum class ProgressHUDPosition { Top, Center, Bottom };
enum class ProgressHUDMaskType { Custom, None, Clear, Black };
enum class ProgressHUDStyle { Custom, Light, Dark };

// The heads-up display: a view laid over the whole content of a window,
// drawing a rounded translucent panel with a status text and, by mode, a
// spinner or a drawn symbol above it. While a loading panel shows, it covers
// its container, so clicks never reach the views beneath it; a notice lets
// clicks through. Each window has one, found from any view in it, made on
// first use and destroyed with the window.
//
// It fades by drawing its panel, symbol, text and spinner with its alpha,
// and only the panel's area is drawn again as it fades. It draws nothing
// that Qt hands to its global thread pool and waits for: its shapes are
// drawn a few rows at a time (BandedPainting) and its text on a layer that
// is then drawn at that alpha (text drawn at a painter's opacity goes
// through the pool too). So neither a busy machine
// nor jobs that hold the pool's threads keep the window's thread waiting
// while a notice shows. A custom indicator fades through an opacity effect
// of its own size.
//
//   ProgressHUD::over(*this).show("登录中...");            // loading
//   ProgressHUD::over(*this).hide();                       // when done
//   ProgressHUD::over(*this).showNotice("网络连接失败");    // hides itself
class ProgressHUD : public QWidget {
    Q_OBJECT
public:
    // The HUD of the window the view lies in.
    static ProgressHUD& over(QWidget& view);
    // The window a notice for `asker` goes over: the asker's own top-level
    // window (the screen that asked, not whichever window holds the focus);
    // the main window for a caller that has no view.
    static QWidget* windowFor(QWidget* asker);
    // The HUD of windowFor(asker); none when there is no window.
    static ProgressHUD* forAsker(QWidget* asker);

    explicit ProgressHUD(QWidget* parent = nullptr);
    ~ProgressHUD() override;

    // Settings (defaults as the application uses them).
    ProgressHUDStyle style = ProgressHUDStyle::Dark;
    QColor customForeground = Qt::white; // used with ProgressHUDStyle::Custom
    QColor customBackground = Qt::black;
    ProgressHUDMaskType maskType = ProgressHUDMaskType::None;
    QColor customMaskColor; // used with ProgressHUDMaskType::Custom
    ProgressHUDPosition position = ProgressHUDPosition::Bottom;
    QPointer<QWidget> containerView; // none: the main window
    QFont font;
    qreal opacity = 0.9;
    qreal spinnerSize = 60;
    qreal margin = 18;
    qreal padding = 4;
    qreal cornerRadius = 15;
    bool dismissible = false;
    QPointer<QWidget> customIndicator; // the indicator of ProgressHUDMode::Custom
    std::function<void()> completionHandler; // runs each time hiding finishes
    // Where the HUD posts "ProgressHUD.willAppear", ".didAppear",
    // ".willDisappear", ".didDisappear" and ".didReceiveMouseDownEvent",
    // with itself as sender; none: they are not posted.
    NotificationCenter* notices = nullptr;

    static constexpr double minimumDismissTimeInterval = 2;
    static constexpr double maximumDismissTimeInterval = 5;
    static constexpr int kFadeMs = 200;

    // Shows the panel with the text and mode, fading in; while shown it
    // changes text and mode in place. Cancels pending delayed hides and a
    // fade-out in progress.
    void show(const QString& status, ProgressHUDMode mode = ProgressHUDMode::Indeterminate);
    // Cancels pending delayed hides and hides, fading out when animated.
    void hide(bool animated = true);
    // The delayed-hide action: cancels other pending delayed hides, then
    // hides; animated unless the flag is a number equal to 0.
    void hideDelayed(std::optional<double> flag = std::nullopt);
    // Requests hideDelayed(flag) after the given time.
    void performHideDelayed(double seconds, std::optional<double> flag = 1.0);
    void cancelDelayedHides();
    int pendingDelayedHides() const;

    // A text (or error) notice that hides itself after noticeDuration(text).
    // It takes no input: clicks go on to the views beneath it.
    void showNotice(const QString& text, ProgressHUDMode mode = ProgressHUDMode::Text);
    // The same notice over the given window for this once (a tool window on
    // screen); null means the container as set.
    void showNotice(const QString& text, QWidget* over, ProgressHUDMode mode = ProgressHUDMode::Text);
    // clamp(0.06 x characters + 0.5, 2, 5) seconds, counting user-perceived
    // characters.
    static double noticeDuration(const QString& text);
    static int characterCount(const QString& text);

    void setProgress(double progress);
    double progress() const { return m_progress; }

    QWidget* container() const;
    bool isShowing() const;
    bool isFadingOut() const { return m_fadingOut; }
    // True while a notice shows: the HUD lets clicks through.
    bool passesInput() const { return m_passesInput; }
    ProgressHUDMode mode() const { return m_mode; }
    QString status() const;
    QLabel* statusLabel() const { return m_statusLabel; }
    QWidget* indicator() const { return m_indicator.data(); }
    ProgressIndicatorLayer* progressIndicator() const { return m_progressIndicator.data(); }
    qreal alpha() const { return m_alpha; }
    bool useAnimation() const { return m_useAnimation; }
    QColor foregroundColor() const;
    QColor panelColor() const; // alpha replaced by opacity

    // The layout for a container of W x H, in y-down widget coordinates.
    struct LayoutInput {
        qreal width = 0;
        qreal height = 0;
        qreal margin = 18;
        qreal padding = 4;
        qreal spinnerSize = 60;
        ProgressHUDPosition position = ProgressHUDPosition::Bottom;
        ProgressHUDMode mode = ProgressHUDMode::Text;
        QSizeF indicatorSize; // the indicator view's size, empty without one
        QSizeF textSize; // measured text, empty without text
    };
    struct Layout {
        QRectF panel;
        QRectF indicator;
        QRectF label;
        QSizeF size;
        QPointF symbolCenter;
    };
    static Layout computeLayout(const LayoutInput& input);
    // Lays out the indicator and the label for the current size and returns
    // the result.
    Layout layoutHUD();

signals:
    void didFinishHiding();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setStatus(const QString& status);
    void setPassesInput(bool passes);
    void post(const char* name);
    void updateIndicator();
    void removeIndicator();
    void showAnimated(bool animated);
    void finishHiding();
    void fadeTo(qreal target, std::function<void()> done);
    void setAlpha(qreal alpha);
    void attachTo(QWidget* container);
    void showIn(QWidget* container, const QString& status, ProgressHUDMode mode);
    QSizeF measureText(qreal width) const;
    void drawSymbol(QPainter& painter, const Layout& layout);
    // The area the HUD draws on: the whole HUD with a mask, else the panel's.
    QRect paintedArea() const;
    // Where the panel and its drawn symbol lie.
    QRect shapesArea(const QRectF& panel, const QPointF& symbolCenter) const;
    QColor maskColor() const;

    ProgressHUDMode m_mode = ProgressHUDMode::Indeterminate;
    QLabel* m_statusLabel = nullptr;
    QPointer<QWidget> m_indicator;
    QPointer<ProgressIndicatorLayer> m_progressIndicator;
    QPointer<QWidget> m_watched;
    // The fade of a custom indicator while the HUD holds it.
    QPointer<QGraphicsOpacityEffect> m_customFade;
    QPointer<QVariantAnimation> m_fade;
    QList<QPointer<QTimer>> m_delayed;
    double m_progress = 0;
    qreal m_alpha = 0;
    bool m_useAnimation = true;
    bool m_fadingOut = false;
    bool m_passesInput = false;
    QSizeF m_size;
    QRectF m_panel; // as last laid out
    QPointF m_symbolCenter;
};
