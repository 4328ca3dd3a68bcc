#pragma once

#include <QList>
#include <QPushButton>
#include <QWidget>
#include <functional>

// The snip's toolbar: "翻译", "保存区域" and "取消" along its bottom on a
// rounded, faintly white ground. A press reports its code (SnipTool). Presses on the ground between the buttons are
// swallowed.
class ToolContainer : public QWidget {
    Q_OBJECT
public:
    explicit ToolContainer(QWidget* parent = nullptr);

    std::function<void(int)> toolClick;
    QPushButton* sureButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QPushButton* translateButton = nullptr;
    QList<QPushButton*> buttons;

    void click(); // save
    void click1(); // cancel
    void click2(); // translate

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};
