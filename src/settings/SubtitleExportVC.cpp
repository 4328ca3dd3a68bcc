/*
 * Hosts the saved-session list as a page and fills it from SavedSessionList. Each appearance runs
 * reloadList(), which either loads the rows or, while the list is being moved, shows the loading
 * line and calls itself again afterwards. The list view and the actions object are built on first
 * use and then kept.
 */
#include "settings/SubtitleExportVC.h"

#include "kit/SaveLocation.h"
#include "kit/ViewExtensions.h"
#include "platform/ui/Anchors.h"
#include "records/SavedSessionList.h"
#include "settings/RowTableView.h"
#include "settings/SavedSessionActions.h"
#include "settings/SubtitleExportView.h"

#include <QPointer>

SubtitleExportVC::SubtitleExportVC(Desktop& desktop, RecordingTool& recordings, Defaults& defaults, QWidget* parent)
    : ViewController(parent)
    , m_desktop(desktop)
    , m_recordings(recordings)
    , m_defaults(defaults)
{
    setPreferredContentSize(QSize(600, 500));
}

QString SubtitleExportVC::textExportMessage(const QString& path)
{
    return QStringLiteral("导出成功，链接已复制。文件在“%1”文件夹中，粘贴链接即可打开查看")
        .arg(SaveLocation::shownFolder(path));
}

SubtitleExportView* SubtitleExportVC::contentView()
{
    if (!m_contentView)
        m_contentView = new SubtitleExportView(this);
    return m_contentView;
}

SavedSessionActions* SubtitleExportVC::actions()
{
    if (!m_actions) {
        // The guarded pointer turns a reload request that arrives after the page is gone into a
        // no-op.
        QPointer<SubtitleExportVC> self(this);
        m_actions = new SavedSessionActions(m_desktop, contentView(), m_recordings, m_defaults,
            SavedSessionActions::Host::over(this, &SubtitleExportVC::textExportMessage,
                [self] {
                    if (self)
                        self->reloadList();
                }),
            this);
    }
    return m_actions;
}

void SubtitleExportVC::reloadList()
{
    // A list the start-up is still moving shows once it is all there.
    if (SavedSessionList::isMoving(m_defaults)) {
        // The loading line doubles as the mark that a callback is already registered, so showing
        // the page again during the move does not add a second one.
        if (!contentView()->isLoading()) {
            contentView()->setLoading(true);
            QPointer<SubtitleExportVC> self(this);
            SavedSessionList::whenMoved(m_defaults, this, [self] {
                if (self)
                    self->reloadList();
            });
        }
        return;
    }
    contentView()->setLoading(false);
    contentView()->dataArr = SavedSessionList::loadRows(m_defaults);
    m_contentView->mTableView()->reloadData();
    actions()->showRepairs();
}

void SubtitleExportVC::viewDidLoad()
{
    ViewExt::setLayerBackgroundColor(this, Qt::white);
    Anchors::make(contentView()).top(this, 40).right(this, -20).bottom(this, -20).left(this);
    // Called only to build the actions object before the page first appears.
    actions();
}

void SubtitleExportVC::viewWillAppear()
{
    reloadList();
}

void SubtitleExportVC::viewWillDisappear()
{
    contentView()->dataArr.clear();
    contentView()->dataArr.squeeze();
    // The table is reloaded right after the rows are emptied, so that it does not go on asking for
    // indexes dataArr no longer has.
    m_contentView->mTableView()->reloadData();
}
