#include "live/LiveWindowPlacement.h"

#include "platform/ui/ViewController.h"

#include <QScreen>
#include <algorithm>

namespace {
constexpr qint64 kMaxSubtitleLines = 3;
}

LiveWindowPlacement::LiveWindowPlacement(ViewController* content)
    : m_content(content)
{
}

void LiveWindowPlacement::setLevel(int level)
{
    m_level = level;
    QWidget* top = m_content->window();
    if (!top || top == m_content)
        return;
    const bool visible = top->isVisible();
    m_changingLevel = true;
    top->setWindowFlag(Qt::WindowStaysOnTopHint, level != normalLevel);
    if (visible)
        top->show();
    m_changingLevel = false;
}

int LiveWindowPlacement::heightForLines(qint64 lines)
{
    // 100 points of rows per subtitle line, below the bar and above the
    // version label: one line gives the window's first 200 points.
    return 100 * (int(std::clamp<qint64>(lines, 1, kMaxSubtitleLines)) + 1);
}

void LiveWindowPlacement::fitToLines(qint64 lines)
{
    const int height = heightForLines(lines);
    m_content->setPreferredContentSize(QSize(m_content->preferredContentSize().width(), height));
    QWidget* top = m_content->window();
    if (!top || top == m_content || top->height() == height)
        return;
    // The window grows or shrinks upwards: its bottom edge stays put.
    const int rise = height - top->height();
    if (top->minimumHeight() == top->maximumHeight())
        top->setFixedHeight(height);
    else
        top->resize(top->width(), height);
    if (top->isVisible()) {
        QPoint position = top->pos() - QPoint(0, rise);
        if (const QScreen* screen = top->screen())
            position.setY(std::max(position.y(), screen->availableGeometry().top()));
        top->move(position);
    }
}
