#pragma once

#include "platform/ViewController.h"

// The home screen.
class HomeVC : public ViewController {
    Q_OBJECT
public:
    explicit HomeVC(QWidget* parent = nullptr);
};
