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
        SavedSessionActions::Host host;
        host.overlayParent = [self]() -> QWidget* { return self ? self->parentWidget() : nullptr; };
        host.deleteAlertView = [self]() -> QWidget* { return self.data(); };
        host.exportAlertView = [self]() -> QWidget* { return self ? self->parentWidget() : nullptr; };
        host.textExportMessage = textExportMessage();
        host.reload = [self] {
            if (self)
                self->reloadList();
        };
        m_actions = new SavedSessionActions(contentView(), host, this);
    }
    return m_actions;
}

void SubtitleExportVC::reloadList()
{
    contentView()->dataArr = SavedSessionList::load();
    m_contentView->mTableView()->reloadData();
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
