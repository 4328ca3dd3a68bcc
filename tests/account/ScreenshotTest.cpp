/*
 * Renders the sign-in, reset and registration screens and checks their texts, geometry and pixels.
 * knownTexts holds the whole vocabulary and shownTexts collects what a built screen displays, so
 * an unexpected caption fails the first test, which also saves a picture of each window to the
 * output directory. The other tests click the site link while UrlCatcher receives the address, and
 * scan the right edge of each page for pixels that are not white. Measuring comes after a spin of
 * the event loop, once the screen has been handed to the window.
 */
#include "AccountFixture.h"
#include "UrlCatcher.h"
#include "account/EmailLoginVC.h"
#include "account/ForgetPwdVC.h"
#include "account/LoginLeftView.h"
#include "account/LoginVC.h"
#include "account/PhoneLoginVC.h"
#include "account/standalone/RegisterPhoneVC.h"
#include "account/standalone/RegisterVC.h"
#include "support/TestSystemDesktop.h"
#include "text/CountryCodeTable.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QUrl>

namespace {
// Every text a sign-in screen may show: labels, buttons, placeholders.
QSet<QString> knownTexts()
{
    // A new or reworded caption has to be entered here too, character for character: the lookup is
    // by equality, so leading blanks and line breaks count.
    QSet<QString> texts {
        // left panel
        "同声传译功能",
        "实时网课翻译，会议翻译，\n实时电影直播翻译，实时出字幕",
        " 实时屏幕翻译功能",
        "实时翻译漫画，游戏实时屏幕，对话框",
        "全球跨语种实时音视频通话翻译功能",
        "三方语音视频通话翻译",
        "无法登录、软件问题请联系客服",
        "官网下载地址，点击打开",
        "微信：xxxxxxxx",
        "企业微信：",
        "点击查看",
        // account sign-in
        "账号验证登录",
        "所有账号登录即注册，无需额外注册账号",
        "请输入账号",
        "方便您的记忆，最好输入手机/邮箱等印象深刻的账户名",
        "密码为6-12位的数字字母组合",
        "请输入验证码",
        "请输入密码",
        "自动登录",
        "立即登录",
        "忘记密码?",
        "———— 其他登录方式 ————",
        "邮箱验证",
        "手机验证",
        "Please select the service area that suits you in the upper left corner to experience more!",
        // phone and e-mail sign-in
        "手机号验证登录",
        "+86",
        "请输入手机号码",
        "获取验证码",
        "登录",
        "返回",
        "邮箱验证登录",
        "请输入电子邮件",
        // reset and registration
        "忘记密码",
        "请输入手机号",
        "重新获取",
        "请输入6-12位的数字字母组合",
        "再次确认密码",
        "邀请码（选填）",
        "确认",
        "手机号注册",
        "账号密码注册",
        "手机号码注册",
        // the widgets' own blank caption
        " ",
    };
    // The support address and the country titles come from the program itself, so a change there
    // needs no edit here.
    texts.insert(QStringLiteral("邮箱： ") + LoginLeftView::supportEmail());
    for (const QString& title : countryCodeTitles())
        texts.insert(title);
    return texts;
}

// Gathers the texts by widget kind, as each kind keeps its text in a different property.
// Visibility is asked relative to root, so the result does not depend on whether the window around
// it is on the screen.
QStringList shownTexts(QWidget* root)
{
    QStringList out;
    for (QLabel* label : root->findChildren<QLabel*>())
        if (label->isVisibleTo(root) && !label->text().isEmpty())
            out << label->text();
    // Unlike an empty label, an empty button caption is kept. knownTexts holds " " but not "", so
    // such a button fails the test.
    for (QPushButton* button : root->findChildren<QPushButton*>())
        if (button->isVisibleTo(root))
            out << button->text();
    for (QLineEdit* field : root->findChildren<QLineEdit*>()) {
        if (!field->isVisibleTo(root))
            continue;
        // An editable combo box has a line edit as its child; its text is read through the box
        // further down.
        if (qobject_cast<QComboBox*>(field->parentWidget()))
            continue;
        out << field->placeholderText();
    }
    for (QComboBox* box : root->findChildren<QComboBox*>())
        if (box->isVisibleTo(root))
            out << box->currentText();
    return out;
}
}

class ScreenshotTest : public AccountFixture { };

