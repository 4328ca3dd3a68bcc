#pragma once

#include "platform/ui/ViewController.h"

// Stands in for a page or tool window whose own screen is not built yet:
// a plain white screen showing the tool's name.
class HomePlaceholderPage : public ViewController {
    Q_OBJECT
public:
    explicit HomePlaceholderPage(const QString& title, QWidget* parent = nullptr);
    QString title() const { return m_title; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
};
