/*
 * Shows open and save panels, or answers them through an installed responder. Each chooser checks
 * the shared responder first: if set, the request is queued and no dialog is created. Otherwise
 * makeDialog() builds a modeless dialog that deletes itself, and its finished signal passes the
 * result to the completion. Either way the chooser returns before the answer arrives.
 */
#include "platform/ui/FilePanel.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

namespace FilePanel {
namespace {
    Responder& responder()
    {
        // The one shared responder; while it is empty, real dialogs are shown.
        static Responder r;
        return r;
    }

    QString nameFilter(const QStringList& fileTypes)
    {
        QStringList patterns;
        for (const QString& type : fileTypes)
            patterns << QStringLiteral("*.") + type;
        return patterns.join(QLatin1Char(' '));
    }

    QFileDialog* makeDialog(QWidget* parent, const QStringList& fileTypes)
    {
        auto* dialog = new QFileDialog(parent);
        // fitColumns() needs Qt's own widgets, as a native panel has no tree view to adjust.
        dialog->setOption(QFileDialog::DontUseNativeDialog, true);
        // The choosers return right after show() and keep no pointer, so the dialog must free
        // itself.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowModality(Qt::NonModal);
        if (!fileTypes.isEmpty())
            dialog->setNameFilter(nameFilter(fileTypes));
        fitColumns(dialog);
        return dialog;
    }

    // Answers through the responder on the next turn of the event loop, as a
    // panel's completion would arrive after it closed.
    void respond(const Request& request, std::function<void(const QStringList&)> answer)
    {
        // Copied now, so replacing or clearing the responder before the timer fires does not
        // affect this request.
        const Responder r = responder();
        QTimer::singleShot(0, [r, request, answer = std::move(answer)] { answer(r(request)); });
    }
}

void fitColumns(QFileDialog* dialog)
{
    if (!dialog)
        return;
    QScreen* screen = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
    const QSize area = screen ? screen->availableGeometry().size() : QSize(kDialogWidth, kDialogHeight);
    // On a screen with 1024x400 available, the dialog becomes 820x400.
    dialog->resize(std::min(kDialogWidth, area.width()), std::min(kDialogHeight, area.height()));
    for (QTreeView* list : dialog->findChildren<QTreeView*>()) {
        QHeaderView* header = list->header();
        header->setStretchLastSection(false);
        // This call sets every column, so it must come before the one that makes column 0 stretch.
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
}

void chooseFile(QWidget* parent, const QStringList& fileTypes, OpenCompletion completion)
{
    if (responder()) {
        respond(Request { false, fileTypes, QString() }, [completion](const QStringList& paths) {
            // Calling an empty std::function throws, so a caller may pass no completion. Any paths
            // after the first are dropped.
            if (completion)
                completion(paths.isEmpty() ? QStringList() : QStringList { paths.first() });
        });
        return;
    }
    QFileDialog* dialog = makeDialog(parent, fileTypes);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    // Emitted on acceptance and cancellation alike. Deletion on close is deferred, so the dialog
    // can still be read here.
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, completion](int result) {
        const QStringList paths = result == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
        if (completion)
            completion(paths.isEmpty() ? QStringList() : QStringList { paths.first() });
    });
    dialog->show();
}

void chooseSaveLocation(
    QWidget* parent, const QStringList& fileTypes, const QString& proposedName, SaveCompletion completion)
{
    if (responder()) {
        respond(Request { true, fileTypes, proposedName }, [completion](const QStringList& paths) {
            if (completion)
                completion(paths.isEmpty() ? QString() : paths.first());
        });
        return;
    }
    QFileDialog* dialog = makeDialog(parent, fileTypes);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // Lets the user name a file that does not exist yet.
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!fileTypes.isEmpty())
        dialog->setDefaultSuffix(fileTypes.first());
    if (!proposedName.isEmpty())
        dialog->selectFile(proposedName);
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, completion](int result) {
        // The result is tested first because a cancelled dialog can still report the proposed name
        // as selected.
        const QStringList paths = result == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
        if (completion)
            completion(paths.isEmpty() ? QString() : paths.first());
    });
    dialog->show();
}

void setResponder(Responder r)
{
    responder() = std::move(r);
}

bool hasResponder()
{
    return bool(responder());
}
}
