#include "NetworkFixture.h"

#include <QPointer>

// Each notice names the object that started the call it comes from: the
// one AskedBy named on that thread when the call started (the innermost
// of nested ones), none outside any, and none once the asker is gone.
class NoticeAsker : public NetworkFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(NetworkFixture::SetUp());
        QObject::connect(
            network.get(), &FNetworkTool::notice, listener.get(), [this](const QString& text, QObject* asker) {
                notices.append({ text, asker });
            });
    }

    void refuse(const QString& path, const QString& message)
    {
        peer.script(path, ScriptedReply::json(QJsonObject { { "isSucceed", false }, { "message", message } }));
    }

    QList<QPair<QString, QPointer<QObject>>> notices;
};

TEST_F(NoticeAsker, ANoticeNamesTheObjectThatStartedItsCall)
{
    QObject form;
    QObject card;
    auto* gone = new QObject();
    refuse("/a", "账号或密码错误");
    refuse("/b", "学霸卡号不存在");
    refuse("/c", "验证码错误");
    refuse("/d", "图形验证码错误");
    refuse("/e", "请求失败");
    {
        const FNetworkTool::AskedBy asking(&form);
        network->request("/a", "POST", {}, nullptr);
        {
            const FNetworkTool::AskedBy inner(&card);
            network->request("/b", "GET", {}, nullptr);
        }
        network->uploadFile("/c", "x", "x.txt", "text/plain", {}, nullptr);
    }
    network->request("/d", "GET", {}, nullptr);
    {
        const FNetworkTool::AskedBy asking(gone);
        network->request("/e", "GET", {}, nullptr);
    }
    delete gone;
    ASSERT_TRUE(TestEnv::waitFor([&] { return notices.size() == 5; }, 30000)) << notices.size();
    QHash<QString, QObject*> askers;
    for (const auto& [text, asker] : notices)
        askers.insert(text, asker.data());
    EXPECT_EQ(askers.value("账号或密码错误"), &form);
    EXPECT_EQ(askers.value("学霸卡号不存在"), &card);
    EXPECT_EQ(askers.value("验证码错误"), &form);
    EXPECT_EQ(askers.value("图形验证码错误"), nullptr);
    EXPECT_TRUE(askers.contains("请求失败"));
    EXPECT_EQ(askers.value("请求失败"), nullptr);
}

// The network notice of a failed transfer names its asker too.
TEST_F(NoticeAsker, TheNetworkNoticeNamesItsAsker)
{
    QObject form;
    peer.script("/slow", ScriptedReply::neverAnswered());
    network->setTimeouts(300, 300);
    {
        const FNetworkTool::AskedBy asking(&form);
        network->request("/slow", "GET", {}, nullptr);
    }
    ASSERT_TRUE(TestEnv::waitFor([&] { return !notices.isEmpty(); }, 30000));
    EXPECT_EQ(notices.first().first, "网络连接失败");
    EXPECT_EQ(notices.first().second.data(), &form);
}

