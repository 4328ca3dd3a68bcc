/*
 * Checks that function pointers are filled by symbol name from a shared library, and that a
 * failure gives the caller and the log the same reason. Two tests go through resolveMaths, which
 * captures the log around one resolve call. The last needs no library: it sets a Loaded table's
 * fields by hand and looks at what get() returns.
 */
#include "platform/core/SharedLibraryTable.h"

#include "platform/core/Log.h"

#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>

namespace {
// Two entry points of the C maths library, which every system has.
struct MathsTable {
    decltype(&::cos) cosine = nullptr;
    decltype(&::hypot) hypotenuse = nullptr;
};

struct Attempt {
    bool ok = false;
    QString error;
    QStringList logged;
};

// The name in second is looked up for table.hypotenuse, so a made-up one tests a missing entry
// point beside a real cos.
Attempt resolveMaths(const QString& fileName, const char* second, MathsTable& table)
{
    Attempt attempt;
    Log::setCapture([&](const QString& line) { attempt.logged << line; });
    attempt.ok = SharedLibraryTable::resolve(
        fileName, 6, { { "cos", &table.cosine }, { second, &table.hypotenuse } }, &attempt.error);
    // The capture refers to the local attempt, so it must be removed before returning.
    Log::setCapture(nullptr);
    return attempt;
}
}

TEST(SharedLibraryTable, FillsEveryEntryPointOfTheLibrary)
{
    MathsTable table;
    const Attempt attempt = resolveMaths(QStringLiteral("m"), "hypot", table);
    ASSERT_TRUE(attempt.ok) << attempt.error.toStdString();
    EXPECT_TRUE(attempt.error.isEmpty());
    EXPECT_TRUE(attempt.logged.isEmpty());
    ASSERT_NE(table.cosine, nullptr);
    ASSERT_NE(table.hypotenuse, nullptr);
    // Calling through the pointers shows that each name reached its own slot: hypot(3, 4) is the
    // root of 9 + 16.
    EXPECT_DOUBLE_EQ(table.cosine(0.0), 1.0);
    EXPECT_DOUBLE_EQ(table.hypotenuse(3.0, 4.0), 5.0);
}

TEST(SharedLibraryTable, AMissingLibraryOrEntryPointFailsWithItsNameInTheReasonAndTheLog)
{
    struct Case {
        const char* fileName;
        const char* second;
        const char* named; // what the reason must name
    } cases[] = {
        { "corvel-no-such-library", "hypot", "corvel-no-such-library" },
        { "m", "corvel_no_such_function", "corvel_no_such_function" },
    };
    for (const Case& c : cases) {
        MathsTable table;
        const Attempt attempt = resolveMaths(QString::fromLatin1(c.fileName), c.second, table);
        EXPECT_FALSE(attempt.ok) << c.named;
        EXPECT_TRUE(attempt.error.contains(QLatin1String(c.named))) << attempt.error.toStdString();
        // Exactly one line is logged, equal to the reason.
        EXPECT_EQ(attempt.logged, QStringList { attempt.error });
    }
}

TEST(SharedLibraryTable, ALoadedTableIsHandedOutOnlyWhenComplete)
{
    SharedLibraryTable::Loaded<MathsTable> loaded;
    loaded.error = QStringLiteral("m: the library has no hypot");
    QString reason;
    EXPECT_EQ(loaded.get(&reason), nullptr);
    EXPECT_EQ(reason, loaded.error);
    EXPECT_EQ(loaded.get(nullptr), nullptr);

    // The old error text stays set, so this shows that ok alone decides.
    loaded.ok = true;
    reason.clear();
    EXPECT_EQ(loaded.get(&reason), &loaded.table);
    EXPECT_TRUE(reason.isEmpty());
}
