#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The desktop entry names the program as its windows do and starts it by
// the installed command; an install puts the entry and the icon where
// desktops look for them.
TEST(DesktopEntry, NamesTheProgramAndInstallsWithItsIcon)
{
    QFile entry(QStringLiteral(PX_SOURCE_DIR "/resources/desktop/corvel.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
    for (const char* line : { "Type=Application", "Name=珂沃翻译官", "Exec=corvel", "Icon=corvel", "Terminal=false" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(line) + "\n")) << line;

    if (!QFileInfo::exists(QStringLiteral(PX_BINARY_DIR "/corvel")))
        GTEST_SKIP() << "the program is not built";
    QTemporaryDir prefix;
    QProcess install;
    install.start("cmake", { "--install", PX_BINARY_DIR, "--prefix", prefix.path() });
    ASSERT_TRUE(install.waitForFinished(60000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    EXPECT_TRUE(QFileInfo::exists(prefix.filePath("bin/corvel")));
    EXPECT_TRUE(QFileInfo::exists(prefix.filePath("share/applications/corvel.desktop")));
    EXPECT_TRUE(QFileInfo::exists(prefix.filePath("share/icons/hicolor/scalable/apps/corvel.svg")));
}
