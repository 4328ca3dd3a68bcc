/*
 * Gives a card its closing clicks and its keyboard handling. Showing the card takes the focus and
 * remembers the previous holder, and hiding it hands the focus back.
 */
#include "home/HomeCardView.h"

#include "kit/ClickRecognizer.h"
#include "kit/HomeLayerView.h"
#include "kit/ImageView.h"

#include <QApplication>
#include <QKeyEvent>

HomeCardView::HomeCardView(const QString& title, const QString& backgroundImage, QWidget* parent)
    : HomeCardFrame(title, backgroundImage, parent)
{
    ClickRecognizer::attach(sharedView(), [this](ClickRecognizer&) { didTap1(); });
    ClickRecognizer::attach(closeImg(), [this](ClickRecognizer&) { didTap1(); });
    setFocusPolicy(Qt::StrongFocus);
}

void HomeCardView::showEvent(QShowEvent* event)
{
    HomeCardFrame::showEvent(event);
    QWidget* current = QApplication::focusWidget();
    // A widget inside the card is not remembered, because it is hidden together with the card.
    if (current != this && !isAncestorOf(current))
        m_focusBefore = current;
    setFocus(Qt::OtherFocusReason);
}

void HomeCardView::hideEvent(QHideEvent* event)
{
    HomeCardFrame::hideEvent(event);
    // The QPointer is null if that widget was deleted while the card was up.
    if (m_focusBefore && m_focusBefore->isVisible())
        m_focusBefore->setFocus(Qt::OtherFocusReason);
    m_focusBefore = nullptr;
}

void HomeCardView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (QWidget* button = keyButton())
            ClickRecognizer::performClick(button);
        // Enter ends here even without a button, so it never reaches the base class.
        return;
    }
    HomeCardFrame::keyPressEvent(event);
}

void HomeCardView::didTap1()
{
    removeFromSuperview();
}
