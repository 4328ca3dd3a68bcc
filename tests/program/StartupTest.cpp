// Starts the program itself on its first screens, with the start-up probe,
// and checks what its first frame shows and what it has loaded once idle.
#include "support/ProgramFolders.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
struct StartupRun {
    bool reported = false;
    qint64 firstFrameMs = -1;
    qint64 contentMs = -1;
    QString memoryMap;
    QString output;
};

StartupRun startProgram(const QByteArray& defaultsJson)
{
    StartupRun run;
    QTemporaryDir home;
    if (!ProgramFolders::writeSettings(home.path(), defaultsJson))
        return run;
    QProcessEnvironment env
        = ProgramFolders::environment(home.path(), QString("startup-test-%1").arg(QCoreApplication::applicationPid()));
    env.insert("PX_STARTUP_REPORT", "1");
    env.insert("PX_STARTUP_SMAPS", home.filePath("smaps"));
    if (!env.contains("QT_QPA_PLATFORM"))
        env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(PX_BINARY_DIR "/corvel"), {});
    if (!program.waitForFinished(60000)) {
        program.kill();
        program.waitForFinished(5000);
    }
    run.output = QString::fromUtf8(program.readAll());
    static const QRegularExpression line(R"(startup first_frame_ms=(\d+) content_ms=(\d+) rss_kb=\d+)");
    const QRegularExpressionMatch m = line.match(run.output);
    run.reported = m.hasMatch();
    if (run.reported) {
        run.firstFrameMs = m.captured(1).toLongLong();
        run.contentMs = m.captured(2).toLongLong();
    }
    QFile map(home.filePath("smaps"));
    if (map.open(QIODevice::ReadOnly))
        run.memoryMap = QString::fromUtf8(map.readAll());
    return run;
}
}

// The guide (first run of the day) and the sign-in screen (nobody signed
// in): the first frame already shows the screen, and start-up loads neither
// the OCR engine nor, for the logo, the bold CJK font.
TEST(Startup, FirstFrameShowsTheScreenAndHeavyLibrariesStayUnloaded)
{
    const QByteArray today = QDate::currentDate().toString("yyyy-MM-dd").toLatin1();
    const struct {
        const char* screen;
        QByteArray defaults;
    } cases[] = {
        { "guide", "{}" },
        { "sign-in", "{\"toDayTime\":\"" + today + "\"}" },
    };
    for (const auto& c : cases) {
        const StartupRun run = startProgram(c.defaults);
        ASSERT_TRUE(run.reported) << c.screen << ": " << run.output.right(2000).toStdString();
        EXPECT_EQ(run.firstFrameMs, run.contentMs) << c.screen << ": a blank first frame";
        ASSERT_FALSE(run.memoryMap.isEmpty()) << c.screen;
        EXPECT_FALSE(run.memoryMap.contains("libtesseract")) << c.screen;
        if (QByteArray(c.screen) == "sign-in") {
            EXPECT_FALSE(run.memoryMap.contains("NotoSansCJK-Bold")) << c.screen;
        }
    }
}
