// The interpreting window as the options object opens it, pinned on top,
// beside a home-sized main window under a window manager (openbox): what the
// program shows while it is up (a save panel, a notice) reaches the user
// where the user looks.

#include "app/PXGlobalOptionManager.h"
#include "kit/CustomButton.h"
#include "kit/ImageView.h"
#include "kit/LoadingView.h"
#include "kit/ProgressHUD.h"
#include "live/OptionPopUpButton.h"
#include "live/PXTranslatePagerVC.h"
#include "live/TranslateOptionView.h"
#include "network/FNetworkTool.h"
#include "platform/core/Defaults.h"
#include "platform/core/Endpoints.h"
#include "platform/ui/SystemDesktop.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WindowHost.h"
#include "records/PXHistoryListModel.h"
#include "records/SystemSysSwitchModel.h"
#include "records/UserKeys.h"
#include "settings/HistoryView.h"
#include "settings/SavedSessionActions.h"
#include "settings/SubtitleDetailAlertShareView.h"
#include "settings/SubtitleDetailAlertView.h"
#include "speech/session/LiveSession.h"
#include "support/Input.h"
#include "support/ScreenInput.h"
#include "support/ShownHud.h"
#include "support/TestEnv.h"
#include "support/WindowManager.h"
#include "support/XStacking.h"
#include "support/program/ProgramHarness.h"
#include "support/program/ProgramServerFixture.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QScreen>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

QPoint centreOf(const QWidget* view)
{
    return view->mapToGlobal(view->rect().center());
}

QJsonObject envelope(const QJsonValue& result)
{
    return QJsonObject { { "isSucceed", "true" }, { "message", "" }, { "result", result } };
}

QJsonObject language(const QString& name, const QString& original, const QString& translation)
{
    return QJsonObject { { "firstLetters", "X" }, { "name", name }, { "originalKey", original },
        { "translationKey", translation } };
}

// An address on loopback where nothing listens any more: the server stopped.
QString stoppedServer()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return QString();
    const quint16 port = server.serverPort();
    server.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

// Every notice the HUDs show, once per window and text, as the user sees
// them come and go.
class NoticeWatch : public QObject {
public:
    NoticeWatch()
    {
        m_poll.setInterval(5);
        connect(&m_poll, &QTimer::timeout, this, [this] {
            for (QWidget* widget : QApplication::allWidgets()) {
                auto* hud = qobject_cast<ProgressHUD*>(widget);
                if (!hud || !hud->isShowing() || !hud->parentWidget())
                    continue;
                const QPair<QWidget*, QString> seen(hud->parentWidget()->window(), hud->status());
                if (!shown.contains(seen))
                    shown << seen;
            }
        });
        m_poll.start();
    }

    QList<QPair<QWidget*, QString>> shown;

private:
    QTimer m_poll;
};

}

class X11Wm_PinnedInterpretingWindow : public ProgramServerFixture {
protected:
    Program& program() override { return harness.program(); }

    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        ASSERT_TRUE(WindowManager::waitUntilRunning()) << WindowManager::missingReason().toStdString();
        ASSERT_NO_FATAL_FAILURE(AccountServerFixture::SetUp());
        program().options().reset();
        signInUser(QStringLiteral("u7"), QString(), QStringLiteral("tok-7"));
        // The language lists, by their isOriginal value.
        QObject::connect(&peer, &ScriptedHttpPeer::requestReceived, &peer, [this](const RecordedRequest& r) {
            const QJsonArray list { language("中文(简体)", "zh-CN", "zh-Hans"), language("英语", "en-US", "en") };
            if (r.path == "/api/language/getlist")
                peer.script("/api/language/getlist", ScriptedReply::json(envelope(list)));
        });
        // The main window as home shows it, centred on the screen.
        main = new WindowHost();
        main->setObjectName(QStringLiteral("main"));
        main->markAsMainWindow();
        main->setStyleMask(15);
        main->setBackgroundColor(Qt::white);
        auto* home = new ViewController();
        home->setPreferredContentSize(QSize(980, 600));
        main->setContentController(home);
        main->center();
        main->show();
        ASSERT_TRUE(TestEnv::waitFor([this] { return framedAndShown(main); }, 30000))
            << "the window manager put no frame around the main window";
    }

    void TearDown() override
    {
        program().liveSession().stop();
        ShownHud::hideAll();
        if (WindowHost* live = program().options().translateWindow(); live && live->isVisible())
            live->close();
        program().options().reset();
        delete main.data();
        TestEnv::spin(50);
        AccountServerFixture::TearDown();
        TestEnv::wipeDefaults();
    }

    static bool framedAndShown(QWidget* window)
    {
        return window && window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed()
            && window->frameGeometry() != window->geometry();
    }

    // The interpreting window opened as the home window opens it, its
    // languages loaded and pinned on top.
    PXTranslatePagerVC* openInterpretingWindow()
    {
        PXGlobalOptionManager& options = program().options();
        options.openTranslateWindow();
        live = options.translateWindow();
        EXPECT_TRUE(live);
        if (!live)
            return nullptr;
        auto* vc = qobject_cast<PXTranslatePagerVC*>(live->contentController());
        EXPECT_NE(vc, nullptr);
        if (!vc)
            return nullptr;
        EXPECT_TRUE(TestEnv::waitFor(
            [&] {
                return vc->leftLanguages.size() > 0 && vc->rightLanguages.size() > 0 && !vc->tipView()->isAttached()
                    && live->windowFlags().testFlag(Qt::WindowStaysOnTopHint) && framedAndShown(live);
            },
            30000))
            << "the interpreting window did not come up pinned with its languages";
        return vc;
    }

    ProgramHarness harness { true };
    QPointer<WindowHost> main;
    QPointer<WindowHost> live;
};

