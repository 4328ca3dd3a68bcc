/*
 * Turns a host's begin and end calls into the load and appearance hooks that subclasses override,
 * loading once before the first appearance.
 */
#include "platform/ui/ViewController.h"

#include "platform/ui/WindowHost.h"

ViewController::ViewController(QWidget* parent)
    : QWidget(parent)
{
    resize(m_preferredSize);
}

void ViewController::setPreferredContentSize(const QSize& size)
{
    m_preferredSize = size;
    resize(size);
}

void ViewController::loadViewIfNeeded()
{
    if (m_loaded)
        return;
    // Set before the hook, so a nested call from viewDidLoad() returns instead of recursing.
    m_loaded = true;
    viewDidLoad();
}

void ViewController::beginAppearance()
{
    loadViewIfNeeded();
    viewWillAppear();
}

void ViewController::endAppearance()
{
    viewDidAppear();
}

void ViewController::beginDisappearance()
{
    viewWillDisappear();
}

WindowHost* ViewController::windowHost() const
{
    return qobject_cast<WindowHost*>(window());
}
