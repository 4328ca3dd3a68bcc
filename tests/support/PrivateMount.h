#pragma once

#include <QString>

// Full and read-only folders for tests of what the program writes: a test
// runs itself again in a private user and mount namespace (unshare -rm),
// where it mounts small tmpfs file systems over its own folders, fills them
// to the last byte or makes them read-only. Nothing outside the test's
// process sees these mounts.
//
//   TEST(Suite, Name) {
//       if (!PrivateMount::inside()) { PRIVATE_MOUNT_RERUN(); return; }
//       ... runs in the namespace ...
//   }
namespace PrivateMount {
// Whether this process is the namespaced run of a test.
bool inside();
// Runs the named test (Suite.Name) of this binary in a private namespace;
// its exit code, with its output in `output`; -1 when this machine gives no
// such namespace.
int rerun(const QString& testName, QString* output);
// An empty tmpfs of `kib` KiB mounted on the folder (made when missing).
bool mountTmpfs(const QString& folder, int kib);
// A tmpfs mounted earlier, read-only or writable again.
bool setReadOnly(const QString& folder, bool readOnly);
// Another size for a tmpfs mounted earlier (its files stay).
bool resize(const QString& folder, int kib);
// Fills the file system of the folder to the last byte with one file;
// unfill removes it.
bool fill(const QString& folder);
void unfill(const QString& folder);
}

// Reruns the current test in a private namespace and reports its result; a
// machine without one skips the test.
#define PRIVATE_MOUNT_RERUN()                                                                                          \
    do {                                                                                                               \
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();                     \
        QString output;                                                                                                \
        const int code = PrivateMount::rerun(                                                                          \
            QString::fromLatin1(info->test_suite_name()) + '.' + QString::fromLatin1(info->name()), &output);          \
        if (code < 0)                                                                                                  \
            GTEST_SKIP() << "no private user and mount namespace on this machine";                                     \
        EXPECT_EQ(code, 0) << output.toStdString();                                                                    \
    } while (false)
