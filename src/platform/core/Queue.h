#pragma once

#include <QObject>
#include <functional>

// Main-queue and global-queue helpers over the Qt event loop and thread pool.
namespace Queue {
// Runs fn on the GUI thread, after the current event; with a context it is
// dropped when the context is gone first.
void main(std::function<void()> fn, QObject* context = nullptr);
// Runs fn on the GUI thread after ms milliseconds, unless the context is gone.
void after(int ms, QObject* context, std::function<void()> fn);
// Runs fn on a pool thread.
void global(std::function<void()> fn);
bool isMainThread();
}
