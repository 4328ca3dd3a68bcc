/*
 * Checks that installing the translation turns the texts of Qt's own file dialogs and text menus
 * into Chinese, and that without it they stay English. The tests build real widgets, gather their
 * texts and search them for words of both languages. The translation applies to the whole
 * application, so the fixture removes it after each test.
 */
#include "app/ToolkitTranslations.h"

#include "support/TestEnv.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace {
// The texts a user reads on a dialog: its labels and buttons, shortcuts'
// ampersands dropped.
QStringList visibleTexts(QWidget* dialog)
{
    QStringList texts;
    for (QLabel* label : dialog->findChildren<QLabel*>())
        texts << label->text().remove(QLatin1Char('&'));
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
        texts << button->text().remove(QLatin1Char('&'));
    // Labels and buttons without text, such as those showing only an icon, would otherwise leave
    // empty entries.
    texts.removeAll(QString());
    return texts;
}

class ToolkitTranslationsTest : public ::testing::Test {
protected:
    // Without this the translation would carry over into the next test, and the one expecting
    // English would depend on the order of the tests.
    void TearDown() override { ToolkitTranslations::uninstall(); }
};
}

TEST_F(ToolkitTranslationsTest, FileDialogsAndTextMenusSpeakChinese)
{
    ASSERT_TRUE(ToolkitTranslations::install());
    EXPECT_TRUE(ToolkitTranslations::install()) << "a second call keeps the one translation";

    struct Case {
        const char* what;
        QFileDialog::AcceptMode mode;
        QStringList english; // what the untranslated dialog shows
        QStringList chinese; // some of what it must show instead
    };
    const QList<Case> cases = {
        { "open", QFileDialog::AcceptOpen, { "Open", "Cancel", "Look in:", "File name:", "Files of type:" },
            { "打开", "取消" } },
        { "save", QFileDialog::AcceptSave, { "Save", "Cancel", "Look in:", "File name:" }, { "保存", "取消" } },
    };
    for (const Case& c : cases) {
        QFileDialog dialog(nullptr, QString(), QString(), QStringLiteral("图片 (*.png)"));
        // Only Qt's own dialog has child widgets whose texts can be collected; a native one
        // belongs to the platform.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(c.mode);
        const QStringList texts = visibleTexts(&dialog);
        // English is matched as a whole entry, while Chinese below may be part of one, so "打开(O)"
        // counts for "打开".
        for (const QString& english : c.english)
            EXPECT_FALSE(texts.contains(english)) << c.what << ": " << english.toStdString();
        for (const QString& chinese : c.chinese)
            EXPECT_TRUE(texts.filter(chinese).size() > 0) << c.what << ": " << chinese.toStdString();
        dialog.resize(720, 440);
        dialog.show();
        // Lets the event loop lay out and paint the dialog before the picture is taken. The
        // picture is for viewing; no check reads it.
        TestEnv::spin(100);
        dialog.grab().save(
            QDir(TestEnv::outputDir()).filePath(QStringLiteral("file-dialog-%1.png").arg(QLatin1String(c.what))));
        dialog.hide();
    }

    // The type column of the file list.
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder"), "文件夹");
    // The placeholder must survive translation, since the suffix is filled in afterwards.
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "%1 File").arg("png"), "png 文件");

    // The context menu of a text field.
    QLineEdit field(QStringLiteral("文字"));
    // The caller owns this menu. Declared after the field, it is destroyed before it.
    std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList entries;
    for (QAction* action : menu->actions())
        entries << action->text().remove(QLatin1Char('&'));
    // Searches within entries, as an entry may carry its key combination after the name.
    EXPECT_FALSE(entries.filter(QStringLiteral("Copy")).size() > 0) << entries.join(", ").toStdString();
    EXPECT_TRUE(entries.filter(QStringLiteral("复制")).size() > 0) << entries.join(", ").toStdString();
}

TEST_F(ToolkitTranslationsTest, WithoutTheTranslationTheDialogsStayEnglish)
{
    // The reference the test above compares with: nothing installed.
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    EXPECT_TRUE(visibleTexts(&dialog).contains("Cancel"));
}
