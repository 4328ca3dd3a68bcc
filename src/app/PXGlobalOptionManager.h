#pragma once

#include "records/TranslateSettingModel.h"

#include <QPointer>
#include <QString>
#include <functional>

class Defaults;
class LiveSession;
class WindowHost;
class NotificationCenter;
class ScreenTable;

// The one global options object: whether a live session runs, the input source
// and subtitle style of the interpreting window, and the two windows of the
// live tools (the floating subtitle window and the settings window).
//
// Every subtitle field's setter saves the signed-in user's settings record
// (only that field changes in the stored record) and then posts, through
// `notices`, "changTranslateSettingMic" (input source) or
// "changTranslateSetting"; the background colour posts nothing and recolours
// the subtitle window at alpha 0.7 instead. Assigning the value a field
// already holds still saves and posts. The two windows' contents come from
// the screen table; the record is kept in the settings handed in.
class PXGlobalOptionManager {
public:
    // Whether a live session runs is asked of `session`.
    PXGlobalOptionManager(ScreenTable& screens, LiveSession& session, Defaults& defaults, NotificationCenter& notices);

    static const QString changTranslateSetting;
    static const QString changTranslateSettingMic;
    static constexpr double subtitleBackgroundAlpha = 0.7;

    // True while a live session runs: the live session it was handed answers.
    bool isTranslate() const;

    // The subtitle settings as the fields hold them now.
    const TranslateSettingModel& settings() const { return m_settings; }
    bool isMicRelay() const { return m_settings.isMicRelay; }
    void setIsMicRelay(bool value);
    qint64 fontSize() const { return m_settings.fontSize; }
    void setFontSize(qint64 value);
    SubtitleDisplay isShowBilingual() const { return m_settings.isShowBilingual; }
    void setIsShowBilingual(SubtitleDisplay value);
    qint64 subtitleLines() const { return m_settings.subtitleLines; }
    void setSubtitleLines(qint64 value);
    QString backgroundColor() const { return m_settings.backgroundColor; }
    void setBackgroundColor(const QString& value);
    QString originalTextColor() const { return m_settings.originalTextColor; }
    void setOriginalTextColor(const QString& value);
    QString translationTextColor() const { return m_settings.translationTextColor; }
    void setTranslationTextColor(const QString& value);

    // The subtitle window (900 x 200, centred, 100 above the bottom of the
    // main screen, not shown) and the settings window (900 x 500, centred),
    // each created on first read and kept for the whole process.
    WindowHost* translateWindow();
    WindowHost* settingWindow();
    bool hasTranslateWindow() const { return !m_translateWindow.isNull(); }
    bool hasSettingWindow() const { return !m_settingWindow.isNull(); }
    // Closes the subtitle window if it was ever created (sign-out paths);
    // never creates it.
    void closeTranslateWindowIfCreated();
    // Releases the settings window with everything it shows (lists, cards of
    // saved sessions): after a sign-out the next read builds a new one, so
    // nothing of the user who left shows to the next.
    void releaseSettingWindow();

    // Closes the settings window (when it exists) and shows the home
    // window's personal-centre page; nothing more when the main window does
    // not show the home screen.
    void showHomePage();
    // Loads the stored settings record into the fields (each assignment runs
    // its handler) and brings the subtitle window on screen; with no record
    // the fields keep their values and nothing is saved. A window coming on
    // screen that would cover the home window's sign-out controls stands
    // clear of them (TranslateWindowPlace).
    void openTranslateWindow();

    // Back to the values of a new object, windows released.
    void reset();

private:
    void saveField(const std::function<void(TranslateSettingModel&)>& apply);
    void applyBackground();
    void keepClearOfHomeControls(WindowHost* window);

    ScreenTable& m_screens;
    LiveSession& m_session;
    Defaults& m_defaults;
    NotificationCenter& m_notices;
    // The fields: a new record's values until a setter or the stored
    // record changes them.
    TranslateSettingModel m_settings;
    QPointer<WindowHost> m_translateWindow;
    QPointer<WindowHost> m_settingWindow;
};
