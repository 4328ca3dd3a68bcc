// The whole program in this process against the development server, driven
// on the X server with real pointer clicks and key presses: agreement guide,
// account sign-in with the picture code the server prints, every page of the
// home window, sign-out.

#include "DevServerProcess.h"
#include "account/LoginMianView.h"
#include "account/LoginPwdView.h"
#include "account/LoginSecureFieldView.h"
#include "account/LoginVC.h"
#include "app/AppDelegate.h"
#include "app/GuideVC.h"
#include "home/HomeLeftView.h"
#include "home/HomeMainView.h"
#include "home/HomeTip1View.h"
#include "home/HomeVC.h"
#include "home/VersionMianVC.h"
#include "kit/CustomButton.h"
#include "kit/HomeLeftCustomView.h"
#include "kit/ImageView.h"
#include "kit/LoginTextFieldView.h"
#include "kit/ProgressHUD.h"
#include "network/FNetworkTool.h"
#include "platform/core/Defaults.h"
#include "platform/core/Endpoints.h"
#include "platform/ui/WindowHost.h"
#include "program/ProgramWiring.h"
#include "records/PersistKeys.h"
#include "records/UserBaseModel.h"
#include "records/UserSession.h"
#include "support/ScreenInput.h"
#include "support/ShownHud.h"
#include "support/TestEnv.h"
#include "support/program/ProgramHarness.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr int kScreenMs = 10000;
using namespace ScreenInput;

class X11_EndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isListening()) << server.error().toStdString();
        TestEnv::wipeDefaults();
        harness = std::make_unique<ProgramHarness>(true);
        harness->program().endpoints().baseURL = server.baseUrl();
        // Notices still reach the HUD; the test also keeps their texts.
        noticeListener = std::make_unique<QObject>();
        QObject::connect(&harness->program().network(), &FNetworkTool::notice, noticeListener.get(),
            [this](const QString& text) { notices.append(text); });
    }

    void TearDown() override
    {
        // The server's console, kept with the screenshots.
        QFile log(TestEnv::outputDir() + QStringLiteral("/e2e-devserver.log"));
        if (log.open(QIODevice::WriteOnly | QIODevice::Truncate))
            log.write(server.lines().join(u'\n').toUtf8() + '\n');
        if (WindowHost* window = harness->program().appDelegate().window())
            window->hide();
        harness.reset();
    }

    WindowHost* window() const { return harness->program().appDelegate().window(); }

    template <typename T> T* content() const
    {
        return window() ? qobject_cast<T*>(window()->contentController()) : nullptr;
    }

    void screenshot(const QString& name)
    {
        window()->grab().save(TestEnv::outputDir() + QStringLiteral("/e2e-") + name + QStringLiteral(".png"));
    }

    // Waits until the server has printed nothing new for a moment, so that
    // the requests a click started have been answered.
    void waitForQuietServer()
    {
        QDeadlineTimer limit(kScreenMs);
        int seen = -1;
        QDeadlineTimer quiet;
        while (!limit.hasExpired()) {
            if (server.lineCount() != seen) {
                seen = server.lineCount();
                quiet.setRemainingTime(400);
            } else if (quiet.hasExpired()) {
                return;
            }
            TestEnv::spin(20);
        }
    }

    // Fails the test for each request the server logged that was refused or
    // not answered with 200; returns how many requests it logged.
    int expectRequestsAnswered()
    {
        int count = 0;
        for (const QString& line : server.lines()) {
            if (!DevServerProcess::isRequestLine(line))
                continue;
            ++count;
            EXPECT_FALSE(DevServerProcess::isFailedRequestLine(line)) << line.toStdString();
        }
        return count;
    }

    // The picture code the server printed for the sign-in screen's number.
    QString printedPictureCode(LoginVC* login)
    {
        const QRegularExpression printed(
            QStringLiteral(R"(^\[picture code\] num=%1 code=(\d+)$)").arg(QRegularExpression::escape(login->num())));
        const auto match = server.waitForLine(printed, kScreenMs);
        return match ? match->captured(1) : QString();
    }

    // Clicks into the line edit and types; an empty text when the typed
    // text arrived, else what went wrong.
    std::string typeInto(QLineEdit* field, const QString& text)
    {
        if (!clickOn(field))
            return "the click did not happen";
        if (!TestEnv::waitFor([field] { return field->window()->focusWidget() == field; }, kScreenMs))
            return "the field did not take the focus";
        if (!typeText(text))
            return "the typing did not happen";
        if (!TestEnv::waitFor([field, text] { return field->text() == text; }, kScreenMs))
            return "the field holds \"" + field->text().toStdString() + "\"";
        return {};
    }

    DevServerProcess server;
    std::unique_ptr<ProgramHarness> harness;
    QStringList notices;
    std::unique_ptr<QObject> noticeListener;
};

