/*
 * Lays four contact rows under one another on the card and copies a row's value when its copy icon
 * is clicked. Each getter makes its row on first use through makeRow, which ties the icon to one
 * of the didTap methods. Those read the label at the time of the click, so the copied text is what
 * the row shows then, be it the default or a value written by setTitlArr.
 */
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
    // Stops at the shorter list: with 4 rows and 2 entries, rows 0 and 1 get new text and rows 2
    // and 3 are not touched.
    for (int i = 0; i < rows.size() && i < list.size(); ++i)
        rows[i]->tip1Lab()->setText(list[i].value);
}

BusinessCooperationAlertView::BusinessCooperationAlertView(QWidget* parent)
    : SupportCardView(QStringLiteral("商务合作"), 397, parent)
{
    QWidget* box = bgView();
    // Each row hangs from the bottom of the one above, starting at the title. A row with its gap
    // takes 80, so the four reach 320 below the title.
    Anchors::make(weixinView()).centerX(box).top(tip1Lab(), 20, Anchors::Bottom).size(350, 60);
    Anchors::make(qqView()).centerX(box).top(weixinView(), 20, Anchors::Bottom).size(350, 60);
    Anchors::make(phoneView()).centerX(box).top(qqView(), 20, Anchors::Bottom).size(350, 60);
    Anchors::make(urlView()).centerX(box).top(phoneView(), 20, Anchors::Bottom).size(350, 60);
}

void BusinessCooperationAlertView::setTitlArr(const QList<BusinessCooperationItemModel>& list)
{
    m_titlArr = list;
    // Entries are matched by position alone; their key and title are not looked at.
    fillContactRows(rowsInListOrder(), m_titlArr);
}

BusinessCooperationItemView* BusinessCooperationAlertView::makeRow(
    const QString& icon, const QString& title, void (BusinessCooperationAlertView::*action)())
{
    auto* row = BusinessCooperationItemView::make(icon, title, bgView());
    // The member pointer lets the getters share this code while each row keeps its own copy
    // action.
    ClickRecognizer::attach(row->copyeImg(), [this, action](ClickRecognizer&) { (this->*action)(); });
    return row;
}

BusinessCooperationItemView* BusinessCooperationAlertView::weixinView()
{
    if (!m_weixinView)
        m_weixinView
            = makeRow(QStringLiteral("hz_wx"), QStringLiteral("合作微信"), &BusinessCooperationAlertView::didTap);
    return m_weixinView;
}

BusinessCooperationItemView* BusinessCooperationAlertView::phoneView()
{
    if (!m_phoneView)
        m_phoneView
            = makeRow(QStringLiteral("hz_dh"), QStringLiteral("合作电话"), &BusinessCooperationAlertView::didTap4);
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
        m_urlView
            = makeRow(QStringLiteral("hz_wz"), QStringLiteral("网站地址"), &BusinessCooperationAlertView::didTap3);
    return m_urlView;
}

QList<BusinessCooperationItemView*> BusinessCooperationAlertView::rowsInListOrder()
{
    // Going through the getters makes rows that do not exist yet, so no pointer in the list is an
    // unset field.
    return { weixinView(), qqView(), phoneView(), urlView() };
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
