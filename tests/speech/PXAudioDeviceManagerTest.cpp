#include "platform/core/PulseConnection.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// With the test sound server running, the defaults are read.
TEST(Audio_PulseConnection, ReadsDefaultSinkAndSource)
{
    PulseConnection pulse;
    ASSERT_TRUE(pulse.connect(2000));
    PulseConnection::ServerInfo info;
    ASSERT_TRUE(pulse.serverInfo(info, 2000));
    EXPECT_FALSE(info.defaultSink.isEmpty());
    EXPECT_FALSE(info.defaultSource.isEmpty());
}

// A server address where nothing answers gives up within the deadline.
TEST(PulseConnection, NoServerGivesUpInTime)
{
    QTemporaryDir dir;
    const QByteArray previous = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", ("unix:" + dir.path() + "/nothing").toUtf8());
    QElapsedTimer timer;
    timer.start();
    PulseConnection pulse;
    EXPECT_FALSE(pulse.connect(400));
    // Only a hang guard: the attempt fails at once where nothing listens.
    EXPECT_LT(timer.elapsed(), 10000);
    if (previous.isEmpty())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", previous);
}
