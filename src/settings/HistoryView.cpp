#include "settings/HistoryView.h"

#include "kit/ClickRecognizer.h"
#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "kit/Style.h"
#include "kit/ViewExtensions.h"
#include "platform/ui/Anchors.h"
#include "settings/RowTableView.h"
#include "settings/SavedSessionActions.h"
#include "settings/SavedSessionList.h"
#include "settings/SubtitleExportView.h"

#include <QLabel>
#include <QPointer>

HistoryView::HistoryView(QWidget* parent)
    : OverlayView(parent)
    , m_sharedView(new QWidget(this))
    , m_bgView(new QWidget(this))
    , m_bgImg(new ImageView(QStringLiteral("tip_bg"), m_bgView))
    , m_closeImg(new ImageView(QStringLiteral("close"), m_bgView))
    , m_tip1Lab(Style::label(QStringLiteral("历史记录"), systemFont15(), color333333(), m_bgView))
    , m_contentView(new SubtitleExportView(m_bgView))
    , m_actions(nullptr)
{
    ViewExt::setLayerBackgroundColor(m_sharedView, QColor(0, 0, 0, int(0.2 * 255)));
    ViewExt::setCornerRadiusEx(m_sharedView, 10);
    ViewExt::setLayerBackgroundColor(m_bgView, colorF9F9F9());
    ViewExt::setCornerRadiusEx(m_bgView, 10);
    m_tip1Lab->setAlignment(Qt::AlignCenter);
    m_tip1Lab->setWordWrap(true);

    Anchors::make(m_sharedView).edges(this);
    Anchors::make(m_bgView).center(this).size(600, 500);
    Anchors::make(m_bgImg).centerX(m_bgView).top(m_bgView).size(600, 385);
    Anchors::make(m_closeImg).top(m_bgView, 20).right(m_bgView, -10).size(20, 20);
    Anchors::make(m_tip1Lab).left(m_bgView, 20).top(m_bgView, 20);
    Anchors::make(m_contentView)
        .left(m_bgView, 20)
        .top(m_tip1Lab, 20, Anchors::Bottom)
        .right(m_bgView, -10)
        .bottom(m_bgView, -20);

    ClickRecognizer::attach(m_sharedView, [this](ClickRecognizer&) { didTap1(); });
    ClickRecognizer::attach(m_bgView, [this](ClickRecognizer&) { bgTap(); });
    ClickRecognizer::attach(m_closeImg, [this](ClickRecognizer&) { didTap1(); });

    QPointer<HistoryView> self(this);
    m_actions = new SavedSessionActions(m_contentView,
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
    m_contentView->dataArr = SavedSessionList::loadRows();
    m_contentView->mTableView()->reloadData();
    if (m_actions)
        m_actions->showRepairs();
}

void HistoryView::didTap1()
{
    removeFromSuperview();
}

void HistoryView::bgTap() { }