TEST_F(ScreenshotTest, EachSignInScreenShowsOnlyItsOwnTexts)
{
    struct Shot {
        const char* file;
        // A factory rather than an instance, so that a controller is built only when its turn
        // comes and goes to the window at once.
        std::function<ViewController*()> make;
        const char* title;
    } shots[] = {
        { "account-sign-in.png", [this] { return new LoginVC(desktop, services()); }, "账号验证登录" },
        { "phone-sign-in.png", [this] { return new PhoneLoginVC(desktop, services()); }, "手机号验证登录" },
        { "email-sign-in.png", [this] { return new EmailLoginVC(desktop, services()); }, "邮箱验证登录" },
        { "password-reset.png", [this] { return new ForgetPwdVC(desktop, services()); }, "忘记密码" },
        { "phone-registration.png", [this] { return new RegisterPhoneVC(desktop, services()); }, "手机号注册" },
        { "account-registration.png", [this] { return new RegisterVC(desktop, services()); }, "账号密码注册" },
    };
    const QSet<QString> known = knownTexts();
    for (const Shot& shot : shots) {
        ViewController* screen = shot.make();
        window->setContentController(screen);
        // Sizes, positions and pixels are read below, so layout and painting get time to finish
        // first.
        TestEnv::spin(300);
        EXPECT_EQ(screen->size(), QSize(800, 550)) << shot.file;
        const QStringList texts = shownTexts(screen);
        // An empty list would pass the loop below, so the title has to be found first.
        EXPECT_TRUE(texts.contains(QString::fromUtf8(shot.title))) << shot.file;
        for (const QString& text : texts)
            EXPECT_TRUE(known.contains(text)) << shot.file << ": " << text.toStdString();
        const QString path = QDir(TestEnv::outputDir()).filePath(QString::fromLatin1(shot.file));
        EXPECT_TRUE(window->grab().save(path)) << path.toStdString();
        // Every form keeps its title off the top edge and its buttons inside.
        for (QLabel* label : screen->findChildren<QLabel*>()) {
            if (label->text() == QString::fromUtf8(shot.title) && label->isVisibleTo(screen)) {
                // Labels may sit in nested views, so the position is mapped to the screen before
                // it is compared.
                EXPECT_GE(label->mapTo(screen, QPoint(0, 0)).y(), 10) << shot.file << ": the title touches the top";
            }
        }
        for (QPushButton* button : screen->findChildren<QPushButton*>()) {
            if (button->isVisibleTo(screen)) {
                // The mapped point is the button's lower edge. A button 40 high with its top at
                // 500 gives 540, which fits a screen 550 high.
                EXPECT_LE(button->mapTo(screen, QPoint(0, button->height())).y(), screen->height())
                    << shot.file << ": " << button->text().toStdString();
            }
        }
        // "返回" reads as a live button: dark text on its light pill.
        for (QPushButton* button : screen->findChildren<QPushButton*>()) {
            if (button->text() != QStringLiteral("返回") || !button->isVisibleTo(screen))
                continue;
            // The rectangle is in window coordinates because the window is what gets grabbed; the
            // picture then includes the background that the title is seen against.
            const QRect place(button->mapTo(window.get(), QPoint(0, 0)), button->size());
            const QImage face = window->grab(place).toImage();
            int dark = 0;
            // qGray runs from 0 for black to 255 for white. Dark letters leave pixels below 110,
            // while a title drawn in a pale grey such as 160 leaves none and fails.
            for (int y = 0; y < face.height(); ++y)
                for (int x = 0; x < face.width(); ++x)
                    dark += qGray(face.pixel(x, y)) < 110;
            EXPECT_GT(dark, 20) << shot.file << ": the back button's title is not dark";
        }
    }
}

TEST_F(ScreenshotTest, TheSiteLinkOpensTheHttpsSite)
{
    UrlCatcher catcher;
    // While the handler is set, Qt passes https addresses to the catcher and no browser opens. The
    // slot is found by its name, so "open" has to match the slot in UrlCatcher.
    QDesktopServices::setUrlHandler("https", &catcher, "open");
    TestSystemDesktop system;
    LoginLeftView panel(system);
    panel.resize(400, 550);
    click(panel.tip7Lab());
    // Removed before the assertions, because ASSERT_EQ returns at once on failure and the handler
    // would then outlive the local catcher.
    QDesktopServices::unsetUrlHandler("https");
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened.first(), QUrl(LoginLeftView::siteURL()));
}

// Every form fills its page in white to the right edge, also in a window
// whose own colour is grey (as after a forced sign-out).
TEST_F(ScreenshotTest, EachFormFillsItsPageToTheRightEdge)
{
    // Grey behind the page makes an uncovered strip visible; on a white window a gap would look
    // like the page.
    window->setBackgroundColor(QColor(QStringLiteral("#F0F0F0")));
    const struct {
        const char* name;
        std::function<ViewController*()> make;
    } screens[] = {
        { "account sign-in", [this] { return new LoginVC(desktop, services()); } },
        { "phone sign-in", [this] { return new PhoneLoginVC(desktop, services()); } },
        { "e-mail sign-in", [this] { return new EmailLoginVC(desktop, services()); } },
        { "password reset", [this] { return new ForgetPwdVC(desktop, services()); } },
        { "phone registration", [this] { return new RegisterPhoneVC(desktop, services()); } },
        { "account registration", [this] { return new RegisterVC(desktop, services()); } },
    };
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.name);
        ViewController* page = present(screen.make());
        TestEnv::spin(300);
        // Limits the picture to the page itself, so that the window's own grey around it is not
        // counted.
        const QRect place(page->mapTo(window.get(), QPoint(0, 0)), page->size());
        const QImage picture = window->grab(place).toImage();
        // The 20 points right of the card, top to bottom.
        int grey = 0;
        // In a picture 800 wide this scans x from 780 to 799. Any pixel that is not pure white
        // counts, whatever its colour, and a single one fails the screen.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = picture.width() - 20; x < picture.width(); ++x)
                grey += picture.pixelColor(x, y) != QColor(Qt::white);
        EXPECT_EQ(grey, 0);
    }
}
