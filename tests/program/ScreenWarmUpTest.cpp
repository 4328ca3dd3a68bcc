#include "app/AppDelegate.h"
#include "platform/core/TextRecognizer.h"
#include "program/ProgramWiring.h"
#include "records/UserBaseModel.h"
#include "records/UserSession.h"
#include "screen/ScreenTool.h"
#include "support/TestEnv.h"
#include "support/program/ProgramHarness.h"

#include <QMutex>
#include <gtest/gtest.h>

namespace {
// Counts the preparations asked of it.
class CountingRecognizer : public TextRecognizer {
public:
    TextRecognitionResult recognize(const QImage&, const TextRecognitionRequest&) override { return {}; }
    void prepare(const TextRecognitionRequest&) override
    {
        QMutexLocker lock(&mutex);
        ++prepared;
    }
    int count()
    {
        QMutexLocker lock(&mutex);
        return prepared;
    }
    QMutex mutex;
    int prepared = 0;
};
}

// A user who signs in may snip at once: the recogniser loads in the
// background then, and at a start with a user signed in; never for nobody.
TEST(ScreenWarmUp, TheRecognizerLoadsAfterASignInAndAtAStartSignedIn)
{
    TestEnv::wipeDefaults();
    auto recognizer = std::make_shared<CountingRecognizer>();
    ProgramHarness harness(true);
    ScreenTool& tool = harness.program().screenTool();
    tool.setRecognizer(recognizer);

    ProgramWiring::prepareScreenTranslation(harness.program()); // nobody signed in
    TestEnv::spin(300);
    EXPECT_EQ(recognizer->count(), 0);

    UserBaseModel user;
    user.userId = QStringLiteral("7");
    user.account = QStringLiteral("warm");
    harness.program().userSession().setUser(user);
    ASSERT_TRUE(TestEnv::waitFor([&] { return recognizer->count() == 1; }, 30000));
    ASSERT_TRUE(TestEnv::waitFor([&] { return !tool.isWarmingUp(); }, 30000));

    ProgramWiring::prepareScreenTranslation(harness.program()); // a start with the user signed in
    ASSERT_TRUE(TestEnv::waitFor([&] { return recognizer->count() == 2; }, 30000));
    ASSERT_TRUE(TestEnv::waitFor([&] { return !tool.isWarmingUp(); }, 30000));
    harness.program().userSession().signOut(SignOutReason::userChoice);
    tool.setRecognizer(nullptr);
    TestEnv::spin(100);
}
