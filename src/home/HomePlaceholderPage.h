#pragma once

#include "app/ScreenTable.h"
#include "platform/ui/ViewController.h"

// Stands in for a page or tool window whose own screen is not built yet:
// a plain white screen showing the tool's name.
class HomePlaceholderPage : public ViewController {
    Q_OBJECT
public:
    explicit HomePlaceholderPage(const QString& title, QWidget* parent = nullptr);
    QString title() const { return m_title; }

    // The screen of a screen-table entry, or this placeholder titled with
    // the tool's name when the entry is empty or makes nothing.
    static ViewController* make(const ScreenTable::ScreenFactory& factory, const QString& title);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
};
