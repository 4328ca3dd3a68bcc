#pragma once

#include "me/BusinessCooperationItemModel.h"
#include "me/SupportCardView.h"

#include <QList>

class BusinessCooperationItemView;
class ImageView;
class QLabel;

// The business-cooperation card: a white 397 x 397 box titled "商务合作" with
// the WeChat, QQ, telephone and web-site rows; a row's copy icon copies its
// value. The owner sets titlArr, which fills the rows by position.
class BusinessCooperationAlertView : public SupportCardView {
    Q_OBJECT
public:
    explicit BusinessCooperationAlertView(QWidget* parent = nullptr);

    QList<BusinessCooperationItemModel> titlArr() const { return m_titlArr; }
    void setTitlArr(const QList<BusinessCooperationItemModel>& list);

    QLabel* tip1Lab() const { return cardTitle(); }
    BusinessCooperationItemView* weixinView();
    BusinessCooperationItemView* phoneView();
    BusinessCooperationItemView* qqView();
    BusinessCooperationItemView* urlView();
    // The rows in the order the entries fill them: WeChat, QQ, telephone, web site.
    QList<BusinessCooperationItemView*> rowsInListOrder();

    void didTap(); // copies the WeChat value
    void didTap4(); // copies the telephone value
    void didTap2(); // copies the QQ value
    void didTap3(); // copies the web-site value
    void copyToPasteboard(const QString& text);

private:
    BusinessCooperationItemView* makeRow(
        const QString& icon, const QString& title, void (BusinessCooperationAlertView::*action)());

    QList<BusinessCooperationItemModel> m_titlArr;
    BusinessCooperationItemView* m_weixinView = nullptr;
    BusinessCooperationItemView* m_phoneView = nullptr;
    BusinessCooperationItemView* m_qqView = nullptr;
    BusinessCooperationItemView* m_urlView = nullptr;
};

// Writes the entries' values into the rows by position; rows without an
// entry keep their text, entries beyond the rows are ignored.
void fillContactRows(const QList<BusinessCooperationItemView*>& rows, const QList<BusinessCooperationItemModel>& list);
