/*
 * Checks that observers are called in the order they were added, with the sender given to post.
 */
#include "platform/core/NotificationCenter.h"

#include <gtest/gtest.h>

TEST(NotificationCenter, DeliversInOrderUntilContextIsGone)
{
    auto* a = new QObject;
    QObject b;
    QStringList got;
    NotificationCenter center;
    center.observe("n1", a, [&](QObject*) { got << "a"; });
    center.observe("n1", &b, [&](QObject* sender) { got << (sender == &b ? "b-self" : "b"); });
    center.post("n1");
    center.post("n1", &b);
    // Deleting the context ends its observation without a removeObserver call, so the next post
    // adds only "b".
    delete a;
    center.post("n1");
    center.removeObserver(&b);
    center.post("n1");
    EXPECT_EQ(got, (QStringList { "a", "b", "a", "b-self", "b" }));
}
