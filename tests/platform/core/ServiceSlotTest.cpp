/*
 * Checks which instance a service's static accessor returns: the one an OwnedService holds while
 * that owner lives, otherwise one the slot makes on first use and keeps. Counting constructions
 * shows that no extra instance is made on the way.
 */
#include "platform/core/ServiceSlot.h"

#include <gtest/gtest.h>

namespace {

struct Counter {
    static inline int made = 0;
    static inline int destroyed = 0;
    Counter() { ++made; }
    ~Counter() { ++destroyed; }
    static Counter& shared()
    {
        return ServiceSlot<Counter>::get([] { return new Counter(); });
    }
};

struct Early {
    static Early& shared()
    {
        return ServiceSlot<Early>::get([] { return new Early(); });
    }
};

}

TEST(ServiceSlotTest, TheAccessorReachesTheOwnedInstanceWhileItsOwnerLivesAndOneOfItsOwnWithout)
{
    // The counters are static and outlast a test, so constructions are counted from here.
    const int madeBefore = Counter::made;
    {
        OwnedService<Counter> owned;
        EXPECT_EQ(&Counter::shared(), &*owned);
        EXPECT_EQ(&Counter::shared(), &*owned);
        EXPECT_EQ(Counter::made, madeBefore + 1);
    }
    EXPECT_EQ(ServiceSlot<Counter>::installed(), nullptr);
    EXPECT_EQ(Counter::destroyed, 1);

    // No owner: one instance is made on first use and kept.
    Counter& alone = Counter::shared();
    EXPECT_EQ(&Counter::shared(), &alone);
    EXPECT_EQ(Counter::made, madeBefore + 2);

    // An owner built later takes the slot, and gives it back when it goes.
    {
        OwnedService<Counter> owned;
        EXPECT_EQ(&Counter::shared(), &*owned);
    }
    EXPECT_EQ(&Counter::shared(), &alone);
}

TEST(ServiceSlotDeathTest, AServiceReachedBeforeTheProgramBuiltItStopsWithItsName)
{
    // The threadsafe style runs the test again in a new process, where the statement sets
    // programOwns; the flag in this process stays as it was.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            ServiceSlots::programOwns() = true;
            Early::shared();
        },
        "reached before the program built it: .*Early");
}
