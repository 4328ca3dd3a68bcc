/*
 * Checks the decisions a Linux desktop session calls for: which Qt platform to run on, what
 * command a key binding should run, how a shortcut is spelled for the portal, and how a screen
 * picture is cut or loaded. The functions are called without objects, mostly over tables of input
 * and expected result. A bound key starts the program with an argument, which fromArguments()
 * turns into a command; message() and fromMessage() carry that command to a copy already running.
 * The held desktop picture outlives a call, so whoever holds it must release it.
 */
#include "platform/core/DesktopSession.h"

#include "platform/core/HotKeyRegistrar.h"
#include "platform/core/KeyCommand.h"
#include "platform/core/PortalScreenshot.h"
#include "platform/core/PortalShortcuts.h"
#include "platform/core/ScreenPicture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

// A display name is enough whatever the type says; without one the type decides, compared without
// regard to case. With both empty the session is not Wayland.
TEST(DesktopSession, AWaylandSessionIsKnownByEitherVariableAndRunsItsWindowsThroughXWayland)
{
    struct Case {
        const char* display;
        const char* type;
        bool wayland;
    };
    const Case cases[] = {
        { "wayland-0", "", true },
        { "", "wayland", true },
        { "", "Wayland", true },
        { "wayland-1", "x11", true }, // Qt on XWayland inside a Wayland session
        { "", "x11", false },
        { "", "tty", false },
        { "", "", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.display) + "/" + c.type);
        EXPECT_EQ(DesktopSession::isWayland(c.display, c.type), c.wayland);
    }
    // The windows go through XWayland, with Qt's own plugin as the fallback;
    // a platform the user chose is kept.
    EXPECT_EQ(DesktopSession::platformChoice(true, QString()), "xcb;wayland");
    // An empty answer means that no platform is to be imposed, because the user chose one or the
    // session is not Wayland.
    EXPECT_EQ(DesktopSession::platformChoice(true, "wayland"), "");
    EXPECT_EQ(DesktopSession::platformChoice(false, QString()), "");
}

TEST(DesktopSession, TheCommandsToBindNameTheRunningProgramAsAShellReadsIt)
{
    struct Case {
        QString program;
        QString command;
    };
    // Paths of plain characters stay bare; a space, an apostrophe, shell signs or letters outside
    // ASCII bring single quotes. An apostrophe closes the quotes, stands escaped and opens them
    // again: it's becomes 'it'\''s'. An empty path falls back to the bare program name.
    const QList<Case> cases = {
        { "/usr/bin/corvel", "/usr/bin/corvel --snip" },
        { "/home/li/src/corvel-1.2_x/build/corvel", "/home/li/src/corvel-1.2_x/build/corvel --snip" },
        { "/home/li/My Programs/build/corvel", "'/home/li/My Programs/build/corvel' --snip" },
        { "/home/li/it's/corvel", "'/home/li/it'\\''s/corvel' --snip" },
        { "/tmp/$(touch x);`id`/corvel", "'/tmp/$(touch x);`id`/corvel' --snip" },
        { "/home/李/翻译/corvel", "'/home/李/翻译/corvel' --snip" },
        { "", "corvel --snip" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program.toStdString());
        const QString command = DesktopSession::programCommand(c.program, "--snip");
        EXPECT_EQ(command, c.command);
        if (c.program.isEmpty())
            continue;
        // A shell given the command line runs that very path with the one
        // argument, and nothing else.
        QProcess shell;
        // The function f prints each argument on a line of its own, so a path split at a space or
        // a $(...) that got expanded would change the output.
        shell.start("sh", { "-c", "f() { printf '%s\\n' \"$@\"; }; f " + command });
        ASSERT_TRUE(shell.waitForFinished(10000));
        EXPECT_EQ(QString::fromUtf8(shell.readAllStandardOutput()), c.program + "\n--snip\n");
    }
    // The commands the program shows name itself.
    const QString self = QCoreApplication::applicationFilePath();
    EXPECT_EQ(DesktopSession::snipCommand(), DesktopSession::shellWord(self) + " --snip");
    EXPECT_EQ(DesktopSession::translateRegionCommand(), DesktopSession::shellWord(self) + " --translate-region");
}

TEST(KeyCommands, TheCommandLineNamesWhatTheKeysDo)
{
    using K = KeyCommand;
    struct Case {
        QStringList arguments;
        K command;
    };
    const QList<Case> cases = {
        { { "corvel" }, K::none },
        { { "corvel", "--snip" }, K::snip },
        { { "corvel", "--translate-region" }, K::translateRegion },
        { { "corvel", "--verbose", "--translate-region" }, K::translateRegion },
        { { "--snip" }, K::none }, // the program's own name
        { { "corvel", "snip" }, K::none },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        EXPECT_EQ(KeyCommands::fromArguments(c.arguments), c.command);
        // What the second start sends is what the running copy reads back.
        EXPECT_EQ(KeyCommands::fromMessage(KeyCommands::message(c.command) + "\n"), c.command);
    }
    // Even none has a message: the running copy gets "raise", which reads back as none, and so
    // does an unknown text.
    EXPECT_EQ(KeyCommands::message(K::none), "raise");
    EXPECT_EQ(KeyCommands::fromMessage("rm -rf"), K::none);
}

