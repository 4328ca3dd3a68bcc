/*
 * Takes one panel from the frozen picture to a saved or translated region. setupScreen comes
 * first: it grabs the screen, builds the views and makes this object the panel's mouse delegate.
 * Pointer moves and drags then set captureWindowRect in global coordinates, showSelection clips
 * it, and applySelection, run from the main queue, lays out the selection view, its bar and the
 * tip. The session's captureState decides which mouse calls count. Translation results return
 * through callbacks that check m_runToken, and releaseWindow cuts the tie to the panel, which this
 * object does not delete.
 */
#include "screen/SnipWindowController.h"

#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "kit/TipAlertView.h"
#include "platform/core/Defaults.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Queue.h"
#include "platform/core/ScreenPicture.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WindowHost.h"
#include "records/PersistKeys.h"
#include "screen/ScreenTool.h"
#include "screen/SnipDrawView.h"
#include "screen/SnipSession.h"
#include "screen/SnipTipPlacement.h"
#include "screen/SnipTool.h"
#include "screen/SnipView.h"
#include "screen/SnipWindow.h"
#include "screen/ToolContainer.h"

#include <QCursor>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

namespace {
const QString kMouseLocationChange = QStringLiteral("kNotifyMouseLocationChange");
constexpr int kHandlesDelayMs = 10;
constexpr int kTranslateDelayMs = 250;
constexpr int kMessageEndDelayMs = 500;

// A one-line status on white, as the panels show their notes.
QLabel* statusLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(systemFont14());
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(false);
    // A plain label paints no background of its own; with this it fills itself with the palette's
    // Window colour, set to white below.
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, color333333());
    label->setPalette(palette);
    // A press on the note passes through to the panel, so a drag can start on top of it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->hide();
    return label;
}
}

SnipWindowController::SnipWindowController(
    SnipSession* session, const SnipServices& services, SnipWindow* window, const SnipGeometry& geometry)
    : m_session(session)
    , m_services(services)
    , m_window(window)
    , m_geometry(geometry)
{
}

SnipWindowController::~SnipWindowController()
{
    stopObserving();
    // The panel has to let go of this object before the views are deleted, or its delegate pointer
    // would be left dangling.
    releaseWindow();
    adoptToolbar();
    // Entries whose widget is already gone read as null, and deleting null does nothing.
    for (const QPointer<QWidget>& view : std::as_const(m_ownViews))
        delete view.data();
}

void SnipWindowController::stopObserving()
{
    // Both the session and the destructor call this, so the flag makes a second call do nothing.
    if (!m_observing)
        return;
    m_observing = false;
    m_services.notifications.removeObserver(this);
}

// Enters the toolbar in m_ownViews so that it is hidden and deleted with the other views. This
// relies on the content view being the first entry, as setupScreen appends it ahead of the labels.
// A repeated call finds the toolbar listed and adds nothing.
void SnipWindowController::adoptToolbar()
{
    // The toolbar sits on the panel beside the content view, which made it.
    auto* view = m_ownViews.isEmpty() ? nullptr : qobject_cast<SnipView*>(m_ownViews.first().data());
    if (!view || !view->toolContainer)
        return;
    for (const QPointer<QWidget>& own : std::as_const(m_ownViews))
        if (own == view->toolContainer.data())
            return;
    m_ownViews.append(view->toolContainer.data());
}

// Once the session is gone this answers false, so callers that need a live session test m_session
// as well.
bool SnipWindowController::remembered() const
{
    return m_session && m_session->mode() == SnipSession::Mode::remembered;
}

QRectF SnipWindowController::panelFrame() const
{
    return m_window ? m_geometry.toGlobal(QRectF(m_window->geometry())) : QRectF();
}

