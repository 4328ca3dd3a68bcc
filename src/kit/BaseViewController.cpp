#include "kit/BaseViewController.h"

#include "kit/ContactTipView.h"

BaseViewController::BaseViewController(QWidget* parent)
    : ViewController(parent)
{
    setPreferredContentSize(QSize(900, 600));
}

BaseViewController::~BaseViewController()
{
    // The card belongs to this controller even while it is attached to
    // another view, or to none.
    if (m_wexinView && !isAncestorOf(m_wexinView))
        delete m_wexinView.data();
}

ContactTipView* BaseViewController::wexinView()
{
    if (!m_wexinView)
        m_wexinView = new ContactTipView();
    return m_wexinView;
}
