/*
 * Lays three buttons over a translucent ground and turns each press into one integer code. A
 * button's clicked signal runs its slot, which passes the matching SnipTool code to the toolClick
 * callback. Until the owner sets toolClick, presses do nothing.
 */
#include "screen/ToolContainer.h"

#include "screen/SnipGeometry.h"
#include "screen/SnipTool.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

ToolContainer::ToolContainer(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    translateButton = new QPushButton(QStringLiteral("翻译"), this);
    sureButton = new QPushButton(QStringLiteral("保存区域"), this);
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    connect(translateButton, &QPushButton::clicked, this, &ToolContainer::click2);
    connect(sureButton, &QPushButton::clicked, this, &ToolContainer::click);
    connect(cancelButton, &QPushButton::clicked, this, &ToolContainer::click1);
    // List order is screen order: resizeEvent gives toolButtonFrame the index here, so 0 is
    // translate, 1 save and 2 cancel.
    buttons = { translateButton, sureButton, cancelButton };
    // Clicking a button leaves the keyboard focus where it was.
    for (QPushButton* b : buttons)
        b->setFocusPolicy(Qt::NoFocus);
}

void ToolContainer::click()
{
    if (toolClick)
        toolClick(toolCode(SnipTool::save));
}

void ToolContainer::click1()
{
    if (toolClick)
        toolClick(toolCode(SnipTool::cancel));
}

void ToolContainer::click2()
{
    if (toolClick)
        toolClick(toolCode(SnipTool::translate));
}

void ToolContainer::resizeEvent(QResizeEvent*)
{
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setGeometry(SnipGeometry::toolButtonFrame(i, size()).toRect());
}

void ToolContainer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 3, 3);
    // fillRect knows nothing of round corners; the clip cuts them. Alpha 77 of 255 is about 30 %
    // white.
    painter.setClipPath(path);
    painter.fillRect(rect(), QColor(255, 255, 255, 77));
}

// Accepting the event stops Qt from passing it on to the parent widget; the other three mouse
// handlers do the same.
void ToolContainer::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void ToolContainer::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void ToolContainer::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

void ToolContainer::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}
