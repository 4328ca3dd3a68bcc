#pragma once

#include "platform/ui/ViewController.h"

// Shows a bundled HTML document, its text inset from the window's edges;
// Esc closes the window.
class DocumentViewVC : public ViewController {
    Q_OBJECT
public:
    DocumentViewVC(const QString& resource, QWidget* parent = nullptr);
    static constexpr int kTextMargin = 20;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The user agreement.
class WebViewVC : public DocumentViewVC {
    Q_OBJECT
public:
    explicit WebViewVC(QWidget* parent = nullptr);
};
