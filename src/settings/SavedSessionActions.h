#pragma once

#include "records/PXHistoryListModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
class Defaults;
class Desktop;
class RecordingTool;
class SubtitleDetailAlertShareView;
class SubtitleDetailAlertView;
class SubtitleExportView;

// What the two saved-session hosts (the settings page "字幕导出" and the
// "历史记录" pop-up) do with their list's row actions: delete a record,
// open its detail, offer the export choice and run the text and audio
// exports. The host supplies where overlays and alerts go and its own text
// of the text-export alert.
//
// A row names the record the list showed; every action finds that record
// again in the stored list (read afresh) by its identity, so a list that
// changed meanwhile never makes it act on another record.
class SavedSessionActions : public QObject {
    Q_OBJECT
public:
    struct Host {
        // Where the detail and the export choice are laid (the host's
        // superview); none: they are made but not shown.
        std::function<QWidget*()> overlayParent;
        // The views handed to the alert presenter, which puts its card on
        // the view's superview (or on the view itself without one).
        std::function<QWidget*()> deleteAlertView;
        std::function<QWidget*()> exportAlertView;
        // The text-export alert's text for the file written at a path.
        std::function<QString(const QString& path)> textExportMessage;
        std::function<void()> reload;

        // The host of a list shown in owner: the detail and the export
        // choice go on owner's superview, the delete alert on owner itself.
        static Host over(QWidget* owner, std::function<QString(const QString& path)> textExportMessage,
            std::function<void()> reload);
    };

    SavedSessionActions(Desktop& desktop, SubtitleExportView* list, RecordingTool& recordings, Defaults& defaults,
        Host host, QObject* parent = nullptr);

    static QString audioExportMessage() { return QStringLiteral("导出成功"); }
    static QString exportFailedMessage() { return QStringLiteral("导出失败"); }
    static QString recordingMissingMessage() { return QStringLiteral("录音文件不存在"); }
    static QString deletedMessage() { return QStringLiteral("删除成功"); }
    static QString deleteFailedMessage()
    {
        return QStringLiteral("删除失败：会话列表无法写入（磁盘已满或文件夹只读）。");
    }
    static QString unreadableMessage()
    {
        return QStringLiteral("无法打开这条会话记录：它的文件已丢失或已损坏。它已从列表中移除，损坏的文件原样保留。");
    }
    // Delay between a finished export and its alert.
    static constexpr int alertDelayMs = 250;

    // The list's didSelectItem: code 0 deletes, any other opens the detail.
    void handleRowAction(int row, int code);
    void deleteRecord(int row);
    SubtitleDetailAlertView* openDetail(int row);
    SubtitleDetailAlertShareView* showExportChoice(const PXHistoryListModel& record);
    // 1 text, 2 audio; the choice overlay is removed first.
    void handleExportChoice(int code, const PXHistoryListModel& record);
    void exportText(const PXHistoryListModel& record);
    void exportAudio(const PXHistoryListModel& record);
    // Tells, once, what the store kept aside, rebuilt or found while the
    // list was read.
    void showRepairs();

    // Runs the alert of a finished export (success or failure).
    void finishExport(bool written, const QString& path, const QString& successMessage);

signals:
    // An export ended with its file written (true) or failed (false).
    void exportFinished(bool written, const QString& path);

private:
    // The save panel of an export, over the alert's window, in the documents
    // folder; chosen gets the path the user picked.
    void chooseTarget(const QString& proposedName, const QString& filter, std::function<void(const QString&)> chosen);
    void showAlert(const QString& message, bool success);

    Desktop& m_desktop;
    QPointer<SubtitleExportView> m_list;
    RecordingTool& m_recordings;
    // The settings file the user's stored sessions are listed in.
    Defaults& m_defaults;
    Host m_host;
    QPointer<SubtitleDetailAlertShareView> m_choice;
};