// Made on the first call, then kept. The result is null when the panel was released before the
// label was made, so showTip and the late callbacks test it.
QLabel* SnipWindowController::tipLab()
{
    // On the panel, not on the selection: it is placed outside the
    // selection's picture and wraps where it would not fit.
    if (!m_tipLab && m_window) {
        m_tipLab = statusLabel(QStringLiteral("翻译中。。。"), m_window);
        m_tipLab->setWordWrap(true);
        // A thin frame in its text's grey, so that it does not pass for the
        // page where it must lie over white paper; frame and padding make the
        // padding the placement measures.
        const QMargins pad = SnipTipPlacement::padding() - QMargins(1, 1, 1, 1);
        // Style sheet padding is given as top, right, bottom, left, unlike the left-first order of
        // QMargins, hence the order of the arguments. %1 fills both the text and the border
        // colour.
        m_tipLab->setStyleSheet(QStringLiteral("QLabel { background: white; color: %1; border: 1px solid %1; "
                                               "padding: %2px %3px %4px %5px; }")
                                    .arg(color333333().name())
                                    .arg(pad.top())
                                    .arg(pad.right())
                                    .arg(pad.bottom())
                                    .arg(pad.left()));
        m_ownViews.append(m_tipLab.data());
    }
    return m_tipLab;
}

QLabel* SnipWindowController::hintLab()
{
    if (!m_hintLab && m_window) {
        m_hintLab = statusLabel(hintText(), m_window);
        m_ownViews.append(m_hintLab.data());
    }
    return m_hintLab;
}

QString SnipWindowController::hintText()
{
    return QStringLiteral("按住鼠标拖动，选择要翻译的区域；按 Esc 退出");
}

bool SnipWindowController::beforeDrag() const
{
    return m_session && !remembered() && m_session->captureState != CaptureState::mouseFirstDown
        && m_session->captureState != CaptureState::selecting;
}

bool SnipWindowController::highlightsWindow(const QRectF& rect) const
{
    // The comparison is exact: a window that fills the panel counts as no highlight, the same as
    // an empty rectangle.
    return !rect.isEmpty() && rect != panelFrame();
}

void SnipWindowController::updateHint()
{
    // Where no window is picked out under the pointer (none there, or a
    // desktop that does not tell the program its windows) the panel stays
    // dimmed whole, and this note says what to do.
    if (!m_window)
        return;
    // With no rectangle chosen yet, the empty default counts as no highlight and the note shows.
    const bool shows = beforeDrag() && !highlightsWindow(captureWindowRect.value_or(QRectF()));
    QLabel* hint = hintLab();
    if (!shows) {
        hint->hide();
        return;
    }
    // The extra size leaves 16 on the left and right and 8 above and below: a text of 300x20 gets
    // a frame of 332x36.
    QRect frame(QPoint(0, 0), hint->sizeHint() + QSize(32, 16));
    frame.moveCenter(m_window->rect().center());
    hint->setGeometry(frame);
    hint->show();
    hint->raise();
}

bool SnipWindowController::takeScreenshot(QScreen* screen)
{
    // The X server's own picture (shared memory) is many times faster than
    // a window grab through the toolkit; other platforms take the grab.
    const QRect frame = screen->geometry();
    originImage = ScreenPicture::grab(
        QRect(frame.topLeft() * screen->devicePixelRatio(), frame.size() * screen->devicePixelRatio()));
    if (originImage.isNull())
        originImage = ScreenPicture::opaque(screen->grabWindow(0).toImage());
    if (originImage.isNull())
        return false;
    // The ratio comes from the picture actually received, so logical coordinates times the ratio
    // land on its pixels: 2880 pixels over a width of 1920 give 1.5.
    if (frame.width() > 0)
        originImage.setDevicePixelRatio(qreal(originImage.width()) / frame.width());
    // The dimmed copy belongs to the previous picture; dropping it makes darkImage build a new one
    // on its next call.
    m_darkImage = QImage();
    return true;
}

QImage SnipWindowController::darkImage()
{
    if (m_darkImage.isNull() && !originImage.isNull()) {
        // A deep copy, so that the wash painted below leaves originImage as it was.
        m_darkImage = originImage.copy();
        m_darkImage.setDevicePixelRatio(originImage.devicePixelRatio());
        QPainter painter(&m_darkImage);
        painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        // The painter works in logical units once the ratio is set, hence the device-independent
        // size. A dimming of 0.41 gives an alpha of 105 (255 * 0.41 = 104.55, rounded).
        painter.fillRect(
            QRectF(QPointF(0, 0), m_darkImage.deviceIndependentSize()), QColor(0, 0, 0, qRound(255 * kDimming)));
    }
    return m_darkImage;
}

