#pragma once

#include <QString>
#include <functional>

class HomeVC;
class QWidget;
class ViewController;

// Entry points of the tools and pages the home window opens. The program's
// entry registers the real screens of the tool libraries; until one is
// registered its entry gives a plain screen or card titled with the tool's
// name.
namespace HomeTools {
using PageFactory = std::function<ViewController*()>;
using PanelFactory = std::function<QWidget*(HomeVC* home)>;

// Contents of the three tool windows.
void setScreenTranslateFactory(PageFactory factory);   // 屏幕实时翻译
void setSpeechRecognitionFactory(PageFactory factory); // 语音识别
void setHeadphonesFactory(PageFactory factory);        // 耳机翻译
ViewController* makeScreenTranslate();
ViewController* makeSpeechRecognition();
ViewController* makeHeadphones();

// Panels and cards laid over the home window. The factory gets the home
// screen so that a panel can use the home screen's shared members.
void setDocumentPanelFactory(PanelFactory factory);    // 文档翻译
void setPicturePanelFactory(PanelFactory factory);     // 图片翻译(免费)
void setContactCardFactory(PanelFactory factory);      // 联系客服
QWidget* makeDocumentPanel(HomeVC* home);
QWidget* makePicturePanel(HomeVC* home);
QWidget* makeContactCard(HomeVC* home);

// The study-card number card: the card itself, how to read its number and
// which of its views confirms.
struct StudyCardInput {
    std::function<QWidget*(HomeVC* home)> make;
    std::function<QString(QWidget* card)> text;
    std::function<QWidget*(QWidget* card)> confirmButton;
};
void setStudyCardInput(StudyCardInput input);
const StudyCardInput& studyCardInput();

// Pages of the page area.
void setMePageFactory(PageFactory factory);      // 我的中心
void setSettingPageFactory(PageFactory factory); // 通用设置
void setInvitePageFactory(PageFactory factory);  // 学霸卡
void setActivePageFactory(PageFactory factory);  // 活动
ViewController* makeMePage();
ViewController* makeSettingPage();
ViewController* makeInvitePage();
ViewController* makeActivePage();

// Back to the placeholders (tests).
void reset();
}