// An asker that tells a call without an answer itself gets no network
// notice for it: its calls that got none bring no notice, while a message
// of the server still goes over its window, and calls started after it, or
// beside it without the mode, have their network notice. A later call,
// whose network notice comes last, shows that the others have had their
// turn. An asker that tells every failure itself gets no notice at all,
// neither the network notice nor the server's message.
TEST_F(NoticeAsker, AnAskerThatTellsAFailureItselfGetsNoNetworkNotice)
{
    QObject quiet;
    QObject live;
    QObject form;
    QObject last;
    peer.script("/refused", ScriptedReply::json(QJsonObject { { "isSucceed", false }, { "message", "余额不足" } }));
    peer.script("/gone", ScriptedReply::dropped());
    peer.script("/gone-too", ScriptedReply::dropped());
    peer.script("/last", ScriptedReply::dropped());
    peer.script(
        "/refused-quietly", ScriptedReply::json(QJsonObject { { "isSucceed", false }, { "message", "格式不支持" } }));
    peer.script("/gone-quietly", ScriptedReply::dropped());
    int completions = 0;
    const FCompletion counted = [&](FResponseStatus, const Json&, const QString&) { ++completions; };
    {
        const FNetworkTool::AskedBy asking(&live, FNetworkTool::NetworkNotice::byAsker);
        network->request("/gone", "GET", {}, counted);
        network->request("/refused", "GET", {}, counted);
        {
            const FNetworkTool::AskedBy inner(&form);
            network->request("/gone-too", "GET", {}, counted);
        }
        {
            const FNetworkTool::AskedBy inner(&quiet, FNetworkTool::NetworkNotice::everyByAsker);
            network->request("/refused-quietly", "GET", {}, counted);
            network->request("/gone-quietly", "GET", {}, counted);
        }
        EXPECT_EQ(FNetworkTool::AskedBy::current(), &live);
    }
    EXPECT_EQ(FNetworkTool::AskedBy::current(), nullptr);
    ASSERT_TRUE(TestEnv::waitFor([&] { return completions == 5; }, 30000));
    {
        const FNetworkTool::AskedBy asking(&last);
        network->request("/last", "GET", {}, nullptr);
    }
    ASSERT_TRUE(TestEnv::waitFor(
        [&] { return std::any_of(notices.begin(), notices.end(), [&](const auto& n) { return n.second == &last; }); },
        30000));
    QStringList heard;
    for (const auto& [text, asker] : notices)
        heard << text + " @ "
                + (asker == &live         ? "live"
                        : asker == &form  ? "form"
                        : asker == &last  ? "last"
                        : asker == &quiet ? "quiet"
                                          : "none");
    ASSERT_FALSE(heard.isEmpty());
    EXPECT_EQ(heard.takeLast(), "网络连接失败 @ last");
    heard.sort();
    EXPECT_EQ(heard, QStringList({ "余额不足 @ live", "网络连接失败 @ form" })) << heard.join(" | ").toStdString();
}

// An asker that tells everything itself (the live session's translations,
// told once over their window) gets no notice for its calls, neither a
// server's message nor the network notice, while its completions still hear
// the message; a call that signs the user out still does, and the sign-out
// is told (over no asker: the sign-in screen).
TEST_F(NoticeAsker, AnAskerThatTellsEverythingItselfGetsNoNotice)
{
    QObject live;
    QObject last;
    users->signIn("tok-live");
    peer.script("/refused", ScriptedReply::json(QJsonObject { { "isSucceed", false }, { "message", "余额不足" } }));
    peer.script("/gone", ScriptedReply::dropped());
    peer.script("/rejected", ScriptedReply::text("no", 401));
    peer.script("/last", ScriptedReply::dropped());
    QStringList heardByAsker;
    const FCompletion told = [&](FResponseStatus, const Json&, const QString& message) { heardByAsker << message; };
    {
        const FNetworkTool::AskedBy asking(&live, FNetworkTool::NetworkNotice::everyByAsker);
        network->request("/refused", "POST", {}, told);
        network->requestRepeatable("/gone", "POST", {}, told);
    }
    // The rejected call once the others have their answers (an answer that
    // came after the sign-out would not be the user's any more).
    ASSERT_TRUE(TestEnv::waitFor([&] { return heardByAsker.size() == 2; }, 30000));
    {
        const FNetworkTool::AskedBy asking(&live, FNetworkTool::NetworkNotice::everyByAsker);
        network->request("/rejected", "GET", {}, told);
    }
    ASSERT_TRUE(TestEnv::waitFor([&] { return heardByAsker.size() == 3; }, 30000));
    EXPECT_TRUE(heardByAsker.contains("余额不足"));
    ASSERT_TRUE(TestEnv::waitFor([&] { return signedOut(); }, 30000));
    {
        const FNetworkTool::AskedBy asking(&last);
        network->request("/last", "GET", {}, nullptr);
    }
    // Its notice comes last, after any the earlier calls would have brought.
    ASSERT_TRUE(TestEnv::waitFor(
        [&] { return std::any_of(notices.begin(), notices.end(), [&](const auto& n) { return n.second == &last; }); },
        30000));
    ASSERT_EQ(notices.size(), 2);
    EXPECT_EQ(notices.first().first, FNetworkTool::signInEndedText());
    EXPECT_EQ(notices.first().second.data(), nullptr);
    EXPECT_EQ(notices.last().first, "网络连接失败");
    EXPECT_EQ(notices.last().second.data(), &last);
}