std::optional<SnipRegion> SnipWindowController::storedRegion(const Defaults& defaults)
{
    const QList<QString> keys = { PersistKeys::screenX, PersistKeys::screenY, PersistKeys::screenW,
        PersistKeys::screenH, PersistKeys::screenIndex };
    // All five or nothing: one missing key, or one that holds a string, makes the whole region
    // count as not stored.
    for (const QString& key : keys)
        if (!defaults.value(key).isDouble())
            return std::nullopt;
    return SnipRegion { defaults.value(PersistKeys::screenX).toDouble(),
        defaults.value(PersistKeys::screenY).toDouble(), defaults.value(PersistKeys::screenW).toDouble(),
        defaults.value(PersistKeys::screenH).toDouble(), defaults.value(PersistKeys::screenIndex).toInt() };
}

// Writes the same five keys that storedRegion demands; a key added to one has to be added to the
// other.
void SnipWindowController::storeRegion(Defaults& defaults, const SnipRegion& region)
{
    defaults.setValue(PersistKeys::screenX, region.x);
    defaults.setValue(PersistKeys::screenY, region.y);
    defaults.setValue(PersistKeys::screenW, region.w);
    defaults.setValue(PersistKeys::screenH, region.h);
    defaults.setValue(PersistKeys::screenIndex, region.index);
}

// Builds the panel's content and shows it. It returns false, with no view made, when the panel is
// gone or no picture could be taken. It creates new views without removing earlier ones, so it is
// meant to run once per controller.
bool SnipWindowController::setupScreen(QScreen* screen)
{
    if (!m_window || !takeScreenshot(screen))
        return false;
    std::optional<SnipRegion> region;
    if (remembered()) {
        region = storedRegion(m_services.defaults);
        // The stored region may be absent; rememberedRect still supplies a rectangle to show, and
        // the screen index falls back to 0.
        saveRect = SnipGeometry::rememberedRect(region, panelFrame());
        screen_index = region ? region->index : 0;
    }
    m_window->setBackgroundImage(originImage, remembered() ? 0 : kDimming);

    snipView = new SnipView(m_window);
    // Only views placed directly on the panel are listed. The selection view and the translated
    // picture are children further down and go with this one.
    m_ownViews.append(snipView);
    snipView->setGeometry(m_window->rect());
    snipDrawView = new SnipDrawView(snipView);
    snipDrawView->setGeometry(snipView->rect());
    snipDrawView->snipView = snipView;
    snipDrawView->setRememberedStyle(remembered());
    translatImgV = new ImageView(snipDrawView);
    translatImgV->hide();
    // Made after the content view, so it comes later in m_ownViews and stacks above it.
    tipLab();
    snipDrawView->buildFrame();
    m_window->mouseDelegate = this;

    if (remembered()) {
        cancelButton = new QPushButton(QStringLiteral("取消"), m_window);
        m_ownViews.append(cancelButton);
        // A click on the button must not take the focus away from the panel.
        cancelButton->setFocusPolicy(Qt::NoFocus);
        connect(cancelButton, &QPushButton::clicked, this, [this] {
            if (m_session)
                m_session->closePanels();
        });
        placeCancelButton();
    } else {
        m_observing = true;
        m_services.notifications.observe(kMouseLocationChange, this, [this](QObject*) { onNotifyMouseChange(); });
    }

    m_window->show();
    m_window->raise();

    if (remembered()) {
        updateHighlight();
        captureWindowRect = saveRect;
        // Asks for the picture outright, since updateHighlight passes it only when saveRect
        // contains the point (0, 0).
        showSelection(originImage);
        updateHighlight();
        const bool translates = SnipGeometry::translatesOn(region, panelFrame());
        // The translation reads its area from snipDrawView's geometry, which covers the whole
        // panel until applySelection has run from the main queue, so it has to start later than
        // that.
        Queue::after(kTranslateDelayMs, this, [this, translates] {
            if (translates)
                translateRegion();
        });
    } else {
        updateHighlight();
    }
    return true;
}

