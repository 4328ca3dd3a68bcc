#pragma once

#include <QSize>
#include <QWidget>

class WindowHost;

// A screen: a widget with the load and appear hooks. The host calls
// viewDidLoad once before the first appearance, then viewWillAppear and
// viewDidAppear each time the controller is put on screen, and
// viewWillDisappear when it is replaced.
class ViewController : public QWidget {
    Q_OBJECT
public:
    explicit ViewController(QWidget* parent = nullptr);

    // Size the view asks for when it becomes a window's content.
    QSize preferredContentSize() const { return m_preferredSize; }
    void setPreferredContentSize(const QSize& size);

    void loadViewIfNeeded();
    bool isViewLoaded() const { return m_loaded; }

    // Calls the appear hooks (loading first when needed); used by hosts and
    // by containers that swap child controllers.
    void beginAppearance();
    void endAppearance();
    void beginDisappearance();

    WindowHost* windowHost() const;

protected:
    virtual void viewDidLoad() { }
    virtual void viewWillAppear() { }
    virtual void viewDidAppear() { }
    virtual void viewWillDisappear() { }

private:
    QSize m_preferredSize { 900, 600 };
    bool m_loaded = false;
};
