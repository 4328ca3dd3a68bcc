/*
 * Checks how the desktop hands addresses to a browser and asks for files. Addresses are caught
 * either by a script standing in for xdg-open or by a URL handler inside the process. Panels are
 * opened through a helper that catches the dialog from a signal, so that a test can inspect it,
 * close it as a user would and compare the answer. PATH and the URL handler belong to the whole
 * process, so both are put back before the checks on the result.
 */
#include "platform/ui/SystemDesktop.h"

#include "support/TestEnv.h"
#include "support/TestSystemDesktop.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <optional>

namespace {
// Takes the addresses handed to the desktop's browser for a scheme.
class UrlTaker : public QObject {
    Q_OBJECT
public:
    QList<QUrl> taken;
public slots:
    void take(const QUrl& url) { taken << url; }
};

// Opens a panel through the desktop and hands back its dialog.
QFileDialog* openPanel(TestSystemDesktop& desktop, QWidget* over, const Desktop::FileChoice& choice, bool save,
    std::optional<std::optional<QString>>* answer)
{
    // A QPointer turns null if the dialog is deleted, so the caller gets null rather than a
    // dangling pointer.
    QPointer<QFileDialog> dialog;
    // The dialog has to be announced during the choose call itself, because the connection ends
    // before this function returns. It must end there, as the lambda refers to a local variable.
    auto c = QObject::connect(&desktop, &SystemDesktop::fileDialogOpened, [&](QFileDialog* d) { dialog = d; });
    // The answer comes after this function has returned, so the pointer is captured by value and
    // its target must outlive the dialog. The outer optional tells whether an answer came at all,
    // the inner one is empty when the user cancelled.
    auto chosen = [answer](const std::optional<QString>& path) { *answer = path; };
    if (save)
        desktop.chooseSaveLocation(over, choice, chosen);
    else
        desktop.chooseFileToOpen(over, choice, chosen);
    QObject::disconnect(c);
    return dialog.data();
}
}

// With no handler of its own, the desktop's opener (xdg-open) gets the
// address: here a script of the test's found first on the PATH.
TEST(X11_SystemDesktop, AnAddressGoesToTheDesktopsOpener)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString record = dir.filePath("opened");
    QFile script(dir.filePath("xdg-open"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script records its first argument without a trailing newline, so the file can be
    // compared with the address byte for byte.
    script.write("#!/bin/sh\nprintf '%s' \"$1\" > '" + record.toUtf8() + "'\n");
    script.close();
    // Without the execute bit the search along the PATH would pass over the script.
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(dir.path()) + ":" + path);
    TestSystemDesktop desktop;
    const bool handed = desktop.openUrl(QUrl("https://site.example.test/a?b=1"));
    qputenv("PATH", path);
    EXPECT_TRUE(handed);
    // The opener is a process of its own, so the record appears some time after the call. The
    // shell creates the file before printf fills it, hence the check on its size as well.
    ASSERT_TRUE(TestEnv::waitFor([&] { return QFile::exists(record) && QFileInfo(record).size() > 0; }, 30000));
    QFile opened(record);
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
    EXPECT_EQ(opened.readAll(), "https://site.example.test/a?b=1");
}

TEST(SystemDesktop, AddressesGoToTheDesktopsBrowser)
{
    UrlTaker taker;
    // The handler is called by the slot's name through the meta-object, which is why the class
    // needs Q_OBJECT.
    QDesktopServices::setUrlHandler("https", &taker, "take");
    TestSystemDesktop desktop;
    EXPECT_TRUE(desktop.openUrl(QUrl("https://site.example.test/a?b=1")));
    // Qt would keep pointing at the local taker, so the handler goes before an assertion can leave
    // the test.
    QDesktopServices::unsetUrlHandler("https");
    ASSERT_EQ(taker.taken.size(), 1);
    EXPECT_EQ(taker.taken.first(), QUrl("https://site.example.test/a?b=1"));
}

