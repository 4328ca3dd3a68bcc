#include "speech/cloud/HeadphonesEngine.h"

#include "speech/SpeechManagerFixture.h"
#include "speech/cloud/WRSDKEJManager.h"

namespace {

struct Reports : LiveEngineDelegate {
    QStringList events;
    void engineReady() override { events << "ready"; }
    void engineResult(const QString& t, const QString& r, bool f) override
    {
        events << (f ? "final:" : "partial:") + t + "=" + r;
    }
    void engineText(const QString& t, bool) override { events << "text:" + t; }
    void engineLost() override { events << "lost"; }
    void engineRefused() override { events << "refused"; }
};

using HeadphonesEngineTest = SpeechManagerFixture;

// Without a usable subscription key the manager refuses the start: the
// session hears of it before the engine counts as ready.
TEST_F(HeadphonesEngineTest, ARefusedStartIsReportedBeforeReady)
{
    endpoints.speechKey.clear();
    WRSDKEJManager manager(endpoints, defaults);
    HeadphonesEngine engine(manager);
    auto reports = std::make_shared<Reports>();
    LanguageListModel source, target;
    source.originalKey = "en-US";
    target.translationKey = "zh-Hans";
    engine.start(source, target, reports);
    EXPECT_EQ(reports->events, (QStringList { "refused", "ready" }));
    engine.end();
}

// Results of the manager reach the session as results with their
// translation; after the end the manager's closures are cleared.
TEST_F(HeadphonesEngineTest, ResultsGoToTheSessionUntilTheEnd)
{
    endpoints.speechKey.clear();
    WRSDKEJManager manager(endpoints, defaults);
    HeadphonesEngine engine(manager);
    auto reports = std::make_shared<Reports>();
    engine.start(LanguageListModel(), LanguageListModel(), reports);
    reports->events.clear();
    manager.didSelectItemTran("Hel", "你");
    manager.didSelectItemTranReslut("Hello.", "你好。");
    manager.didSelectError("some other error");
    EXPECT_EQ(reports->events, (QStringList { "partial:Hel=你", "final:Hello.=你好。" }));
    engine.end();
    EXPECT_FALSE(bool(manager.didSelectItemTran));
    EXPECT_FALSE(bool(manager.didSelectItemTranReslut));
    EXPECT_FALSE(bool(manager.didSelectError));
}

}
