#pragma once

#include "platform/ui/ViewController.h"

#include <QPointer>

class ContactTipView;

// Base of the screen controllers: a 900 x 600 root view, the paging state of
// list screens and the customer-service contact card.
class BaseViewController : public ViewController {
    Q_OBJECT
public:
    explicit BaseViewController(QWidget* parent = nullptr);
    ~BaseViewController() override;

    // Paging: the page asked for next ("pageIndex"), the total pages
    // ("totalPages" of a reply) and the entries a page ("pageSize").
    int page = 1;
    int pageAll = 1;
    int pageSize = 100;
    bool isMore = false;

    // The contact card, created on first read and kept as long as the
    // controller. A screen shows it by attaching it over its own view.
    ContactTipView* wexinView();

private:
    QPointer<ContactTipView> m_wexinView;
};