// Picks what to show undimmed: the stored rectangle in remembered mode, otherwise the window under
// the pointer. It needs the views from setupScreen, as it reaches through snipView without a test.
void SnipWindowController::updateHighlight()
{
    if (!m_session || !m_window)
        return;
    if (remembered()) {
        captureWindowRect = saveRect;
        if (SnipGeometry::contains(saveRect, QPointF(0, 0)))
            showSelection(originImage);
        else
            showSelection(std::nullopt);
        return;
    }
    const QRectF screen = panelFrame();
    const QPointF pointer = m_geometry.toGlobal(QPointF(QCursor::pos()));
    captureWindowRect = SnipGeometry::highlightRect(m_session->windowInfoes, screen, pointer);
    if (SnipGeometry::contains(screen, pointer)) {
        // A highlight of the whole screen would look as if nothing had
        // happened: the panel stays dimmed, with the hint over it.
        showSelection(highlightsWindow(*captureWindowRect) ? std::optional<QImage>(originImage) : std::nullopt);
    } else {
        // The pointer is on another screen, so this panel drops its highlight and tells the
        // observers, naming itself as the sender.
        showSelection(std::nullopt);
        m_services.notifications.post(kMouseLocationChange, this);
    }
    // The toolbar exists from here on but keeps its zero size until onMouseUp sets
    // m_toolbarPlaced.
    snipView->showToolContainer();
    snipView->toolContainer->toolClick = [this](int code) { toolClick(code); };
    updateHint();
}

// Clips captureWindowRect to the panel and queues the change. An empty image means dimmed all
// over. Calls that would change nothing are dropped: a picture with the rectangle last applied, or
// a clearing when no picture shows.
void SnipWindowController::showSelection(const std::optional<QImage>& image)
{
    QRectF rect = SnipGeometry::intersection(captureWindowRect.value_or(QRectF(0, 0, 0, 0)), panelFrame());
    captureWindowRect = rect;
    if (image && rect == lastRect)
        return;
    if (!image && snipView->image.isNull())
        return;
    // The remembered region is shown as stored, not as clipped above.
    if (remembered()) {
        captureWindowRect = saveRect;
        rect = saveRect;
    }
    // Picture and rectangle are captured by value, because captureWindowRect may have moved on by
    // the time this runs.
    Queue::main([this, image, rect] { applySelection(image, rect); }, this);
}

void SnipWindowController::applySelection(const std::optional<QImage>& image, const QRectF& rect)
{
    // The panel may have been released while this call waited in the queue.
    if (!m_window)
        return;
    snipView->image = image.value_or(QImage());
    const QRectF windowRect = SnipGeometry::toWindow(rect, panelFrame());
    snipView->drawingRect = windowRect;
    snipView->update();
    // Window coordinates count y upwards, widgets downwards: on a panel 1080 high, a rectangle at
    // y 100 with height 200 lands at y 780.
    snipDrawView->setGeometry(SnipGeometry::windowToWidget(windowRect, m_window->height()).toRect());
    snipDrawView->update();
    // In remembered mode lastRect keeps its initial zero rectangle, so showSelection does not skip
    // a repeated request for the stored region.
    if (!remembered())
        lastRect = rect;
    // The order matters: the bars are placed from the selection view's new geometry, and the tip
    // then reads the geometry of the bar.
    placeToolbar();
    placeCancelButton();
    placeTip();
}

void SnipWindowController::onNotifyMouseChange()
{
    // Every panel hears when a screen without the pointer cleared its
    // highlight; nothing more is needed.
}

QRectF SnipWindowController::selectionInWindow() const
{
    // The flip between y up and y down is its own inverse, so the same function leads back: with
    // height 1080, y 780 and height 200 give y 100 again.
    return SnipGeometry::windowToWidget(QRectF(snipDrawView->geometry()), m_window ? m_window->height() : 0);
}

QRect SnipWindowController::barInWidget(const QRectF& window) const
{
    return SnipGeometry::windowToWidget(window, m_window ? m_window->height() : 0).toRect();
}

void SnipWindowController::placeToolbar()
{
    // Does nothing before the first release of the mouse; after that, applySelection calls it to
    // keep the toolbar beside a changing selection.
    if (!m_toolbarPlaced || !snipView || !snipView->toolContainer || !m_window)
        return;
    snipView->toolContainer->setGeometry(
        barInWidget(SnipGeometry::toolbarFrame(selectionInWindow(), m_window->size())));
    snipView->toolContainer->raise();
}

void SnipWindowController::placeCancelButton()
{
    if (!cancelButton || !m_window)
        return;
    cancelButton->setGeometry(barInWidget(SnipGeometry::cancelButtonFrame(selectionInWindow(), m_window->size())));
    cancelButton->raise();
}

