/*
 * Runs one capture at a time over the screens: openPanels reads the window list, then gives each
 * screen a reused panel and a new controller, and closePanels ends them. isWorking guards both, so
 * opening twice or closing twice does nothing. Panels stay in m_panels between captures, matched
 * to screens by list position, while controllers last for one capture. Where the desktop must
 * supply the picture first, openPanels returns false and is called again from the callback.
 */
#include "screen/SnipSession.h"

#include "platform/core/Defaults.h"
#include "platform/core/DesktopSession.h"
#include "platform/core/HotKeyRegistrar.h"
#include "platform/core/Log.h"
#include "platform/core/ScreenPicture.h"
#include "platform/core/ScreenPictureSource.h"
#include "platform/core/ScreenWindowList.h"
#include "records/UserSession.h"
#include "screen/ScreenTool.h"
#include "screen/SnipWindow.h"
#include "screen/SnipWindowController.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

SnipSession::SnipSession(Mode mode, const SnipServices& services)
    : m_mode(mode)
    , m_services(services)
{
}

SnipSession::~SnipSession()
{
    // A slot is null if its panel was never made or is already destroyed; deleting null does
    // nothing.
    for (const QPointer<SnipWindow>& window : std::as_const(m_panels))
        delete window.data();
}

SnipWindow* SnipSession::panel(int index, const QRect& screenGeometry)
{
    while (m_panels.size() <= index)
        m_panels.append(nullptr);
    // Taken after the list has grown, since append may move the elements and leave an earlier
    // reference dangling.
    QPointer<SnipWindow>& slot = m_panels[index];
    if (!slot)
        slot = new SnipWindow(screenGeometry);
    else if (slot->geometry() != screenGeometry)
        slot->setGeometry(screenGeometry);
    return slot;
}

void SnipSession::preparePanels()
{
    if (isWorking || DesktopSession::qtOnWayland())
        return;
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (int i = 0; i < screens.size(); ++i) {
        panel(i, screens.at(i)->geometry())->prepare();
        if (!ScreenPictureSource::needsPreparation()) {
            const qreal ratio = screens.at(i)->devicePixelRatio();
            const QRect frame = screens.at(i)->geometry();
            // Origin and size are both scaled to device pixels: a 1920 x 1080 screen at ratio 2
            // asks for 3840 x 2160.
            ScreenPicture::warmUp(QRect(frame.topLeft() * ratio, frame.size() * ratio));
        }
    }
}

QWidget* SnipSession::returnWindow() const
{
    return m_returnWindow && m_returnWindow->isVisible() ? m_returnWindow.data() : nullptr;
}

bool SnipSession::openPanels()
{
    if (!m_services.users.isSignedIn() || isWorking)
        return false;
    if (DesktopSession::qtOnWayland()) {
        emit notice(waylandMessage());
        return false;
    }
    if (ScreenPictureSource::needsPreparation() && !ScreenPicture::holdsDesktopPicture()) {
        if (m_waitingForPicture)
            return false;
        m_waitingForPicture = ScreenPictureSource::prepare(this, [this](const QString& message) {
            m_waitingForPicture = false;
            if (!message.isEmpty()) {
                emit notice(message);
                return;
            }
            // Goes through the checks at the top again, so a user who signed out during the wait
            // gets no panels.
            openPanels();
            // The panels keep their own copies.
            ScreenPictureSource::release();
        });
        return false;
    }
    QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return false;
    isWorking = true;
    ++m_generation;
    // Read before a panel takes the keyboard, which could change the active window.
    m_returnWindow = QApplication::activeWindow();
    m_escHotKey = m_services.hotKeys.add(QStringLiteral("Escape"), 0, [this] { closePanels(); });

    const SnipGeometry geometry(primary->geometry());
    windowInfoes.clear();
    for (const ScreenWindowInfo& w : ScreenWindowList::onScreenWindows())
        windowInfoes.append(SnipWindowInfo { geometry.toGlobal(QRectF(w.bounds)), w.layer });
    controllers.clear();
    const QList<QScreen*> screens = QGuiApplication::screens();
    // Panels of screens that are gone go with them.
    while (m_panels.size() > screens.size())
        delete m_panels.takeLast().data();
    for (QScreen* screen : screens) {
        SnipWindow* window = panel(int(controllers.size()), screen->geometry());
        auto* controller = new SnipWindowController(this, m_services, window, geometry);
        controller->screenScale = screen->devicePixelRatio();
        // Appended before setupScreen, so that closePanels also clears up this controller when its
        // picture fails.
        controllers.append(controller);
        if (!controller->setupScreen(screen)) {
            Log::line(QStringLiteral("screen capture: no picture of screen ") + screen->name());
            // One missing picture ends the capture on the screens already set up too; listeners
            // then get closed() with no opened() before it.
            closePanels();
            return false;
        }
        captureState = m_mode == Mode::snip ? CaptureState::hilight : CaptureState::selecting;
    }
    if (!controllers.isEmpty())
        controllers.first()->takeKeyboard();
    emit opened();
    return true;
}

void SnipSession::closePanels()
{
    if (!isWorking)
        return;
    m_escHotKey.reset();
    // Cleared before the steps below, so a call back into closePanels from one of them, or from a
    // closed() listener, returns at once.
    isWorking = false;
    // Nobody waits for a translation of the closed panels any more: its
    // recognition stops rather than hold the engine.
    m_services.screenTool.cancelRuns();
    for (SnipWindowController* controller : std::as_const(controllers)) {
        controller->orderOut();
        controller->releaseWindow();
        controller->stopObserving();
        // Deletion waits for the event loop, so a controller whose own method led here is still
        // alive when that method resumes.
        controller->deleteLater();
    }
    captureState = CaptureState::idle;
    controllers.clear();
    emit closed();
}

void SnipSession::updateAllHints()
{
    for (SnipWindowController* controller : std::as_const(controllers))
        controller->updateHint();
}

void SnipSession::updateAllHighlights()
{
    if (captureState != CaptureState::hilight)
        return;
    for (SnipWindowController* controller : std::as_const(controllers))
        controller->updateHighlight();
}
