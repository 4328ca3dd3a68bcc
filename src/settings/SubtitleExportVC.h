#pragma once

#include "platform/ui/ViewController.h"

class Defaults;
class Desktop;
class RecordingTool;
class SavedSessionActions;
class SubtitleExportView;

// The settings page "字幕导出": the signed-in user's saved sessions, newest
// first, read afresh each time the page comes on screen; each row can be
// viewed (with playback), exported as text or audio, or deleted.
class SubtitleExportVC : public ViewController {
    Q_OBJECT
public:
    SubtitleExportVC(Desktop& desktop, RecordingTool& recordings, Defaults& defaults, QWidget* parent = nullptr);

    // The text-export alert: the link is copied, and the file lies in the
    // folder of path.
    static QString textExportMessage(const QString& path);

    SubtitleExportView* contentView();
    SavedSessionActions* actions();

    void reloadList();

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;
    // A page out of sight keeps no rows: they are read again when it shows.
    void viewWillDisappear() override;

private:
    Desktop& m_desktop;
    RecordingTool& m_recordings;
    // The settings file the user's stored sessions are listed in.
    Defaults& m_defaults;
    SubtitleExportView* m_contentView = nullptr;
    SavedSessionActions* m_actions = nullptr;
};