void SnipWindowController::onMouseDown(const SnipMouseEvent& event)
{
    if (!m_session)
        return;
    // In remembered mode there is nothing to select: a left press on the panel ends the capture.
    if (remembered()) {
        m_session->closePanels();
        return;
    }
    // The press is rounded down and the drag's end up, so a drag from 10.6 to 50.2 runs from 10 to
    // 51 and keeps both partly covered units.
    const QPointF point = SnipGeometry::floorPoint(m_geometry.toGlobal(event.globalPosition));
    // The handles stay off while the mouse is down; onMouseUp brings them back if the selection is
    // large enough.
    snipDrawView->setIsHiddenQuan(true);
    snipDrawView->setLineInset(0);
    // Qt delivers a press and a release before the double click, so the first click has already
    // fixed the rectangle tested here. Inside it the region is saved, outside the capture ends.
    if (event.clickCount == 2) {
        if (captureWindowRect && SnipGeometry::contains(*captureWindowRect, point))
            finishSelection(SnipTool::save);
        else
            m_session->closePanels();
        return;
    }
    startPoint = point;
    // Other states stay as they are. After a finished selection the state is still selecting, so a
    // new press with a drag simply starts another rectangle from the new startPoint.
    if (m_session->captureState == CaptureState::hilight)
        m_session->captureState = CaptureState::mouseFirstDown;
    // A press picks what is highlighted, the whole screen too: it shows
    // undimmed from now on.
    m_session->updateAllHints();
    if (captureWindowRect && snipView->image.isNull()) {
        const QRectF rect = *captureWindowRect;
        // Goes to applySelection directly, since showSelection would drop a rectangle equal to
        // lastRect, as it can be after the highlight was cleared.
        Queue::main([this, rect] { applySelection(originImage, rect); }, this);
    }
}

void SnipWindowController::onMouseDragged(const SnipMouseEvent& event)
{
    if (!m_session || remembered())
        return;
    if (m_session->captureState == CaptureState::mouseFirstDown)
        m_session->captureState = CaptureState::selecting;
    // A panel that had no press has no startPoint and ignores the drag.
    if (m_session->captureState != CaptureState::selecting || !startPoint)
        return;
    endPoint = SnipGeometry::ceilPoint(m_geometry.toGlobal(event.globalPosition));
    captureWindowRect = SnipGeometry::selectionRect(*startPoint, *endPoint, panelFrame());
    showSelection(originImage);
}

void SnipWindowController::onMouseUp(const SnipMouseEvent&)
{
    if (!m_session || remembered())
        return;
    // A click without a drag arrives here as mouseFirstDown, and the highlighted rectangle becomes
    // the selection. A release with no press before it is ignored.
    if (m_session->captureState != CaptureState::mouseFirstDown && m_session->captureState != CaptureState::selecting)
        return;
    snipView->update();
    snipView->showToolContainer();
    snipView->toolContainer->toolClick = [this](int code) { toolClick(code); };
    const QRectF selection = captureWindowRect.value_or(QRectF());
    if (SnipGeometry::showsHandles(selection.size())) {
        Queue::after(kHandlesDelayMs, this, [this] {
            snipDrawView->setIsHiddenQuan(false);
            snipDrawView->setLineInset(2);
        });
    }
    // Set before the two calls below: placeToolbar returns early without it, and placeTip uses it
    // to know that there is a bar to consider.
    m_toolbarPlaced = true;
    placeToolbar();
    placeTip();
}

void SnipWindowController::onMouseMoved(const SnipMouseEvent&)
{
    // Once a button has been pressed the highlight is fixed. Until then the session refreshes all
    // panels, so that the one the pointer has left clears its own.
    if (m_session && m_session->captureState == CaptureState::hilight)
        m_session->updateAllHighlights();
}

void SnipWindowController::toolClick(int code)
{
    // A code outside the three enumerators matches no case and does nothing.
    switch (static_cast<SnipTool>(code)) {
    case SnipTool::cancel:
        if (m_session)
            m_session->closePanels();
        break;
    case SnipTool::save:
    case SnipTool::translate:
        finishSelection(static_cast<SnipTool>(code));
        break;
    }
}

