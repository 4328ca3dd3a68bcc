#pragma once

class QWidget;

// Keyboard use of a form: when the form is first shown the first empty
// one-line field in it takes the focus, and Enter in any of its one-line
// fields presses the form's main button (a push button is clicked, any
// other view used as a button runs its click recognisers).
namespace FormKeyboard {
void install(QWidget* form, QWidget* submitButton);
}
