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

TEST(SingleInstance, ASecondStartHandsItsCommandToTheRunningCopy)
{
    const QString name = QStringLiteral("corvel-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    int raised = 0;
    QByteArrayList commands;
    SingleInstance running(name);
    running.listen([&] { ++raised; }, [&](const QByteArray& command) { commands.append(command); });

    SingleInstance second(name);
    EXPECT_TRUE(second.sendToRunning("snip"));
    EXPECT_TRUE(second.sendToRunning("translate-region"));
    EXPECT_TRUE(second.activateRunning());
    ASSERT_TRUE(TestEnv::waitFor([&] { return commands.size() == 2 && raised == 1; }, 2000));
    EXPECT_EQ(commands, (QByteArrayList { "snip", "translate-region" }));
    TestEnv::spin(100);
    EXPECT_EQ(raised, 1);
}