// Both panels are the toolkit's own dialog, free-standing over the window of
// the widget they were asked over, set up as asked; the answer comes once the
// dialog closes, none when it was cancelled.
TEST(SystemDesktop, PanelsAreFreeStandingDialogsThatAnswerWhenClosed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile existing(dir.filePath("photo.png"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    QWidget window;
    auto* inner = new QWidget(&window);
    window.resize(600, 400);
    window.show();

    struct Case {
        const char* name;
        bool save;
        Desktop::FileChoice choice;
        QString typed; // what the user selects; empty: cancels
        std::optional<QString> expected;
    };
    Desktop::FileChoice open;
    open.filters = { QStringLiteral("图片 (*.jpeg *.png *.jpg)") };
    open.folder = dir.path();
    Desktop::FileChoice save;
    save.title = QStringLiteral("导出");
    save.filters = { Desktop::extensionFilter({ "png" }), QStringLiteral("所有文件 (*)") };
    save.folder = dir.path();
    save.suggestedName = QStringLiteral("5.0.png");
    save.defaultSuffix = QStringLiteral("png");
    const QList<Case> cases {
        { "open a file", false, open, dir.filePath("photo.png"), dir.filePath("photo.png") },
        { "open cancelled", false, open, QString(), std::nullopt },
        { "save with the name typed", true, save, dir.filePath("out.png"), dir.filePath("out.png") },
        { "save gets the suffix", true, save, dir.filePath("plain"), dir.filePath("plain.png") },
        { "save cancelled", true, save, QString(), std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSystemDesktop desktop;
        std::optional<std::optional<QString>> answer;
        QFileDialog* dialog = openPanel(desktop, inner, c.choice, c.save, &answer);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        // The panel was asked over the inner widget, but its parent is the top-level window around
        // it.
        EXPECT_EQ(dialog->parentWidget(), &window);
        EXPECT_EQ(dialog->windowModality(), Qt::NonModal);
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_TRUE(dialog->testAttribute(Qt::WA_DeleteOnClose));
        EXPECT_EQ(dialog->acceptMode(), c.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        EXPECT_EQ(dialog->fileMode(), c.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        EXPECT_EQ(dialog->nameFilters(), c.choice.filters);
        // Canonical paths are compared because the temporary folder may be reached through a
        // symbolic link.
        EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
        // On a screen narrower than the wanted width, the screen's available width is the bound.
        EXPECT_GE(dialog->width(), std::min(SystemDesktop::kDialogWidth, dialog->screen()->availableSize().width()));
        if (c.save) {
            EXPECT_EQ(dialog->windowTitle(), "导出");
            EXPECT_EQ(dialog->defaultSuffix(), "png");
            EXPECT_TRUE(dialog->selectedFiles().value(0).endsWith("/5.0.png"));
        }
        EXPECT_FALSE(answer.has_value()) << "no answer while the panel is open";
        if (c.typed.isEmpty()) {
            dialog->reject();
        } else {
            // A question about overwriting would open a modal box and block the test, as nobody is
            // there to answer it.
            dialog->setOption(QFileDialog::DontConfirmOverwrite);
            dialog->selectFile(c.typed);
            // accept() is protected in QFileDialog but public in QDialog; being virtual, the file
            // dialog's own version still runs. That is where "plain" becomes "plain.png".
            static_cast<QDialog*>(dialog)->accept();
        }
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(*answer, c.expected);
        // Deletion on close is deferred to the event loop, so this lets the dialog go before the
        // next case.
        TestEnv::spin(10);
    }
}

TEST(SystemDesktop, ExtensionFilterListsEachExtension)
{
    EXPECT_EQ(Desktop::extensionFilter({ "jpeg", "png", "jpg" }), "*.jpeg *.png *.jpg");
    EXPECT_EQ(Desktop::extensionFilter({ "png" }), "*.png");
    // No extensions give an empty string, not a lone "*.".
    EXPECT_EQ(Desktop::extensionFilter({}), "");
}

#include "SystemDesktopTest.moc"