// Translating keeps the panels open and leaves the ending to the callbacks. Saving stores the
// region, closes the panels and then confirms.
void SnipWindowController::finishSelection(SnipTool tool)
{
    if (!m_session || !m_window)
        return;
    if (tool == SnipTool::translate) {
        startTranslation(true);
        return;
    }
    // The region is measured from the live panel and selection view, so it is stored before the
    // panels close.
    storeRegion(m_services.defaults, SnipGeometry::savedRegion(selectionInWindow(), panelFrame()));
    QPointer<SnipSession> session = m_session;
    // The confirmation goes to the window the snip was started from (the
    // launcher page), which comes back to the front; else the main window.
    auto* host = qobject_cast<WindowHost*>(session->returnWindow());
    // From here on only locals are used, so the confirmation does not depend on what closing does
    // to this controller; the return window was asked for above for the same reason.
    session->closePanels();
    if (!host)
        host = WindowHost::mainWindow();
    if (host) {
        host->deminiaturize();
        TipAlertView::of(*host).showMessage(host, QStringLiteral("保存区域成功"), QStringLiteral("确定"));
    }
}

void SnipWindowController::translateRegion()
{
    // With false, a message stays on the panel and does not end the capture.
    startTranslation(false);
}

void SnipWindowController::showTip(const QString& text)
{
    QLabel* tip = tipLab();
    if (!tip)
        return;
    tip->setText(text);
    // Shown before it is placed, because placeTip skips a hidden label.
    tip->show();
    placeTip();
    tip->raise();
}

void SnipWindowController::placeTip()
{
    if (!m_tipLab || m_tipLab->isHidden() || !m_window || !snipDrawView)
        return;
    // The selection's bar: the remembered region's cancel button, or the
    // toolbar once the selection has one.
    QRect bar;
    if (cancelButton)
        bar = cancelButton->geometry();
    else if (m_toolbarPlaced && snipView && snipView->toolContainer)
        bar = snipView->toolContainer->geometry();
    QList<QRect> lines;
    // Labels are kept in the selection view's coordinates and moved to the panel's here: one at
    // (10, 20) in a selection at (300, 200) counts as (310, 220).
    for (const LabelLayout::Placed& label : std::as_const(m_pictureLabels))
        lines.append(label.rect.translated(snipDrawView->pos()));
    const SnipTipPlacement placement(m_tipLab->text(), m_tipLab->font());
    m_tipLab->setGeometry(placement.frame(m_window->rect(), snipDrawView->geometry(), bar, lines));
}

QImage SnipWindowController::selectionPicture() const
{
    // The selection's pixels of the frozen screen picture, not of the panel:
    // the frame and handles drawn over the selection are not in them, so
    // text that starts at the selection's edge is read whole.
    if (originImage.isNull() || !snipDrawView)
        return QImage();
    const qreal ratio = originImage.devicePixelRatio();
    const QRectF selection(snipDrawView->geometry());
    // Fractions grow outwards to whole pixels, then the result is cut to the picture: at ratio
    // 1.5, x 11 and width 21 span 16.5 to 48 and give pixels 16 to 48.
    const QRect pixels
        = QRectF(selection.topLeft() * ratio, selection.size() * ratio).toAlignedRect() & originImage.rect();
    if (pixels.isEmpty())
        return QImage();
    // An opaque picture of its own for the pool thread: nothing the panel
    // does later (closing, another grab) reaches its pixels.
    QImage image = originImage.copy(pixels).convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    return image;
}

