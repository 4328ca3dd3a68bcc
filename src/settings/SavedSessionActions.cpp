/*
 * Carries out what a row of the saved-session list asks for. A row press arrives through the
 * list's didSelectItem and either deletes the record or opens its detail; the detail leads to the
 * export choice, and that to a text or audio export. Both exports pick a target with chooseTarget
 * and end in finishExport, which reports the result. Much of this runs in callbacks that can fire
 * after the pop-up is gone, so they hold guarded pointers and test them first.
 */
#include "settings/SavedSessionActions.h"

#include "kit/SaveLocation.h"
#include "kit/TipAlertView.h"
#include "platform/core/Log.h"
#include "platform/core/Queue.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WindowHost.h"
#include "records/SavedSessionList.h"
#include "settings/RowTableView.h"
#include "settings/SessionExporter.h"
#include "settings/SubtitleDetailAlertShareView.h"
#include "settings/SubtitleDetailAlertView.h"
#include "settings/SubtitleExportCell.h"
#include "settings/SubtitleExportView.h"
#include "speech/audio/RecordingTool.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

// The owner is held by a QPointer and its parent is looked up at each call. The getters therefore
// return null once the owner is destroyed, and the parent ones also while it has no parent.
SavedSessionActions::Host SavedSessionActions::Host::over(
    QWidget* owner, std::function<QString(const QString& path)> textExportMessage, std::function<void()> reload)
{
    const QPointer<QWidget> view(owner);
    Host host;
    host.overlayParent = [view]() -> QWidget* { return view ? view->parentWidget() : nullptr; };
    host.deleteAlertView = [view]() -> QWidget* { return view.data(); };
    host.exportAlertView = host.overlayParent;
    host.textExportMessage = std::move(textExportMessage);
    host.reload = std::move(reload);
    return host;
}

SavedSessionActions::SavedSessionActions(Desktop& desktop, SubtitleExportView* list, RecordingTool& recordings,
    Defaults& defaults, Host host, QObject* parent)
    : QObject(parent)
    , m_desktop(desktop)
    , m_list(list)
    , m_recordings(recordings)
    , m_defaults(defaults)
    , m_host(std::move(host))
{
    QPointer<SavedSessionActions> self(this);
    // The list is used at once and so must not be null here; later uses go through m_list, which
    // turns null when the list is destroyed.
    list->didSelectItem = [self](int row, int code) {
        if (self)
            self->handleRowAction(row, code);
    };
}

void SavedSessionActions::handleRowAction(int row, int code)
{
    if (code == SubtitleExportCell::Delete)
        deleteRecord(row);
    else
        openDetail(row);
}

void SavedSessionActions::deleteRecord(int row)
{
    if (!m_list)
        return;
    // The removal comes before the reload because row counts in the dataArr that was on screen,
    // and the reload may replace that array.
    const SavedSessionList::Removal removal = SavedSessionList::removeShownOutcome(m_defaults, m_list->dataArr, row);
    if (m_host.reload)
        m_host.reload();
    // A record that is no longer stored was deleted elsewhere: the list
    // now shows what is stored, and nothing else is removed.
    QWidget* view = m_host.deleteAlertView ? m_host.deleteAlertView() : nullptr;
    if (!view)
        return;
    // Any other outcome stays silent; the reloaded list is the only answer.
    if (removal == SavedSessionList::Removal::removed)
        TipAlertView::of(*view).showMessage(view, deletedMessage(), QStringLiteral("确定"));
    else if (removal == SavedSessionList::Removal::failed)
        TipAlertView::of(*view).showMessage(view, deleteFailedMessage(), QStringLiteral("确定"));
}

SubtitleDetailAlertView* SavedSessionActions::openDetail(int row)
{
    if (!m_list || row < 0 || row >= m_list->dataArr.size())
        return nullptr;
    // The row shows the session without its lines: the whole record is read
    // now. One deleted meanwhile is not opened; the list shows what is stored.
    const SavedSessionList::Found found = SavedSessionList::openShown(m_defaults, m_list->dataArr, row);
    // The list is reloaded in either case, but only an unreadable record gets an alert; one that
    // is simply gone just drops out of the list.
    if (!found.session) {
        if (m_host.reload)
            m_host.reload();
        if (found.outcome == SavedSessionList::Found::unreadable)
            showAlert(unreadableMessage(), false);
        return nullptr;
    }
    const PXHistoryListModel record = *found.session;
    auto* detail = new SubtitleDetailAlertView(m_recordings);
    detail->resize(900, 600);
    if (QWidget* parent = m_host.overlayParent ? m_host.overlayParent() : nullptr)
        detail->attachTo(parent);
    detail->model = record;
    detail->dataArr = record.models;
    detail->mTableView()->reloadData();
    QPointer<SavedSessionActions> self(this);
    // The record is captured by value, so the export choice still names the same session after the
    // list has been reloaded.
    detail->didSelectItem = [self, record](int) {
        if (self)
            self->showExportChoice(record);
    };
    return detail;
}

SubtitleDetailAlertShareView* SavedSessionActions::showExportChoice(const PXHistoryListModel& record)
{
    auto* choice = new SubtitleDetailAlertShareView();
    choice->resize(900, 600);
    if (QWidget* parent = m_host.overlayParent ? m_host.overlayParent() : nullptr)
        choice->attachTo(parent);
    m_choice = choice;
    QPointer<SavedSessionActions> self(this);
    choice->didSelectItem = [self, record](int code) {
        if (self)
            self->handleExportChoice(code, record);
    };
    return choice;
}