TEST(PortalShortcuts, TriggersAreWrittenInThePortalsShortcutForm)
{
    using R = HotKeyRegistrar;
    EXPECT_EQ(PortalShortcuts::trigger("J", R::Command), "LOGO+j");
    EXPECT_EQ(PortalShortcuts::trigger("T", R::Control), "CTRL+t");
    EXPECT_EQ(PortalShortcuts::trigger("t", R::Option), "ALT+t");
    EXPECT_EQ(PortalShortcuts::trigger("5", R::Control | R::Shift | R::Command), "CTRL+SHIFT+LOGO+5");
}

TEST(ScreenPicture, AnAreaIsCutFromAHeldDesktopPictureAtItsOwnResolution)
{
    // A 2x picture of a 200x100 desktop: each quarter its own colour.
    QImage picture(400, 200, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    for (int y = 0; y < 200; ++y)
        for (int x = 200; x < 400; ++x)
            picture.setPixel(x, y, qRgba(0, 0, 255, 128));
    // 400 pixels over 200 desktop units make a scale of 2, so the area at x 100 starts at pixel
    // 200, and 30x40 units give 60x80 pixels. An area reaching over the edge, such as 150 + 100 =
    // 250 of 200, gives a null image and is not clipped.
    const QRect desktop(0, 0, 200, 100);

    const QImage right = ScreenPicture::cutFromDesktop(picture, desktop, QRect(100, 0, 100, 100));
    ASSERT_EQ(right.size(), QSize(200, 200));
    EXPECT_EQ(right.pixel(10, 10), qRgb(0, 0, 255)); // opaque
    const QImage left = ScreenPicture::cutFromDesktop(picture, desktop, QRect(10, 20, 30, 40));
    EXPECT_EQ(left.size(), QSize(60, 80));
    EXPECT_EQ(left.pixel(0, 0), qRgb(255, 0, 0));
    // Outside the desktop, or empty: nothing.
    EXPECT_TRUE(ScreenPicture::cutFromDesktop(picture, desktop, QRect(150, 50, 100, 100)).isNull());
    EXPECT_TRUE(ScreenPicture::cutFromDesktop(picture, desktop, QRect()).isNull());

    // Held, grab() serves from it until released.
    ScreenPicture::holdDesktopPicture(picture, desktop);
    EXPECT_EQ(ScreenPicture::grab(QRect(100, 0, 100, 100)).pixel(0, 0), qRgb(0, 0, 255));
    // The held picture is shared state that outlasts the calls; left in place, it would answer
    // later grabs too.
    ScreenPicture::releaseDesktopPicture();
    EXPECT_FALSE(ScreenPicture::holdsDesktopPicture());
    EXPECT_TRUE(ScreenPicture::grab(QRect(100, 0, 100, 100)).isNull()); // offscreen: no X server
}

TEST(PortalScreenshot, ThePortalsFileIsReadAndRemovedOnlyFromTheTemporaryFolder)
{
    QTemporaryDir temporary;
    QTemporaryDir pictures;
    ASSERT_TRUE(temporary.isValid() && pictures.isValid());
    QImage shot(30, 20, QImage::Format_RGB32);
    shot.fill(Qt::green);
    const QString inTemporary = temporary.filePath("out.png");
    const QString inPictures = pictures.filePath("Screenshot.png");
    ASSERT_TRUE(shot.save(inTemporary) && shot.save(inPictures));

    // The second argument lists the folders whose files are removed once read. A file elsewhere is
    // read just the same but stays.
    const QImage read
        = PortalScreenshot::readPicture(QUrl::fromLocalFile(inTemporary).toString(), { temporary.path() });
    EXPECT_EQ(read.size(), QSize(30, 20));
    EXPECT_FALSE(QFile::exists(inTemporary));
    EXPECT_FALSE(
        PortalScreenshot::readPicture(QUrl::fromLocalFile(inPictures).toString(), { temporary.path() }).isNull());
    EXPECT_TRUE(QFile::exists(inPictures));

    // Not a local file, or not a picture: nothing.
    EXPECT_TRUE(PortalScreenshot::readPicture("https://example.com/a.png", { temporary.path() }).isNull());
    // The first read has already removed this file, so there is nothing left to load.
    EXPECT_TRUE(PortalScreenshot::readPicture(QUrl::fromLocalFile(inTemporary).toString(), {}).isNull());
}
