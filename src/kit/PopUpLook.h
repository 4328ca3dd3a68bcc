#pragma once

#include <QColor>
#include <QFont>
#include <QMargins>
#include <optional>

// How a pop-up looks: its title's font and colours, the bezel behind it
// (fill, frame, corner radius) and where the title sits. A look whose
// title is drawn by the toolkit's style shows the title at the left inset,
// with the list in the list colours; otherwise the pop-up paints its title
// centred in the title area (a longer one is cut short with an ellipsis).
struct PopUpLook {
    // None: the font the pop-up inherits.
    std::optional<QFont> font;
    // Without a font: the inherited font at this pixel size (0: as it is).
    int pixelSize = 0;
    QColor text = Qt::black;
    // The title's opacity while the pop-up is disabled.
    qreal disabledTextAlpha = 1.0;
    QColor fill = Qt::transparent;
    QColor frame = Qt::transparent;
    qreal radius = 0;
    // The title area: the pop-up's rectangle less these.
    QMargins titleInsets;
    // A see-through pop-up over its parent's background.
    bool translucent = false;
    // As wide as its titles ask for (else as the toolkit sizes it).
    bool fitsTitles = true;
    bool drawnByStyle = false;
    QColor listFill = Qt::white;
    QColor listText = Qt::black;
};
