/*
 * Keeps one program-wide set of factories and makes the home window's screens and panels from it.
 * A setter stores a factory, and the matching make function calls it through page() or panel(),
 * which fall back to a titled placeholder. Each call makes a new object, and a factory registered
 * later affects only later calls. The study card differs: its three functions are kept and
 * replaced as one set.
 */
#include "home/HomeTools.h"

#include "home/HomeCodeInputView.h"
#include "home/HomePlaceholderPage.h"
#include "home/HomePlaceholderPanel.h"
#include "kit/CustomButton.h"

namespace HomeTools {
namespace {
struct Registry {
    PageFactory screen, speech, headphones, me, setting, invite, active;
    PanelFactory document, picture, contact;
    StudyCardInput studyCard;
};

// The registry is a function-local static, built on first use, so a setter may run at any point of
// start-up.
Registry& registry()
{
    static Registry r;
    return r;
}

ViewController* page(const PageFactory& factory, const char* title)
{
    // An empty factory and one that returns null end the same way, so callers always get a screen.
    if (factory)
        if (ViewController* vc = factory())
            return vc;
    return new HomePlaceholderPage(QString::fromUtf8(title));
}

QWidget* panel(const PanelFactory& factory, HomeVC* home, const char* title)
{
    if (factory)
        if (QWidget* view = factory(home))
            return view;
    return new HomePlaceholderPanel(QString::fromUtf8(title));
}

StudyCardInput placeholderStudyCard()
{
    StudyCardInput input;
    input.make = [](HomeVC*) -> QWidget* { return new HomeCodeInputView(); };
    input.text = [](QWidget* card) {
        // These readers accept only the placeholder's own card type; for any other widget the cast
        // is null, giving an empty text or no button.
        auto* view = qobject_cast<HomeCodeInputView*>(card);
        return view ? view->text() : QString();
    };
    input.confirmButton = [](QWidget* card) -> QWidget* {
        auto* view = qobject_cast<HomeCodeInputView*>(card);
        return view ? view->sureBtn() : nullptr;
    };
    return input;
}
}

void setScreenTranslateFactory(PageFactory f) { registry().screen = std::move(f); }
void setSpeechRecognitionFactory(PageFactory f) { registry().speech = std::move(f); }
void setHeadphonesFactory(PageFactory f) { registry().headphones = std::move(f); }
ViewController* makeScreenTranslate() { return page(registry().screen, "屏幕实时翻译"); }
ViewController* makeSpeechRecognition() { return page(registry().speech, "语音识别"); }
ViewController* makeHeadphones() { return page(registry().headphones, "耳机翻译"); }

void setDocumentPanelFactory(PanelFactory f) { registry().document = std::move(f); }
void setPicturePanelFactory(PanelFactory f) { registry().picture = std::move(f); }
void setContactCardFactory(PanelFactory f) { registry().contact = std::move(f); }
QWidget* makeDocumentPanel(HomeVC* home) { return panel(registry().document, home, "文档翻译"); }
QWidget* makePicturePanel(HomeVC* home) { return panel(registry().picture, home, "图片翻译(免费)"); }
QWidget* makeContactCard(HomeVC* home) { return panel(registry().contact, home, "联系客服"); }

void setStudyCardInput(StudyCardInput input)
{
    // The three functions must fit the same card, so a set with one missing is replaced whole
    // rather than filled in.
    if (!input.make || !input.text || !input.confirmButton)
        input = placeholderStudyCard();
    registry().studyCard = std::move(input);
}

const StudyCardInput& studyCardInput()
{
    // Testing make alone is enough: the setter stores complete sets only, so an empty make means
    // nothing has been stored since start or reset(). The returned reference points into the
    // registry and shows later changes.
    if (!registry().studyCard.make)
        registry().studyCard = placeholderStudyCard();
    return registry().studyCard;
}

void setMePageFactory(PageFactory f) { registry().me = std::move(f); }
void setSettingPageFactory(PageFactory f) { registry().setting = std::move(f); }
void setInvitePageFactory(PageFactory f) { registry().invite = std::move(f); }
void setActivePageFactory(PageFactory f) { registry().active = std::move(f); }
ViewController* makeMePage() { return page(registry().me, "我的中心"); }
ViewController* makeSettingPage() { return page(registry().setting, "通用设置"); }
ViewController* makeInvitePage() { return page(registry().invite, "学霸卡"); }
ViewController* makeActivePage() { return page(registry().active, "活动"); }

void reset()
{
    // The study card is left empty here and gets its placeholder again at the next
    // studyCardInput().
    registry() = Registry{};
}

}
