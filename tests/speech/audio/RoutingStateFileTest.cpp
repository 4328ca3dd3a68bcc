#include "speech/audio/RoutingStateFile.h"

#include "support/NamedPipe.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

// The saved defaults are read at every start: something at the file's name
// that is not the program's own file (a named pipe, which an open would wait
// on for ever, or a link) reads as no saved state, at once.
TEST(RoutingStateFile, WhatIsNotAFileOfItsOwnReadsAsNothingAndIsNeverWaitedOn)
{
    QTemporaryDir dir;
    const RoutingStateFile good(dir.filePath("good.json"), "server-a");
    ASSERT_TRUE(good.save({ "speakers", "microphone" }));
    ASSERT_TRUE(good.load().has_value());
    const struct {
        const char* name;
        std::function<bool(const QString&)> make;
    } cases[] = {
        { "a named pipe", [](const QString& path) { return NamedPipe::make(path); } },
        { "a link to a saved file", [&](const QString& path) { return QFile::link(good.path(), path); } },
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RoutingStateFile state(dir.filePath(QString("state-%1.json").arg(++n)), "server-a");
        ASSERT_TRUE(c.make(state.path()));
        std::optional<RoutingStateFile::Saved> loaded;
        EXPECT_TRUE(NamedPipe::ends(state.path(), [&] { loaded = state.load(); })) << "the load waited on the pipe";
        EXPECT_FALSE(loaded.has_value());
    }
}

// The devices the routing asked the server to make come back with the
// defaults; a file an older run wrote names none.
TEST(RoutingStateFile, TheDevicesMadeAreKeptWithTheDefaults)
{
    QTemporaryDir dir;
    const RoutingStateFile state(dir.filePath("state.json"), "server-a");
    ASSERT_TRUE(state.save({ "speakers", "microphone", { "CorvelOutput", "PX-Multi-Output_UID" } }));
    std::optional<RoutingStateFile::Saved> loaded = state.load();
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->output, "speakers");
    EXPECT_EQ(loaded->input, "microphone");
    EXPECT_EQ(loaded->made, QStringList({ "CorvelOutput", "PX-Multi-Output_UID" }));

    TestEnv::writeFile(state.path(), R"({"output":"speakers","input":"microphone","server":"server-a"})");
    loaded = state.load();
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->output, "speakers");
    EXPECT_EQ(loaded->made, QStringList());
}
