#pragma once

#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <optional>

class SnipDrawView;
class ToolContainer;

// The panel's content: holds the screen picture whose part under the
// selection shows undimmed, the selection in window coordinates, and the
// toolbar. It draws nothing itself and leaves the mouse to the panel.
class SnipView : public QWidget {
    Q_OBJECT
public:
    explicit SnipView(QWidget* parent = nullptr);

    QPointer<SnipDrawView> snipDrawView; // stays empty: the controller keeps the selection view
    QPointer<ToolContainer> toolContainer;
    QImage image;
    std::optional<QRectF> drawingRect;

    // Creates the toolbar once (unplaced, zero size) and shows it.
    void showToolContainer();
};
