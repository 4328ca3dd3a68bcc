#include "settings/SubtitleExportVC.h"

#include "kit/ViewExtensions.h"
#include "platform/ui/Anchors.h"
#include "settings/RowTableView.h"
#include "settings/SavedSessionActions.h"
#include "settings/SavedSessionList.h"
#include "settings/SubtitleExportView.h"

#include <QPointer>

SubtitleExportVC::SubtitleExportVC(QWidget* parent)
    : ViewController(parent)
{
    setPreferredContentSize(QSize(600, 500));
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
        QPointer<SubtitleExportVC> self(this);
        m_actions = new SavedSessionActions(contentView(),
            SavedSessionActions::Host::over(this, textExportMessage(),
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
    contentView()->dataArr = SavedSessionList::load();
    m_contentView->mTableView()->reloadData();
    actions()->showRepairs();
}

void SubtitleExportVC::viewDidLoad()
{
    ViewExt::setLayerBackgroundColor(this, Qt::white);
    Anchors::make(contentView()).top(this, 40).right(this, -20).bottom(this, -20).left(this);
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
    m_contentView->mTableView()->reloadData();
}
