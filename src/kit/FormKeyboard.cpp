/*
 * Wires a form for the keyboard in two parts: install() ties Enter in the form's line fields to a
 * press of the button, and a one-time event filter sets the first focus. The fields to connect are
 * looked up when install() runs, so it must be called after they have been created.
 */
#include "kit/FormKeyboard.h"

#include "kit/ClickRecognizer.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace {
void press(QWidget* button)
{
    // Enter does nothing while the button is gone, disabled or out of sight.
    if (!button || !button->isEnabled() || !button->isVisible())
        return;
    if (auto* push = qobject_cast<QAbstractButton*>(button))
        push->click();
    else
        ClickRecognizer::performClick(button);
}

// Gives the first empty field the focus the first time the form shows.
class FirstFocus : public QObject {
public:
    explicit FirstFocus(QWidget* form)
        : QObject(form)
    {
        form->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            QPointer<QWidget> form(static_cast<QWidget*>(watched));
            // Waits for the event loop, so a focus set by the code that shows the form comes first
            // and is kept.
            QTimer::singleShot(0, form, [form] {
                if (!form || !form->isVisible())
                    return;
                QWidget* current = form->focusWidget();
                if (current && current->hasFocus())
                    return;
                for (QLineEdit* field : form->findChildren<QLineEdit*>()) {
                    if (field->isVisible() && field->isEnabled() && field->text().isEmpty()) {
                        field->setFocus(Qt::OtherFocusReason);
                        return;
                    }
                }
            });
            // One showing is enough. deleteLater() is used because this object is still running
            // its filter; the timer hangs on the form, not on it.
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }
};
}

namespace FormKeyboard {

void install(QWidget* form, QWidget* submitButton)
{
    if (!form)
        return;
    QPointer<QWidget> button(submitButton);
    for (QLineEdit* field : form->findChildren<QLineEdit*>())
        QObject::connect(field, &QLineEdit::returnPressed, form, [button] { press(button); });
    new FirstFocus(form);
}

}
