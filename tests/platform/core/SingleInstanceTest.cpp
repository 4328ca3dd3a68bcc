#include "platform/core/SingleInstance.h"

#include "support/TestEnv.h"

#include <QUuid>
#include <gtest/gtest.h>

TEST(SingleInstance, SecondStartAsksTheRunningCopyToComeForward)
{
    const QString name = QStringLiteral("corvel-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    SingleInstance none(name);
    EXPECT_FALSE(none.activateRunning());

    int raised = 0;
    SingleInstance running(name);
    running.listen([&] { ++raised; });
    SingleInstance second(name);
    EXPECT_TRUE(second.activateRunning());
    EXPECT_TRUE(TestEnv::waitFor([&] { return raised == 1; }, 2000));
}
