#pragma once

#include "kit/LoginFieldView.h"

// The masked twin of LoginTextFieldView, for passwords: a white field that
// overlaps the card by a pixel on each side.
class LoginSecureFieldView : public LoginFieldView {
    Q_OBJECT
public:
    explicit LoginSecureFieldView(QWidget* parent = nullptr);
};
