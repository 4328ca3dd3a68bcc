/*
 * Holds the subtitle settings in memory, mirrors each change into the stored record and manages
 * the subtitle and settings windows. A setter updates the field, then the record, then tells
 * listeners or recolours the window, so whoever reacts finds both already changed. Opening the
 * subtitle window replays the stored record through those same setters. Both windows are built on
 * demand and held by QPointer, so a deleted window reads as null and the next request builds
 * another.
 */
#include "app/PXGlobalOptionManager.h"

#include "app/HomePageSelector.h"
#include "app/ScreenTable.h"
#include "app/TranslateWindowPlace.h"
#include "platform/core/Defaults.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WindowHost.h"
#include "records/UserKeys.h"
#include "speech/session/LiveSession.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

const QString PXGlobalOptionManager::changTranslateSetting = QStringLiteral("changTranslateSetting");
const QString PXGlobalOptionManager::changTranslateSettingMic = QStringLiteral("changTranslateSettingMic");

namespace {
// The screen table's content for a window, or a stand-in screen that
// shows the window's name.
ViewController* content(const ScreenTable::ScreenFactory& factory, const QString& name, const QSize& size)
{
    if (factory)
        return factory();
    auto* vc = new ViewController();
    vc->setObjectName(name);
    vc->setWindowTitle(name);
    vc->setPreferredContentSize(size);
    auto* layout = new QVBoxLayout(vc);
    auto* label = new QLabel(name, vc);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    return vc;
}

// "#RRGGBB" as a colour with the given alpha; none when the text is not a hex colour.
std::optional<QColor> hexColor(const QString& text, double alpha)
{
    // QColor::fromString also accepts colour names such as "red", so the leading # is checked
    // separately.
    if (!text.startsWith(QLatin1Char('#')))
        return std::nullopt;
    QColor color = QColor::fromString(text);
    if (!color.isValid())
        return std::nullopt;
    // Replaces whatever alpha the text itself carried.
    color.setAlphaF(float(alpha));
    return color;
}

int mainScreenWidth()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 0;
}
}

PXGlobalOptionManager::PXGlobalOptionManager(
    ScreenTable& screens, LiveSession& session, Defaults& defaults, NotificationCenter& notices)
    : m_screens(screens)
    , m_session(session)
    , m_defaults(defaults)
    , m_notices(notices)
{
}

bool PXGlobalOptionManager::isTranslate() const
{
    return m_session.isActive();
}

// Reads the stored record, lets the caller change one field and writes it all back, so the other
// fields keep their stored values even where the fields in memory differ. If there is no record
// yet, a default one is written first, and the change is applied on top of it.
void PXGlobalOptionManager::saveField(const std::function<void(TranslateSettingModel&)>& apply)
{
    // Fetched again for every save instead of being kept, so the key follows what the defaults
    // hold at that moment.
    const RecordKey<TranslateSettingModel> key = PersistKeys::translateSettingKey(m_defaults);
    if (!key.read())
        key.write(TranslateSettingModel());
    TranslateSettingModel record = key.read().value_or(TranslateSettingModel());
    apply(record);
    key.write(record);
}

void PXGlobalOptionManager::setIsMicRelay(bool value)
{
    m_settings.isMicRelay = value;
    saveField([value](TranslateSettingModel& r) { r.isMicRelay = value; });
    m_notices.post(changTranslateSettingMic);
}

void PXGlobalOptionManager::setFontSize(qint64 value)
{
    m_settings.fontSize = value;
    saveField([value](TranslateSettingModel& r) { r.fontSize = value; });
    m_notices.post(changTranslateSetting);
}

void PXGlobalOptionManager::setIsShowBilingual(SubtitleDisplay value)
{
    m_settings.isShowBilingual = value;
    saveField([value](TranslateSettingModel& r) { r.isShowBilingual = value; });
    m_notices.post(changTranslateSetting);
}

void PXGlobalOptionManager::setSubtitleLines(qint64 value)
{
    m_settings.subtitleLines = value;
    saveField([value](TranslateSettingModel& r) { r.subtitleLines = value; });
    m_notices.post(changTranslateSetting);
}

void PXGlobalOptionManager::setBackgroundColor(const QString& value)
{
    m_settings.backgroundColor = value;
    saveField([value](TranslateSettingModel& r) { r.backgroundColor = value; });
    // Creates the window if there is none, without showing it. A new window already takes the new
    // colour, because the field was set above; applyBackground is what recolours an existing one.
    translateWindow();
    applyBackground();
}

void PXGlobalOptionManager::setOriginalTextColor(const QString& value)
{
    m_settings.originalTextColor = value;
    saveField([value](TranslateSettingModel& r) { r.originalTextColor = value; });
    m_notices.post(changTranslateSetting);
}

void PXGlobalOptionManager::setTranslationTextColor(const QString& value)
{
    m_settings.translationTextColor = value;
    saveField([value](TranslateSettingModel& r) { r.translationTextColor = value; });
    m_notices.post(changTranslateSetting);
}

void PXGlobalOptionManager::applyBackground()
{
    if (!m_translateWindow)
        return;
    // A text that is not a hex colour keeps the window's current colour.
    if (const std::optional<QColor> color = hexColor(m_settings.backgroundColor, subtitleBackgroundAlpha))
        m_translateWindow->setBackgroundColor(*color);
}

