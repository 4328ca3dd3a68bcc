#pragma once

#include "platform/ViewController.h"

// The account sign-in screen.
class LoginVC : public ViewController {
    Q_OBJECT
public:
    explicit LoginVC(QWidget* parent = nullptr);
};
