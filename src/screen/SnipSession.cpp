#include "screen/SnipSession.h"

#include "platform/core/HotKeyRegistrar.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/ScreenWindowList.h"
#include "records/UserBaseModel.h"
#include "screen/SnipWindow.h"
#include "screen/SnipWindowController.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

SnipSession::SnipSession(Mode mode)
    : m_mode(mode)
{
}

SnipSession::~SnipSession()
{
    for (const QPointer<SnipWindow>& window : std::as_const(m_panels))
        delete window.data();
}

SnipWindow* SnipSession::panel(int index, const QRect& screenGeometry)
{
    while (m_panels.size() <= index)
        m_panels.append(nullptr);
    QPointer<SnipWindow>& slot = m_panels[index];
    if (!slot)
        slot = new SnipWindow(screenGeometry);
    else if (slot->geometry() != screenGeometry)
        slot->setGeometry(screenGeometry);
    return slot;
}

QWidget* SnipSession::returnWindow() const
{
    return m_returnWindow && m_returnWindow->isVisible() ? m_returnWindow.data() : nullptr;
}

bool SnipSession::openPanels()
{
    if (!UserBaseModel::stored() || isWorking)
        return false;
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland"))) {
        emit notice(waylandMessage());
        return false;
    }
    QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return false;
    isWorking = true;
    ++m_generation;
    m_returnWindow = QApplication::activeWindow();
    m_escHotKey = HotKeyRegistrar::instance().add(QStringLiteral("Escape"), 0, [this] { closePanels(); });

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
        auto* controller = new SnipWindowController(this, window, geometry);
        controller->screenScale = screen->devicePixelRatio();
        controllers.append(controller);
        if (!controller->setupScreen(screen)) {
            Log::line(QStringLiteral("screen capture: no picture of screen ") + screen->name());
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
    isWorking = false;
    for (SnipWindowController* controller : std::as_const(controllers)) {
        controller->orderOut();
        controller->releaseWindow();
        NotificationCenter::instance().removeObserver(controller);
        controller->deleteLater();
    }
    captureState = CaptureState::idle;
    controllers.clear();
    emit closed();
}

void SnipSession::updateAllHighlights()
{
    if (captureState != CaptureState::hilight)
        return;
    for (SnipWindowController* controller : std::as_const(controllers))
        controller->updateHighlight();
}
