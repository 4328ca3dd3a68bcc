/*
 * Builds a black header strip with the artwork at the left and a centred title, and keeps mouse
 * presses and releases to itself. The accessors make their view on first use and the constructor
 * calls them all, so later calls return the same views.
 */
#include "kit/standalone/ConsumptionListHeaderView.h"

#include "kit/Palette.h"
#include "kit/Style.h"
#include "kit/ViewExtensions.h"
#include "platform/core/Log.h"
#include "platform/ui/Anchors.h"

#include <QLabel>
#include <QMouseEvent>

ConsumptionListHeaderView::ConsumptionListHeaderView(QWidget* parent)
    : QWidget(parent)
{
    // The background comes first because the other views are its children and are anchored to it.
    QWidget* bg = bgView();
    Anchors::make(bg).edges(this);
    Anchors::make(logoImg()).centerY(bg).left(bg, 20).size(35, 35);
    // The logo spans 20 to 55 from the left, so this artwork spans 65 to 155.
    Anchors::make(titleImg()).centerY(bg).left(logoImg(), 10, Anchors::Right).size(90, 40);
    Anchors::make(titleLab()).center(bg);
}

QWidget* ConsumptionListHeaderView::bgView()
{
    if (!m_bgView) {
        m_bgView = new QWidget(this);
        ViewExt::setLayerBackgroundColor(m_bgView, Qt::black);
    }
    return m_bgView;
}

ImageView* ConsumptionListHeaderView::logoImg()
{
    if (!m_logoImg)
        m_logoImg = new ImageView(QStringLiteral("logo"), bgView());
    return m_logoImg;
}

ImageView* ConsumptionListHeaderView::titleImg()
{
    if (!m_titleImg)
        m_titleImg = new ImageView(QStringLiteral("home_title"), bgView());
    return m_titleImg;
}

QLabel* ConsumptionListHeaderView::titleLab()
{
    if (!m_titleLab) {
        m_titleLab = Style::label(QString(), systemFont17(), Qt::white, bgView(), Qt::AlignCenter);
        ViewExt::setLayerBackgroundColor(m_titleLab, Qt::black);
    }
    return m_titleLab;
}

void ConsumptionListHeaderView::mousePressEvent(QMouseEvent* event)
{
    Log::line(QStringLiteral("ConsumptionListHeaderView mouseDown"));
    // An accepted event is not passed on to the parent widget; QWidget's default handler would
    // ignore it and let it through.
    event->accept();
}

void ConsumptionListHeaderView::mouseReleaseEvent(QMouseEvent* event)
{
    Log::line(QStringLiteral("ConsumptionListHeaderView mouseUp"));
    event->accept();
}
