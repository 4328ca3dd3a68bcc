#pragma once

#include <QString>
#include <functional>

class Json;
class QWidget;
class ViewController;

// The screens that a library shows but a later library builds: start-up and
// sign-out show the home or sign-in screen, the sign-in screen lays the
// update alert over the window, the home screen opens the tools' windows,
// panels, cards and pages, the options object fills the subtitle and
// settings windows, and the interpreting window shows the share tip. The
// program fills the table at start-up; tests fill what they need. Only
// factories live here: events go through signals on their owners.
//
// An empty entry gives a stand-in. The start-up screens and the windows of
// the options object use the make functions below; the home screen's
// entries give the home library's placeholders named after the tool.
struct ScreenTable {
    using ScreenFactory = std::function<ViewController*()>;
    // A panel or card laid over the home screen; it gets the home screen.
    using PanelFactory = std::function<QWidget*(ViewController* home)>;

    // The study-card number card: the card, the view that confirms it and
    // how to read the typed number.
    struct StudyCard {
        QWidget* card = nullptr;
        QWidget* confirmButton = nullptr;
        std::function<QString()> text;
    };
    using StudyCardFactory = std::function<StudyCard(ViewController* home)>;
    // The update alert for the "result" object of a version reply.
    using VersionAlertFactory = std::function<QWidget*(const Json& versionResult)>;

    // Start-up and sign-out.
    ScreenFactory home;
    ScreenFactory login;
    VersionAlertFactory versionAlert;

    // The home screen's tool windows (屏幕实时翻译, 语音识别, 耳机翻译).
    ScreenFactory screenTranslate;
    ScreenFactory speechRecognition;
    ScreenFactory headphones;
    // Panels and cards over the home screen (文档翻译, 图片翻译(免费), 联系客服).
    PanelFactory documentPanel;
    PanelFactory picturePanel;
    PanelFactory contactCard;
    StudyCardFactory studyCard;
    // Pages of the home screen's page area (我的中心, 通用设置, 学霸卡, 活动).
    ScreenFactory mePage;
    ScreenFactory settingPage;
    ScreenFactory invitePage;
    ScreenFactory activePage;

    // Contents of the options object's subtitle and settings windows.
    ScreenFactory translateContent;
    ScreenFactory settingContent;
    // The share-link tip of the interpreting window.
    ScreenFactory shareTip;

    // The entry's screen, or an empty screen when the entry is empty.
    static ViewController* make(const ScreenFactory& factory);
    ViewController* makeHome() const { return make(home); }
    ViewController* makeLogin() const { return make(login); }
    // The update alert; nullptr when the entry is empty.
    QWidget* makeVersionAlert(const Json& versionResult) const;
};