// Sends the selection's picture to recognition and takes the results back through three callbacks.
// endOnMessage says whether a message that cannot be retried closes the panels: true from the
// toolbar, false for the remembered region. Without a session or pixels nothing starts.
void SnipWindowController::startTranslation(bool endOnMessage)
{
    if (!m_session || !snipDrawView)
        return;
    const QRect crop = SnipGeometry::cropRect(QRectF(0, 0, snipDrawView->width(), snipDrawView->height()));
    QImage image = selectionPicture();
    if (image.isNull())
        return;
    if (remembered())
        Log::line(QStringLiteral("crop=(%1, %2, %3, %4) bytes=%5")
                      .arg(crop.x())
                      .arg(crop.y())
                      .arg(crop.width())
                      .arg(crop.height())
                      .arg(image.sizeInBytes()));
    translatImgV->hide();
    // Labels of an earlier run would otherwise still push the tip away from a picture that is now
    // hidden.
    m_pictureLabels.clear();
    showTip(QStringLiteral("翻译中。。。"));
    // Each run takes the next number, so a late answer of run 1 is dropped once run 2 has begun.
    // The generation does the same for the session's captures.
    const int token = ++m_runToken;
    const int generation = m_session->generation();
    QPointer<SnipWindowController> self(this);
    QPointer<SnipSession> session = m_session;
    // Touches widgets directly, so it has to be called on the main thread; the message callback
    // below goes through the main queue itself.
    auto onImage = [self, token, crop](const QImage& result) {
        if (!self || token != self->m_runToken)
            return;
        self->translatImgV->setGeometry(crop);
        self->translatImgV->setImage(result);
        self->translatImgV->show();
        if (self->tipLab())
            self->tipLab()->hide();
    };
    // Where the picture's labels are (in the selection view, as the picture
    // lies there), so that a status said over the picture covers none.
    auto onLabels = [self, token, crop](const QList<LabelLayout::Placed>& labels) {
        if (!self || token != self->m_runToken)
            return;
        self->m_pictureLabels = labels;
        // The labels arrive relative to the picture; adding the crop's corner gives the selection
        // view's coordinates that placeTip expects.
        for (LabelLayout::Placed& label : self->m_pictureLabels)
            label.rect.translate(crop.topLeft());
    };
    auto onMessage = [self, token, endOnMessage, session, generation](const QString& message) {
        Queue::main([self, token, endOnMessage, session, generation, message] {
            // Tested when the queued call runs, not when the message arrives, as a new run may
            // start in between.
            if (!self || token != self->m_runToken)
                return;
            self->showTip(message);
            // The network or the time failed, not the picture: the capture
            // stays as it is, and the user can try again.
            if (!endOnMessage || ScreenTool::isRetryable(message)) {
                Log::line(QStringLiteral("res=") + message);
                return;
            }
            Queue::after(kMessageEndDelayMs, self, [self, session, generation] {
                if (self && self->tipLab())
                    self->tipLab()->hide();
                // A capture that began during the delay has another generation and is left open.
                if (session && session->generation() == generation)
                    session->closePanels();
            });
        });
    };
    // The selection's frame and handles lie over the picture's edges.
    QList<QRect> framed = snipDrawView->frameAreas();
    // The opposite shift to the labels' one: from the selection view into the picture's own
    // coordinates, still in logical units.
    for (QRect& area : framed)
        area.translate(-crop.topLeft());
    m_services.screenTool.recognizeTextInBackground(image, onImage, onMessage, onLabels, framed);
}

// Tries to grab the keyboard and repeats every 20 ms while the panel shows and the session works.
// The default of 10 attempts puts the last one about 180 ms after the first; then it gives up
// silently.
void SnipWindowController::takeKeyboard(int attempts)
{
    if (!m_window || !m_window->isVisible() || !m_session || !m_session->isWorking)
        return;
    if (m_window->windowHandle() && m_window->windowHandle()->setKeyboardGrabEnabled(true))
        return;
    // The grab needs the panel mapped; try again shortly.
    if (attempts > 1)
        Queue::after(20, this, [this, attempts] { takeKeyboard(attempts - 1); });
}

void SnipWindowController::orderOut()
{
    if (!m_window)
        return;
    // The grab is released before hiding, so that typed keys do not stay tied to a panel nobody
    // sees.
    if (m_window->windowHandle())
        m_window->windowHandle()->setKeyboardGrabEnabled(false);
    m_window->hide();
}

void SnipWindowController::releaseWindow()
{
    if (!m_window)
        return;
    // The toolbar has to be listed before the loop, or it would stay visible on the panel for the
    // next capture.
    adoptToolbar();
    for (const QPointer<QWidget>& view : std::as_const(m_ownViews))
        if (view)
            view->hide();
    // Cleared only while it still points here, so a delegate set by someone else is kept.
    if (m_window->mouseDelegate == this)
        m_window->mouseDelegate = nullptr;
    // Lets go of the frozen picture and resets the dimming to 0; the panel paints black until the
    // next one is set.
    m_window->setBackgroundImage(QImage());
    // From now on panelFrame is empty, and a queued applySelection or a second release returns at
    // once.
    m_window = nullptr;
}
