#include "app/InstanceNotice.h"

#include <gtest/gtest.h>

// The window of a start that found no place for its channel names each thing
// in the way and a command that removes it, with the path quoted for the
// shell whatever it holds; a folder that cannot be written gets its error.
TEST(InstanceNotice, SaysWhatIsInTheWayAndHowToRemoveIt)
{
    using Kind = SingleInstance::Obstacle::Kind;
    struct Case {
        const char* name;
        SingleInstance::Obstacle obstacle;
        QString expected;
    };
    const Case cases[] = {
        { "a lock file that sudo left", { Kind::otherUser, "/run/user/1000/corvel.instance.lock", "" },
            "sudo rm -r '/run/user/1000/corvel.instance.lock'" },
        { "a file at the socket's name", { Kind::somethingElse, "/tmp/corvel-1000", "" }, "rm -r '/tmp/corvel-1000'" },
        { "a path with a quote and a semicolon", { Kind::somethingElse, "/home/o'n; rm x/corvel", "" },
            "rm -r '/home/o'\\''n; rm x/corvel'" },
        { "a folder others may enter", { Kind::folder, "/home/u/.local/state/corvel", "" },
            "chmod 700 '/home/u/.local/state/corvel'" },
        { "a read-only folder",
            { Kind::cannotCreate, "/run/user/1000/corvel.instance.lock",
                "cannot open /run/user/1000/corvel.instance.lock: Read-only file system" },
            "Read-only file system" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = InstanceNotice::blockedText({ c.obstacle });
        EXPECT_TRUE(text.contains(c.obstacle.path)) << text.toStdString();
        EXPECT_TRUE(text.contains(c.expected)) << text.toStdString();
    }
}