// 我的中心 → 历史记录 → export → 仅文本 while the pinned interpreting window
// lies over the middle of the screen: the save panel opens above it, its
// 保存 button is what the screen shows at its place, and a click there
// writes the transcript.
TEST_F(X11Wm_PinnedInterpretingWindow, TheSavePanelOpensAboveItAndItsSaveButtonSaves)
{
    PXHistoryListModel record;
    record.time = QStringLiteral("2024-01-01 10:00:00");
    record.title = QStringLiteral("会议");
    record.timeStr = 5;
    record.fileName = QStringLiteral("f");
    PXTranslationHistoryDetailsModel line;
    line.time = QStringLiteral("10:00:01");
    line.sourceText = QStringLiteral("你好");
    line.resultText = QStringLiteral("Hello");
    record.models = { line };
    PersistKeys::historyListKey(program().defaults()).write({ record });
    ASSERT_NE(openInterpretingWindow(), nullptr);

    auto* desktop = dynamic_cast<SystemDesktop*>(&program().desktop());
    ASSERT_NE(desktop, nullptr);
    QPointer<QFileDialog> dialog;
    QObject::connect(desktop, &SystemDesktop::fileDialogOpened, main, [&](QFileDialog* d) { dialog = d; });
    auto* history = new HistoryView(program().desktop(), program().recordings(), program().defaults());
    history->attachTo(main);
    history->actions()->handleRowAction(0, 2);
    auto* detail = main->findChild<SubtitleDetailAlertView*>();
    ASSERT_NE(detail, nullptr);
    TestInput::click(detail->iconImg());
    auto* choice = main->findChild<SubtitleDetailAlertShareView*>();
    ASSERT_NE(choice, nullptr);
    TestInput::click(choice->selectLab());
    ASSERT_TRUE(dialog) << "仅文本 opened no save panel";
    ASSERT_TRUE(TestEnv::waitFor([&] { return dialog && framedAndShown(dialog); }, 30000))
        << "the save panel did not come up";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The folder the user picks; the name is the one the panel suggests.
    dialog->setDirectory(dir.path());
    const QString target = dir.filePath(QStringLiteral("5.txt"));
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    QPushButton* save = buttons->button(QDialogButtonBox::Save);
    ASSERT_TRUE(save && save->isVisible() && save->isEnabled());
    const QPoint at = centreOf(save);
    // The panel opens where the pinned window lies, as on a user's screen.
    ASSERT_TRUE(live->frameGeometry().contains(at))
        << "the interpreting window does not cover the place of 保存: " << at.x() << "," << at.y();

    // The window manager has stacked the panel once the X server shows it
    // topmost; a panel beneath never gets there.
    const bool onTop = TestEnv::waitFor([&] { return XStacking::isTopmostAt(*dialog, at); }, 10000);
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        QDir(TestEnv::outputDir()).filePath("wm-save-panel-over-pinned-window.png"));
    ASSERT_TRUE(onTop) << "at 保存 the screen shows " << XStacking::topmostNameAt(at).toStdString();

    ASSERT_TRUE(ScreenInput::clickAt(at));
    ASSERT_TRUE(TestEnv::waitFor([&] { return QFile::exists(target) && !dialog; }, 30000))
        << "the click on 保存 saved nothing";
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(written.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("你好")) && text.contains(QStringLiteral("Hello"))) << text.toStdString();
    delete history;
}