TEST_F(X11_EndToEnd, SignInVisitEveryPageAndSignOut)
{
    harness->program().appDelegate().startApplication();

    // The daily agreement guide comes first on a fresh configuration.
    ASSERT_TRUE(TestEnv::waitFor(
        [this] { return content<GuideVC>() && shownOnScreen(content<GuideVC>()->sureBtn); }, kScreenMs));
    screenshot("guide");
    ASSERT_TRUE(clickOn(content<GuideVC>()->sureBtn));

    // The sign-in screen with the server's picture.
    ASSERT_TRUE(TestEnv::waitFor(
        [this] { return content<LoginVC>() && shownOnScreen(content<LoginVC>()->mianView()->pwdView()->loginBtn()); },
        kScreenMs));
    QPointer<LoginVC> login = content<LoginVC>();
    LoginPwdView* form = login->mianView()->pwdView();
    const QString code = printedPictureCode(login);
    ASSERT_FALSE(code.isEmpty()) << "no picture code printed for num " << login->num().toStdString();
    ASSERT_TRUE(TestEnv::waitFor([form] { return !form->iconImg()->image().isNull(); }, kScreenMs));

    ASSERT_EQ(typeInto(form->phoneText()->textFiled(), "demo"), "");
    QLineEdit* password = form->pwdText()->isVisible() ? form->pwdText()->textFiled() : form->pwd1Text()->textFiled();
    ASSERT_EQ(typeInto(password, "demo1234"), "");
    ASSERT_EQ(typeInto(form->codeText()->textFiled(), code), "");
    EXPECT_EQ(form->shownPassword(), "demo1234");
    screenshot("sign-in");
    const int signInFrom = server.lineCount();
    ASSERT_TRUE(clickOn(form->loginBtn()));

    // Home replaces the sign-in screen once the user record is stored.
    ASSERT_TRUE(TestEnv::waitFor(
        [this] { return content<HomeVC>() && shownOnScreen(content<HomeVC>()->leftView()); }, kScreenMs))
        << "notices: " << notices.join(" | ").toStdString()
        << "\nlast server line: " << server.lines().last().toStdString();
    EXPECT_TRUE(login.isNull());
    ASSERT_TRUE(
        TestEnv::waitFor([this] { return harness->program().defaults().contains(PersistKeys::userInfo); }, kScreenMs));
    const std::optional<UserBaseModel> user = UserBaseModel::stored(harness->program().defaults());
    ASSERT_TRUE(user.has_value());
    EXPECT_EQ(user->account, "demo");
    EXPECT_TRUE(harness->program().userSession().token().has_value());
    // The start-up calls of the home window and its pictures were answered.
    const QStringList expected = { "POST /api/Member/NewLogin", "GET /api/Member/getuserinfo",
        "GET /api/SecretKey/GetDefaultList", "GET /api/banner/getlist", "GET /api/SysConfig/GetSysSwitch",
        "GET /api/sysversion/getversion", "GET /static/avatar-10001.png", "GET /static/banner-1.png" };
    for (const QString& call : expected) {
        const QRegularExpression line(QStringLiteral(R"( %1\b.* -> 200 )").arg(QRegularExpression::escape(call)));
        EXPECT_TRUE(server.waitForLine(line, kScreenMs, signInFrom).has_value()) << call.toStdString();
    }
    waitForQuietServer();
    QPointer<HomeVC> home = content<HomeVC>();
    EXPECT_EQ(home->selectIndex(), 0);
    EXPECT_TRUE(home->mainView()->isVisible());
    screenshot("home");

    // Each rail item shows its page, and only that page.
    struct Page {
        int index;
        const char* name;
    };
    const Page pages[]
        = { { 1, "me" }, { 3, "settings" }, { 5, "version" }, { 9, "activity" }, { 6, "study-card" }, { 0, "tools" } };
    for (const Page& page : pages) {
        SCOPED_TRACE(page.name);
        ASSERT_TRUE(clickOn(home->leftView()->item(page.index)));
        ASSERT_TRUE(TestEnv::waitFor([&] { return home->selectIndex() == page.index; }, kScreenMs));
        const QList<QPair<int, QWidget*>> all = { { 0, home->mainView() }, { 1, home->meVC() },
            { 3, home->settingVC() }, { 5, home->versionVC() }, { 9, home->activeVC() }, { 6, home->inviteVC() } };
        for (const auto& [index, view] : all)
            EXPECT_EQ(view->isVisible(), index == page.index) << "page " << index;
        EXPECT_EQ(home->leftView()->selectIndex, page.index);
        waitForQuietServer();
        screenshot(QStringLiteral("page-") + QString::fromLatin1(page.name));
        if (page.index == 5) {
            // The version page asks the server; the seeded version is the
            // running one, which the HUD says until it hides again.
            const int from = server.lineCount();
            ASSERT_TRUE(clickOn(home->versionVC()->sureBtn()));
            EXPECT_TRUE(
                server.waitForLine(QRegularExpression(" GET /api/sysversion/getversion .*-> 200 ok$"), kScreenMs, from)
                    .has_value());
            ASSERT_TRUE(TestEnv::waitFor([] { return ShownHud::showing(); }, kScreenMs));
            EXPECT_EQ(ShownHud::text(), "当前已经最新版本");
            screenshot("version-checked");
            ASSERT_TRUE(TestEnv::waitFor([] { return !ShownHud::showing(); }, kScreenMs));
        }
    }

    // Sign-out through the rail and its confirmation card.
    ASSERT_TRUE(clickOn(home->leftView()->loingouBtn()));
    ASSERT_TRUE(TestEnv::waitFor([&] { return shownOnScreen(home->tip1View()->sureBtn()); }, kScreenMs));
    EXPECT_TRUE(content<HomeVC>() == home);
    screenshot("sign-out-card");
    ASSERT_TRUE(clickOn(home->tip1View()->sureBtn()));

    ASSERT_TRUE(TestEnv::waitFor(
        [this] { return content<LoginVC>() && shownOnScreen(content<LoginVC>()->mianView()); }, kScreenMs));
    EXPECT_TRUE(TestEnv::waitFor([&] { return home.isNull(); }, kScreenMs));
    EXPECT_FALSE(harness->program().userSession().token().has_value());
    EXPECT_FALSE(harness->program().defaults().contains(PersistKeys::userInfo));
    EXPECT_FALSE(UserBaseModel::stored(harness->program().defaults()).has_value());
    // The fresh sign-in screen asked for its own picture and got it.
    LoginVC* again = content<LoginVC>();
    EXPECT_FALSE(printedPictureCode(again).isEmpty());
    EXPECT_TRUE(
        TestEnv::waitFor([again] { return !again->mianView()->pwdView()->iconImg()->image().isNull(); }, kScreenMs));
    EXPECT_EQ(again->mianView()->pwdView()->phoneText()->text(), "demo");
    waitForQuietServer();
    screenshot("signed-out");

    // No call of the whole run was refused or unanswered, and no notice
    // (a refusal's message or a network failure) appeared.
    EXPECT_GT(expectRequestsAnswered(), 0);
    EXPECT_TRUE(notices.isEmpty()) << notices.join(" | ").toStdString();
}

}
