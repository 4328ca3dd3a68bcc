/*
 * Fills a card with the stored sessions and connects it to the shared row actions. reloadHistory
 * is the single way data gets in: it reads the rows from the store, hands them to the list and
 * then lets the actions report repairs. The actions call it back through their host when the
 * stored list may have changed, so the two objects refer to each other.
 */
#include "settings/HistoryView.h"

#include "kit/ClickRecognizer.h"
#include "kit/HomeLayerView.h"
#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "platform/ui/Anchors.h"
#include "records/SavedSessionList.h"
#include "settings/RowTableView.h"
#include "settings/SavedSessionActions.h"
#include "settings/SubtitleExportView.h"

#include <QLabel>
#include <QPointer>

namespace {
HomeCardLook cardLook()
{
    HomeCardLook look;
    look.panelSize = { 600, 500 };
    look.panelColor = colorF9F9F9();
    look.pictureSize = { 600, 385 };
    look.arrowCursor = false;
    return look;
}
}

HistoryView::HistoryView(Desktop& desktop, RecordingTool& recordings, Defaults& defaults, QWidget* parent)
    : HomeCardFrame(QStringLiteral("历史记录"), QStringLiteral("tip_bg"), parent, cardLook())
    , m_desktop(desktop)
    , m_defaults(defaults)
    , m_contentView(new SubtitleExportView(bgView()))
    , m_actions(nullptr)
{
    Anchors::make(m_contentView)
        .left(bgView(), 20)
        .top(tip1Lab(), 20, Anchors::Bottom)
        .right(bgView(), -10)
        .bottom(bgView(), -20);

    ClickRecognizer::attach(sharedView(), [this](ClickRecognizer&) { didTap1(); });
    // A click on the card itself runs an empty handler, while the two beside it close the pop-up.
    ClickRecognizer::attach(bgView(), [this](ClickRecognizer&) { bgTap(); });
    ClickRecognizer::attach(closeImg(), [this](ClickRecognizer&) { didTap1(); });

    QPointer<HistoryView> self(this);
    // Built before the first reloadHistory, so that repairs found by that first read can already
    // be shown.
    m_actions = new SavedSessionActions(m_desktop, m_contentView, recordings, m_defaults,
        SavedSessionActions::Host::over(
            this, [](const QString&) { return textExportMessage(); },
            [self] {
                if (self)
                    self->reloadHistory();
            }),
        this);
    reloadHistory();
}

void HistoryView::reloadHistory()
{
    // A list the start-up is still moving shows once it is all there.
    if (SavedSessionList::isMoving(m_defaults)) {
        // The loading flag doubles as a mark that a callback is waiting: further calls during the
        // move return without registering a second one.
        if (!m_contentView->isLoading()) {
            m_contentView->setLoading(true);
            QPointer<HistoryView> self(this);
            SavedSessionList::whenMoved(m_defaults, this, [self] {
                if (self)
                    self->reloadHistory();
            });
        }
        return;
    }
    m_contentView->setLoading(false);
    // Row actions index into dataArr, so it and the table are refreshed together.
    m_contentView->dataArr = SavedSessionList::loadRows(m_defaults);
    m_contentView->mTableView()->reloadData();
    if (m_actions)
        m_actions->showRepairs();
}

void HistoryView::didTap1()
{
    removeFromSuperview();
}

void HistoryView::bgTap() { }