// 开始 in the pinned interpreting window once the account server has
// stopped: the speech service's key cannot be fetched, and the user is told
// once, over the interpreting window; the home window shows nothing. For
// both keys a start fetches: the cloud service's token, and the operator
// recogniser's key.
TEST_F(X11Wm_PinnedInterpretingWindow, AKeyThatCannotBeFetchedIsToldOnceOverIt)
{
    struct Case {
        const char* name;
        bool operatorKey;
        int type; // the option bar's translation type
    };
    const Case cases[] = {
        { "the cloud speech token", false, int(PXTranslatePagerVC::TranslationType::superPrecision) },
        { "the operator recogniser's key", true, int(PXTranslatePagerVC::TranslationType::highPrecision) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShownHud::hideAll();
        if (c.operatorKey) {
            SystemSysSwitchModel operatorRecognizer;
            operatorRecognizer.gjModel = 2;
            SystemSysSwitchModel::store(program().defaults(), operatorRecognizer);
        } else {
            SystemSysSwitchModel::store(program().defaults(), std::nullopt);
        }
        aimAt(peer.origin());
        PXTranslatePagerVC* vc = openInterpretingWindow();
        ASSERT_NE(vc, nullptr);
        vc->optionView()->typeBtn()->setCurrentIndex(c.type);
        vc->switchModel = SystemSysSwitchModel::stored(program().defaults());
        const QString stopped = stoppedServer();
        ASSERT_FALSE(stopped.isEmpty());
        aimAt(stopped);

        // What the network client has to say, and whom it names.
        QList<QPair<QString, QObject*>> networkNotices;
        const auto heard = QObject::connect(&program().network(), &FNetworkTool::notice, main,
            [&](const QString& text, QObject* asker) { networkNotices << qMakePair(text, asker); });
        NoticeWatch watch;
        QWidget* start = vc->optionView()->startBtn();
        ASSERT_TRUE(start->isVisible());
        ASSERT_TRUE(ScreenInput::clickAt(centreOf(start)));
        ASSERT_TRUE(TestEnv::waitFor(
            [&] {
                ProgressHUD* hud = ProgressHUD::forAsker(vc);
                return hud && hud->isShowing() && !hud->status().isEmpty();
            },
            30000))
            << "no failure was told over the interpreting window";
        const QString told = ProgressHUD::forAsker(vc)->status();

        // A call of the test's own to the stopped server, sent after the
        // start's failed: its network notice comes after any the start's
        // call brought. It names a window of the test's that is not shown.
        QWidget probeWindow;
        auto* probe = new QWidget(&probeWindow);
        {
            const FNetworkTool::AskedBy asking(probe);
            program().network().request(QStringLiteral("/api/probe"), QStringLiteral("GET"), QJsonObject(), nullptr);
        }
        ASSERT_TRUE(TestEnv::waitFor(
            [&] {
                return std::any_of(networkNotices.begin(), networkNotices.end(),
                    [probe](const QPair<QString, QObject*>& n) { return n.second == probe; });
            },
            30000));
        TestEnv::spin(20);
        QObject::disconnect(heard);
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            QDir(TestEnv::outputDir())
                .filePath(QStringLiteral("wm-key-failure-notice-%1.png").arg(c.operatorKey ? "operator" : "cloud")));

        QStringList seen;
        for (const auto& [window, text] : watch.shown)
            if (window == main || window == live)
                seen << window->objectName() + ": " + text;
        const QString where = seen.join(QStringLiteral(" | "));
        ASSERT_EQ(watch.shown.size()
                - std::count_if(watch.shown.begin(), watch.shown.end(),
                    [&](const QPair<QWidget*, QString>& s) { return s.first == &probeWindow; }),
            1)
            << where.toStdString();
        EXPECT_EQ(watch.shown.first().first, live.data()) << where.toStdString();
        EXPECT_EQ(watch.shown.first().second, told);
        EXPECT_FALSE(ProgressHUD::over(*main).isShowing()) << where.toStdString();
        for (const auto& [text, asker] : networkNotices)
            EXPECT_EQ(asker, probe) << "the network client also said " << text.toStdString();

        program().liveSession().stop();
        live->close();
        ASSERT_TRUE(TestEnv::waitFor([&] { return !live || !live->isVisible(); }));
    }
}
