/*
 * Checks how language-list requests end for the window that made them, against a scripted server.
 * Each test ties a loader to a plain QObject playing the window, sends a request and lets the
 * recorder pass the reply back through the loader's receive() to learn whether it held languages.
 * Replies and overlay removals collect in the fixture, so a test with several cases resets those
 * it checks before each request. A window deleted before the reply, or before the later overlay
 * removal, must not be called.
 */
#include "live/LanguageListLoader.h"

#include "LiveFixture.h"
#include "network/FResponseStatus.h"
#include "support/ShownHud.h"

#include <QElapsedTimer>
#include <memory>

using namespace LiveTest;

namespace {

// What one reply brought: the side asked for and, through receive(), the
// languages of a successful reply.
struct Received {
    int isOriginal = 0;
    // Without a value when receive() gave no list (a refusal, a 500); an empty list when the reply
    // succeeded but held no languages. The expected values rely on the two staying distinct.
    std::optional<QStringList> names;
};

class LanguageListLoaderTest : public AccountServerFixture {
protected:
    void TearDown() override
    {
        // A test may have deleted the window already; the QPointer is then null and the delete
        // does nothing.
        delete window.data();
        ShownHud::hideAll();
        AccountServerFixture::TearDown();
        TestEnv::spin(50);
    }

    // A loader for a window that records each reply and each removal of the
    // overlay.
    std::unique_ptr<LanguageListLoader> makeLoader()
    {
        return std::make_unique<LanguageListLoader>(accountClient(), window.data(), [this] { ++dismissals; });
    }
    // The callback keeps the raw loader pointer, so the loader must still exist when a reply
    // comes.
    LanguageListLoader::Reply recorder(LanguageListLoader* loader)
    {
        return [this, loader](FResponseStatus status, const Json& json, int isOriginal) {
            Received r { isOriginal, std::nullopt };
            if (const auto list = loader->receive(status, json)) {
                r.names = QStringList();
                for (const LanguageListModel& l : *list)
                    r.names->append(l.name);
            }
            received.append(r);
        };
    }

    QPointer<QObject> window = new QObject();
    int dismissals = 0;
    QList<Received> received;
};

TEST_F(LanguageListLoaderTest, EachReplyReachesTheWindowWithItsSideAndLanguages)
{
    struct Case {
        const char* what;
        ScriptedReply reply;
        std::optional<QStringList> names;
    };
    const QList<Case> cases = {
        { "a list, in server order", ScriptedReply::json(envelope(true, sources())),
            QStringList { "中文(简体)", "英语（美国）", "英语", "日语" } },
        { "a reply without a list", ScriptedReply::json(envelope(true)), QStringList() },
        { "a refusal", ScriptedReply::json(envelope(false)), std::nullopt },
        { "a server fault", ScriptedReply::text("down", 500), std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        peer.clear();
        peer.script("/api/language/getlist", c.reply);
        received.clear();
        // Counting from here keeps requests of earlier cases out of the check for exactly one new
        // request.
        const int before = peer.count("/api/language/getlist");
        auto loader = makeLoader();
        // The type and the side differ, so a swap of the two in the query would show.
        loader->request(1, 2, recorder(loader.get()));
        ASSERT_TRUE(TestEnv::waitFor([this] { return !received.isEmpty(); }));
        ASSERT_EQ(peer.count("/api/language/getlist"), before + 1);
        const RecordedRequest request = peer.requestsTo("/api/language/getlist").last();
        EXPECT_EQ(request.query.queryItemValue("type"), "1");
        EXPECT_EQ(request.query.queryItemValue("isOriginal"), "2");
        ASSERT_EQ(received.size(), 1);
        EXPECT_EQ(received[0].isOriginal, 2);
        EXPECT_EQ(received[0].names, c.names);
    }
}

TEST_F(LanguageListLoaderTest, TheOverlayGoesSevenTenthsOfASecondAfterAReplyWhateverItSaid)
{
    for (const bool ok : { true, false }) {
        SCOPED_TRACE(ok ? "list" : "refusal");
        peer.script("/api/language/getlist", ScriptedReply::json(envelope(ok, sources())));
        dismissals = 0;
        received.clear();
        auto loader = makeLoader();
        loader->request(4, 1, recorder(loader.get()));
        ASSERT_TRUE(TestEnv::waitFor([this] { return !received.isEmpty(); }));
        // Starts once the reply has been noticed, slightly after the loader's own delay began,
        // hence a lower bound of 600 ms below rather than the full 700.
        QElapsedTimer clock;
        clock.start();
        TestEnv::spin(400);
        EXPECT_EQ(dismissals, 0) << "the overlay stays a moment after the reply";
        ASSERT_TRUE(TestEnv::waitFor([this] { return dismissals > 0; }, 30000));
        EXPECT_GE(clock.elapsed(), 600);
        // Leaves time for a second, unwanted removal to be counted.
        TestEnv::spin(100);
        EXPECT_EQ(dismissals, 1);
    }
}

TEST_F(LanguageListLoaderTest, NothingReachesAWindowThatIsGone)
{
    struct Case {
        const char* what;
        // Whether the window goes before the reply comes (else between the
        // reply and the removal of the overlay).
        bool beforeReply;
    };
    for (const Case& c : { Case { "before the reply", true }, Case { "before the overlay goes", false } }) {
        SCOPED_TRACE(c.what);
        window = new QObject();
        dismissals = 0;
        received.clear();
        // The delay leaves room to delete the window after the request has arrived but before its
        // answer.
        peer.script("/api/language/getlist", ScriptedReply::json(envelope(true, sources())).after(300));
        auto loader = makeLoader();
        const int before = peer.count("/api/language/getlist");
        loader->request(4, 1, recorder(loader.get()));
        if (c.beforeReply) {
            ASSERT_TRUE(peer.waitForRequests(before + 1));
            // The window goes, and with it its loader.
            delete window.data();
            loader.reset();
            // Outlasts the 300 ms reply delay plus the 700 ms before the overlay goes, 1000 ms in
            // all, so a late call would be recorded.
            TestEnv::spin(1500);
            EXPECT_TRUE(received.isEmpty());
        } else {
            ASSERT_TRUE(TestEnv::waitFor([this] { return !received.isEmpty(); }));
            delete window.data();
            loader.reset();
            TestEnv::spin(1200);
        }
        EXPECT_EQ(dismissals, 0);
    }
}

}