WindowHost* PXGlobalOptionManager::translateWindow()
{
    // While the window exists its content, place and colour are left alone; only the first call,
    // or one after a deletion, goes further.
    if (m_translateWindow)
        return m_translateWindow;
    auto* window = new WindowHost();
    window->setObjectName(QStringLiteral("translateWindow"));
    window->setHidesOnClose(true);
    window->setStyleMask(15);
    // The argument of value_or is evaluated even when the stored colour is good, so the default
    // background colour of TranslateSettingModel must itself be a # colour, or value() throws.
    window->setBackgroundColor(
        hexColor(m_settings.backgroundColor, subtitleBackgroundAlpha)
            .value_or(hexColor(TranslateSettingModel().backgroundColor, subtitleBackgroundAlpha).value()));
    const QSize size(900, 200);
    ViewController* screen = content(m_screens.translateContent, QStringLiteral("translateWindow"), size);
    // Set again here because a factory's screen arrives with its own preferred size.
    screen->setPreferredContentSize(size);
    window->setContentController(screen);
    // On a screen 1920 wide the left edge is (1920 - 900) / 2 = 510; the bottom edge is 100 above
    // the screen's.
    window->setFrameBottomLeft((mainScreenWidth() - size.width()) / 2, 100, size.width(), size.height());
    // Stored only once the window is complete. Until then hasTranslateWindow() is false, so a
    // content factory must not call translateWindow(): it would start building a second one.
    m_translateWindow = window;
    return window;
}

WindowHost* PXGlobalOptionManager::settingWindow()
{
    if (m_settingWindow)
        return m_settingWindow;
    auto* window = new WindowHost();
    window->setObjectName(QStringLiteral("settingWindow"));
    window->setWindowTitle(QString());
    window->setHidesOnClose(true);
    window->setStyleMask(15);
    window->setBackgroundColor(QColor(240, 248, 246));
    const QSize size(900, 500);
    ViewController* screen = content(m_screens.settingContent, QStringLiteral("settingWindow"), size);
    screen->setPreferredContentSize(size);
    window->setContentController(screen);
    window->resize(size);
    window->center();
    m_settingWindow = window;
    return window;
}

void PXGlobalOptionManager::closeTranslateWindowIfCreated()
{
    if (m_translateWindow)
        m_translateWindow->close();
}

void PXGlobalOptionManager::releaseSettingWindow()
{
    // Deleting null does nothing, so this may be called when no window was made; after a deletion
    // the QPointer is null and settingWindow() builds anew.
    delete m_settingWindow.data();
}

void PXGlobalOptionManager::showHomePage()
{
    // Done before the main window is looked up, so the settings window closes even if no home
    // screen is found.
    if (m_settingWindow)
        m_settingWindow->close();
    WindowHost* main = WindowHost::mainWindow();
    if (!main)
        return;
    // The cast gives null when the main window shows some other screen, such as one without home
    // pages.
    auto* home = dynamic_cast<HomePageSelector*>(main->contentController());
    if (!home)
        return;
    home->selectHomePage(1);
    main->deminiaturize();
}

void PXGlobalOptionManager::openTranslateWindow()
{
    // The record is a copy read once, so the saves made by the setters below can't alter the
    // values still to be assigned. Each setter writes back what was just read, and all but the
    // background colour post a notice.
    if (const std::optional<TranslateSettingModel> record = PersistKeys::translateSettingKey(m_defaults).read()) {
        setFontSize(record->fontSize);
        setIsMicRelay(record->isMicRelay);
        setSubtitleLines(record->subtitleLines);
        setIsShowBilingual(record->isShowBilingual);
        setBackgroundColor(record->backgroundColor);
        setOriginalTextColor(record->originalTextColor);
        setTranslationTextColor(record->translationTextColor);
    }
    WindowHost* window = translateWindow();
    // A subtitle window already on screen stays where it is; only one about to appear is moved.
    if (!window->isVisible())
        keepClearOfHomeControls(window);
    window->deminiaturize();
}

void PXGlobalOptionManager::keepClearOfHomeControls(WindowHost* window)
{
    WindowHost* main = WindowHost::mainWindow();
    // Nothing needs keeping clear when the main window is off screen, or when the subtitle window
    // itself counts as the main one.
    if (!main || main == window || !main->isVisible() || main->isMinimized())
        return;
    auto* home = dynamic_cast<HomePageSelector*>(main->contentController());
    if (!home)
        return;
    const QList<QRect> controls = home->controlsKeptClear();
    QScreen* screen = main->screen() ? main->screen() : QGuiApplication::primaryScreen();
    if (controls.isEmpty() || !screen)
        return;
    // clearOf first fits the window into the available area. If it then covers a control, it tries
    // right, left, below and above the whole group, and returns the fitted place when none of
    // these is clear.
    const QRect place = TranslateWindowPlace::clearOf(window->geometry(), controls, screen->availableGeometry());
    if (place != window->geometry())
        window->setGeometry(place);
}

// Only memory is reset: the stored record stays, so the next openTranslateWindow() loads it again.
// No notice is posted.
void PXGlobalOptionManager::reset()
{
    delete m_translateWindow.data();
    delete m_settingWindow.data();
    m_settings = TranslateSettingModel();
}
