#include "me/BusinessCooperationAlertView.h"

#include "kit/ClickRecognizer.h"
#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "kit/PasteboardCopy.h"
#include "kit/ViewExtensions.h"
#include "me/BusinessCooperationItemView.h"
#include "platform/ui/Anchors.h"

#include <QLabel>

void fillContactRows(const QList<BusinessCooperationItemView*>& rows, const QList<BusinessCooperationItemModel>& list)
{
    for (int i = 0; i < rows.size() && i < list.size(); ++i)
        rows[i]->tip1Lab()->setText(list[i].value);
}

BusinessCooperationAlertView::BusinessCooperationAlertView(QWidget* parent)
    : TipCardView(Qt::white, parent)
{
    placeBox(397, 397);
    QWidget* box = bgView();
    ClickRecognizer::attach(sharedView(), [this](ClickRecognizer&) { didTap1(); });
    ClickRecognizer::attach(box, [this](ClickRecognizer&) { bgTap(); });
    Anchors::make(bgImg()).centerX(box).top(box).size(397, 255);
    ClickRecognizer::attach(bgImg(), [this](ClickRecognizer&) { bgTap(); });
    Anchors::make(closeImg()).right(box, -10).top(box, 20).size(20, 20);
    ClickRecognizer::attach(closeImg(), [this](ClickRecognizer&) { didTap1(); });
    Anchors::make(tip1Lab()).left(box, 20).top(box, 20);
    Anchors::make(weixinView()).centerX(box).top(tip1Lab(), 20, Anchors::Bottom).size(350, 60);
    Anchors::make(qqView()).centerX(box).top(weixinView(), 20, Anchors::Bottom).size(350, 60);
    Anchors::make(phoneView()).centerX(box).top(qqView(), 20, Anchors::Bottom).size(350, 60);
    Anchors::make(urlView()).centerX(box).top(phoneView(), 20, Anchors::Bottom).size(350, 60);
}

void BusinessCooperationAlertView::setTitlArr(const QList<BusinessCooperationItemModel>& list)
{
    m_titlArr = list;
    fillContactRows(rowsInListOrder(), m_titlArr);
}

QLabel* BusinessCooperationAlertView::tip1Lab()
{
    if (!m_tip1Lab) {
        m_tip1Lab = ViewExt::makeLabel(QStringLiteral("商务合作"), systemFont15(), color333333(), Qt::AlignHCenter, bgView());
        m_tip1Lab->setWordWrap(true);
    }
    return m_tip1Lab;
}

ImageView* BusinessCooperationAlertView::bgImg()
{
    if (!m_bgImg)
        m_bgImg = new ImageView(QStringLiteral("tip_bg"), bgView());
    return m_bgImg;
}

ImageView* BusinessCooperationAlertView::closeImg()
{
    if (!m_closeImg) {
        m_closeImg = new ImageView(QStringLiteral("close"), bgView());
        m_closeImg->setCursor(Qt::PointingHandCursor);
    }
    return m_closeImg;
}

BusinessCooperationItemView* BusinessCooperationAlertView::makeRow(const QString& icon, const QString& title,
                                                                   void (BusinessCooperationAlertView::*action)())
{
    auto* row = new BusinessCooperationItemView(bgView());
    row->iconImg()->setImageName(icon);
    row->tipLab()->setText(title);
    row->tip1Lab()->setText(BusinessCooperationItemView::defaultValue());
    ClickRecognizer::attach(row->copyeImg(), [this, action](ClickRecognizer&) { (this->*action)(); });
    return row;
}

BusinessCooperationItemView* BusinessCooperationAlertView::weixinView()
{
    if (!m_weixinView)
        m_weixinView = makeRow(QStringLiteral("hz_wx"), QStringLiteral("合作微信"), &BusinessCooperationAlertView::didTap);
    return m_weixinView;
}

BusinessCooperationItemView* BusinessCooperationAlertView::phoneView()
{
    if (!m_phoneView)
        m_phoneView = makeRow(QStringLiteral("hz_dh"), QStringLiteral("合作电话"), &BusinessCooperationAlertView::didTap4);
    return m_phoneView;
}

BusinessCooperationItemView* BusinessCooperationAlertView::qqView()
{
    if (!m_qqView)
        m_qqView = makeRow(QStringLiteral("hz_qq"), QStringLiteral("合作QQ"), &BusinessCooperationAlertView::didTap2);
    return m_qqView;
}

BusinessCooperationItemView* BusinessCooperationAlertView::urlView()
{
    if (!m_urlView)
        m_urlView = makeRow(QStringLiteral("hz_wz"), QStringLiteral("网站地址"), &BusinessCooperationAlertView::didTap3);
    return m_urlView;
}

QList<BusinessCooperationItemView*> BusinessCooperationAlertView::rowsInListOrder()
{
    return {weixinView(), qqView(), phoneView(), urlView()};
}

void BusinessCooperationAlertView::didTap()
{
    copyToPasteboard(weixinView()->tip1Lab()->text());
}

void BusinessCooperationAlertView::didTap4()
{
    copyToPasteboard(phoneView()->tip1Lab()->text());
}

void BusinessCooperationAlertView::didTap2()
{
    copyToPasteboard(qqView()->tip1Lab()->text());
}

void BusinessCooperationAlertView::didTap3()
{
    copyToPasteboard(urlView()->tip1Lab()->text());
}

void BusinessCooperationAlertView::copyToPasteboard(const QString& text)
{
    PasteboardCopy::copyToPasteboard(this, text);
}

void BusinessCooperationAlertView::didTap1()
{
    removeFromSuperview();
}
