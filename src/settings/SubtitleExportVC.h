#pragma once

#include "platform/ui/ViewController.h"

class SavedSessionActions;
class SubtitleExportView;

// The settings page "字幕导出": the signed-in user's saved sessions, newest
// first, read afresh each time the page comes on screen; each row can be
// viewed (with playback), exported as text or audio, or deleted.
class SubtitleExportVC : public ViewController {
    Q_OBJECT
public:
    explicit SubtitleExportVC(QWidget* parent = nullptr);

    static QString textExportMessage()
    {
        return QStringLiteral("导出成功，链接已复制，请点击右上角“前往”-“前往文件夹” 粘贴链接 打开即可查看导出文件");
    }

    SubtitleExportView* contentView();
    SavedSessionActions* actions();

    void reloadList();

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;
    // A page out of sight keeps no rows: they are read again when it shows.
    void viewWillDisappear() override;

private:
    SubtitleExportView* m_contentView = nullptr;
    SavedSessionActions* m_actions = nullptr;
};
