/*
 * Opens addresses through QDesktopServices and asks for files with Qt's own dialog. Both file
 * requests go through choose(), which differs only by its save flag: it sets up the dialog, sizes
 * it, shows it and returns at once. The answer comes later, through the callback, when the dialog
 * finishes.
 */
#include "platform/ui/SystemDesktop.h"

#include "platform/ui/DialogLevel.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>
#include <QUrl>
#include <algorithm>

SystemDesktop::SystemDesktop(QObject* parent)
    : QObject(parent)
{
}

bool SystemDesktop::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

void SystemDesktop::chooseFileToOpen(QWidget* over, const FileChoice& choice, Chosen chosen)
{
    choose(over, choice, false, std::move(chosen));
}

void SystemDesktop::chooseSaveLocation(QWidget* over, const FileChoice& choice, Chosen chosen)
{
    choose(over, choice, true, std::move(chosen));
}

void SystemDesktop::choose(QWidget* over, const FileChoice& choice, bool save, Chosen chosen)
{
    auto* dialog = new QFileDialog(over ? over->window() : nullptr);
    // fitColumns() looks for the QTreeView inside the dialog, which a native panel would not have.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    // The dialog frees itself on closing, so no pointer to it is kept here.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::NonModal);
    if (!choice.title.isEmpty())
        dialog->setWindowTitle(choice.title);
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!choice.filters.isEmpty())
        dialog->setNameFilters(choice.filters);
    if (!choice.folder.isEmpty())
        dialog->setDirectory(choice.folder);
    if (save && !choice.defaultSuffix.isEmpty())
        dialog->setDefaultSuffix(choice.defaultSuffix);
    if (save && !choice.suggestedName.isEmpty())
        dialog->selectFile(choice.suggestedName);
    fitColumns(dialog);
    // Over a pinned window of the program (the interpreting window), the
    // panel must not open beneath it.
    DialogLevel::keepAbovePinnedWindows(*dialog);
    // Cancelling gives nullopt, accepting gives the first selected path. The selection is read
    // here, while the dialog still exists.
    connect(dialog, &QFileDialog::finished, dialog, [dialog, chosen = std::move(chosen)](int result) {
        const QStringList paths = result == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
        if (chosen)
            chosen(paths.isEmpty() ? std::nullopt : std::optional<QString>(paths.first()));
    });
    dialog->show();
    emit fileDialogOpened(dialog);
}

void SystemDesktop::fitColumns(QFileDialog* dialog)
{
    if (!dialog)
        return;
    QScreen* screen = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
    // The smaller value wins on each axis: an 800 by 1000 area gives a dialog of 800 by 500.
    const QSize area = screen ? screen->availableGeometry().size() : QSize(kDialogWidth, kDialogHeight);
    dialog->resize(std::min(kDialogWidth, area.width()), std::min(kDialogHeight, area.height()));
    for (QTreeView* list : dialog->findChildren<QTreeView*>()) {
        QHeaderView* header = list->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        // Must follow the call for all sections, which would otherwise set column 0 back to
        // ResizeToContents.
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
}
