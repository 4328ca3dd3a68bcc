#include "platform/core/NotificationCenter.h"

#include <gtest/gtest.h>

TEST(NotificationCenter, DeliversInOrderUntilContextIsGone)
{
    auto* a = new QObject;
    QObject b;
    QStringList got;
    NotificationCenter::instance().observe("n1", a, [&](QObject*) { got << "a"; });
    NotificationCenter::instance().observe("n1", &b, [&](QObject* sender) { got << (sender == &b ? "b-self" : "b"); });
    NotificationCenter::instance().post("n1");
    NotificationCenter::instance().post("n1", &b);
    delete a;
    NotificationCenter::instance().post("n1");
    NotificationCenter::instance().removeObserver(&b);
    NotificationCenter::instance().post("n1");
    EXPECT_EQ(got, (QStringList { "a", "b", "a", "b-self", "b" }));
}
