#pragma once

#include "platform/ui/ViewController.h"

// Shows a bundled HTML document.
class DocumentViewVC : public ViewController {
    Q_OBJECT
public:
    DocumentViewVC(const QString& resource, QWidget* parent = nullptr);
};

// The user agreement.
class WebViewVC : public DocumentViewVC {
    Q_OBJECT
public:
    explicit WebViewVC(QWidget* parent = nullptr);
};
