/*
 * Runs the same panel check twice, first with the Pictures folder made, then with it deleted along
 * with its contents; the caller must therefore run with a home folder it can spare.
 */
#include "support/PicturesFolder.h"

#include "support/FakeDesktop.h"

#include <QDir>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace PicturesFolder {

void expectPanelsOpenWherePicturesAreKept(FakeDesktop& desktop, const std::function<void()>& openPanel)
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    ASSERT_FALSE(pictures.isEmpty());
    // Were either expected folder the current one, a panel opening where the program was started
    // would pass unnoticed.
    ASSERT_NE(QDir(pictures).absolutePath(), QDir::currentPath());
    ASSERT_NE(QDir::homePath(), QDir::currentPath());
    for (const bool hasPictures : { true, false }) {
        SCOPED_TRACE(hasPictures ? "with a Pictures folder" : "without one");
        if (hasPictures) {
            ASSERT_TRUE(QDir().mkpath(pictures));
        } else {
            ASSERT_TRUE(QDir(pictures).removeRecursively());
        }
        desktop.standingAnswer.reset();
        // Counted before the click, so that last() is sure to be the panel this click opened.
        const qsizetype opened = desktop.panels.size();
        openPanel();
        ASSERT_EQ(desktop.panels.size(), opened + 1);
        EXPECT_FALSE(desktop.panels.last().save);
        EXPECT_EQ(desktop.panels.last().choice.folder, hasPictures ? pictures : QDir::homePath());
    }
}

}