// Runs inside the choice's own didSelectItem, and record refers to the copy held by that callback.
// Hence deleteLater: the overlay leaves the screen now, but it and the record live until the call
// has returned.
void SavedSessionActions::handleExportChoice(int code, const PXHistoryListModel& record)
{
    if (m_choice) {
        m_choice->removeFromSuperview();
        m_choice->deleteLater();
    }
    // Any code but text and audio only closes the choice.
    if (code != SubtitleDetailAlertShareView::Text && code != SubtitleDetailAlertShareView::Audio)
        return;
    // The record must still be stored; one deleted meanwhile is not
    // exported, and the list shows what is stored now.
    const SavedSessionList::Found found = SavedSessionList::openShown(m_defaults, { record }, 0);
    const std::optional<PXHistoryListModel>& stored = found.session;
    if (!stored) {
        if (m_host.reload)
            m_host.reload();
        if (found.outcome == SavedSessionList::Found::unreadable)
            showAlert(unreadableMessage(), false);
        return;
    }
    if (code == SubtitleDetailAlertShareView::Audio)
        exportAudio(*stored);
    else
        exportText(*stored);
}

// Safe to call after each reload: with nothing to tell the text is empty and no alert appears.
void SavedSessionActions::showRepairs()
{
    const QString repairs = SavedSessionList::takeRepairs();
    if (!repairs.isEmpty())
        showAlert(repairs, false);
}

// Returns nothing; the answer comes through chosen. If the user cancels, or the path is empty,
// chosen is not called, so the export ends with no alert and no exportFinished.
void SavedSessionActions::chooseTarget(
    const QString& proposedName, const QString& filter, std::function<void(const QString&)> chosen)
{
    QWidget* anchor = m_host.exportAlertView ? m_host.exportAlertView() : nullptr;
    Desktop::FileChoice choice;
    choice.filters = { filter, QStringLiteral("所有文件 (*)") };
    choice.folder = SaveLocation::startFolder();
    choice.suggestedName = proposedName;
    QPointer<SavedSessionActions> self(this);
    m_desktop.chooseSaveLocation(
        anchor, choice, [self, chosen = std::move(chosen)](const std::optional<QString>& path) {
            if (self && path && !path->isEmpty())
                chosen(*path);
        });
}

void SavedSessionActions::exportText(const PXHistoryListModel& record)
{
    // The text is made before the panel opens, so the file holds the record as it was just read,
    // even if the store changes while the user picks a path.
    const QByteArray bytes = SessionExporter::transcriptText(record);
    QPointer<SavedSessionActions> self(this);
    const auto message = m_host.textExportMessage;
    chooseTarget(SessionExporter::textFileName(record), QStringLiteral("文本文件 (*.txt)"),
        [self, bytes, message](const QString& path) {
            if (!self)
                return;
            const bool written = SessionExporter::writeText(path, bytes);
            // A failed write takes the same way; finishExport then ignores the host's message. A
            // host without a message function gives an empty text.
            self->finishExport(written, path, message ? message(path) : QString());
        });
}

void SavedSessionActions::exportAudio(const PXHistoryListModel& record)
{
    // Checked before the save panel, so the user is not asked for a target when there is nothing
    // to convert.
    const QString recording = m_recordings.recordingPath(record.fileName);
    if (recording.isEmpty()) {
        showAlert(recordingMissingMessage(), false);
        return;
    }
    QPointer<SavedSessionActions> self(this);
    chooseTarget(SessionExporter::audioFileName(record), QStringLiteral("WAV 音频 (*.wav)"),
        [self, recording](const QString& path) {
            if (!self)
                return;
            // A long recording takes a while to convert: it is written off the
            // GUI thread and reported when done.
            auto* watcher = new QFutureWatcher<bool>(self);
            // Connected before setFuture, so a conversion that ends quickly is not missed. The
            // watcher may still be read after deleteLater, since it is destroyed only once control
            // is back in the event loop.
            connect(watcher, &QFutureWatcher<bool>::finished, self, [self, watcher, path] {
                watcher->deleteLater();
                if (self)
                    self->finishExport(watcher->result(), path, audioExportMessage());
            });
            // The task holds only its two paths, no pointer to this object. If this object goes
            // first, the watcher goes with it as its child: the conversion can still run on, but
            // nothing is reported.
            watcher->setFuture(QtConcurrent::run(
                &Queue::pool(), [recording, path] { return SessionExporter::writeWav(recording, path); }));
        });
}

// The common end of both exports. Only a written file has its link copied. The signal goes out at
// once, while the alert follows 250 ms later, so a receiver of exportFinished runs before the
// alert is up.
void SavedSessionActions::finishExport(bool written, const QString& path, const QString& successMessage)
{
    if (written) {
        SaveLocation::copyLink(path);
        Log::line(QStringLiteral("导出文件: %1").arg(path));
    } else {
        Log::line(QStringLiteral("导出失败: %1").arg(path));
    }
    QPointer<SavedSessionActions> self(this);
    // The view for the alert is looked up when the timer fires, not now, so a pop-up closed in
    // between is noticed.
    QTimer::singleShot(alertDelayMs, this, [self, written, successMessage] {
        if (self)
            self->showAlert(written ? successMessage : exportFailedMessage(), written);
    });
    emit exportFinished(written, path);
}

void SavedSessionActions::showAlert(const QString& message, bool success)
{
    QWidget* view = m_host.exportAlertView ? m_host.exportAlertView() : nullptr;
    // The host left the window meanwhile (the pop-up was closed): the
    // alert goes over the main window instead.
    if (!view)
        view = WindowHost::mainWindow();
    // With neither a host view nor a main window the message is dropped.
    if (!view)
        return;
    if (success)
        TipAlertView::of(*view).showSuccess(view, message, QStringLiteral("确定"));
    else
        TipAlertView::of(*view).showMessage(view, message, QStringLiteral("确定"));
}
