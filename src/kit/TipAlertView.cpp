/*
 * Finds or makes the presenter of a window and shows its cards. of() looks among the window's
 * direct children by object name; the show methods resolve a host, fetch the card, attach it and
 * then fill in its texts. The button on each card leads to sureTip() or sureTip1(), which take the
 * card off but keep it for the next show.
 */
#include "kit/TipAlertView.h"

#include "kit/ClickRecognizer.h"
#include "kit/CustomButton.h"
#include "kit/CustomSuccessTipView.h"
#include "kit/HomeTipNoView.h"

#include <QWidget>

namespace {
const char* const kPresenterName = "px_tip_alert_view";
}

TipAlertView& TipAlertView::of(QWidget& view)
{
    QWidget* window = view.window();
    // Direct children only: a dialog below this window can have a presenter of its own, which must
    // not be found here.
    auto* presenter = window->findChild<TipAlertView*>(QLatin1String(kPresenterName), Qt::FindDirectChildrenOnly);
    // The window becomes the QObject parent and deletes the presenter.
    return presenter ? *presenter : *new TipAlertView(window);
}

TipAlertView::TipAlertView(QWidget* window)
    : QObject(window)
{
    setObjectName(QLatin1String(kPresenterName));
}

// The QPointers are null for cards already destroyed with their host, so none is deleted twice.
TipAlertView::~TipAlertView()
{
    // Cards taken off their host are kept here until the window goes.
    delete m_tipView.data();
    delete m_successView.data();
}

HomeTipNoView* TipAlertView::tipView()
{
    // A card destroyed with its host is made again.
    if (!m_tipView) {
        m_tipView = new HomeTipNoView();
        // Attached once per card made, so repeated shows do not add handlers.
        ClickRecognizer::attach(m_tipView->sureBtn(), [this](ClickRecognizer&) { sureTip(); });
    }
    return m_tipView;
}

CustomSuccessTipView* TipAlertView::suceessView()
{
    if (!m_successView) {
        m_successView = new CustomSuccessTipView();
        ClickRecognizer::attach(m_successView->sureBtn(), [this](ClickRecognizer&) { sureTip1(); });
    }
    return m_successView;
}

QWidget* TipAlertView::hostFor(QWidget* view)
{
    if (!view)
        return nullptr;
    return view->parentWidget() ? view->parentWidget() : view;
}

void TipAlertView::showMessage(QWidget* view, const QString& message, const QString& buttonTitle)
{
    QWidget* host = hostFor(view);
    if (!host)
        return;
    HomeTipNoView* card = tipView();
    card->attachTo(host);
    card->setMessage(message);
    card->sureBtn()->titleLab()->setText(buttonTitle);
}

void TipAlertView::showMessage(const QString& message, QWidget* view, const QString& buttonTitle)
{
    showMessage(view, message, buttonTitle);
}

void TipAlertView::showSuccess(QWidget* view, const QString& message, const QString& buttonTitle)
{
    QWidget* host = hostFor(view);
    if (!host)
        return;
    CustomSuccessTipView* card = suceessView();
    card->attachTo(host);
    card->setMessage(message);
    card->sureBtn()->titleLab()->setText(buttonTitle);
}

void TipAlertView::showSuccess(const QString& message, QWidget* view, const QString& buttonTitle)
{
    showSuccess(view, message, buttonTitle);
}

void TipAlertView::sureTip()
{
    if (m_tipView)
        m_tipView->removeFromSuperview();
}

void TipAlertView::sureTip1()
{
    if (m_successView)
        m_successView->removeFromSuperview();
}
