#include "kit/SaveLocation.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// A home folder of the test's own while it lives.
class OwnHome {
public:
    OwnHome()
        : m_before(qgetenv("HOME"))
    {
        qputenv("HOME", m_dir.path().toUtf8());
    }
    ~OwnHome() { qputenv("HOME", m_before); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_before;
};
}

// A save panel opens in the Documents folder, or in the home folder while
// there is none (a panel given a missing folder opens wherever the program
// was started).
TEST(SaveLocation, StartsInDocumentsOrTheHomeFolderWhereThereIsNone)
{
    OwnHome home;
    EXPECT_EQ(SaveLocation::startFolder(), QDir::homePath());
    ASSERT_TRUE(QDir(home.path()).mkdir("Documents"));
    EXPECT_EQ(SaveLocation::startFolder(), home.path() + "/Documents");
}

TEST(SaveLocation, TellsTheFolderAndCopiesTheFilesAddress)
{
    const QString path = "/tmp/My Docs/导出 1.txt";
    EXPECT_EQ(SaveLocation::fileUrlText(path), "file:///tmp/My%20Docs/%E5%AF%BC%E5%87%BA%201.txt");
    QString shown = SaveLocation::shownFolder(path);
    EXPECT_EQ(shown.count(QChar(0x200B)), 2) << "a wrap point after each separator";
    shown.remove(QChar(0x200B));
    EXPECT_EQ(shown, "/tmp/My Docs");

    SaveLocation::copyLink(path);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), SaveLocation::fileUrlText(path));
}
