#pragma once

#include "kit/LoginFieldView.h"

// One-line text input on a white rounded card: a frameless, transparent
// field centred on the card's height. The owner sizes it with its own
// constraints and configures the inner field (placeholder, font, text).
class LoginTextFieldView : public LoginFieldView {
    Q_OBJECT
public:
    explicit LoginTextFieldView(QWidget* parent = nullptr);
};
