#pragma once

#include "screen/LabelLayout.h"
#include "screen/MouseEventProtocol.h"
#include "screen/SnipGeometry.h"
#include "screen/SnipServices.h"
#include "screen/SnipTool.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <optional>

class Defaults;
class ImageView;
class QLabel;
class QPushButton;
class QScreen;
class SnipDrawView;
class SnipSession;
class SnipView;
class SnipWindow;

// Drives one screen's panel during a capture: the frozen picture, the
// highlight of the window under the pointer, the selection, the toolbar and
// what its buttons do. In the remembered-region mode it shows the stored
// region with a cancel button instead, and translates it a moment later.
class SnipWindowController : public QObject, public MouseEventProtocol {
    Q_OBJECT
public:
    SnipWindowController(
        SnipSession* session, const SnipServices& services, SnipWindow* window, const SnipGeometry& geometry);
    ~SnipWindowController() override;

    SnipWindow* window() const { return m_window; }
    SnipView* snipView = nullptr;
    SnipDrawView* snipDrawView = nullptr;
    ImageView* translatImgV = nullptr;
    QLabel* tipLab();
    // The note that says how to select, shown before a drag while no window
    // is highlighted.
    QLabel* hintLab();
    static QString hintText();
    void updateHint();
    QPushButton* cancelButton = nullptr;
    qreal screenScale = 1;
    QImage originImage;
    // The dimmed picture, made on first use (the panel paints the dimming
    // over originImage itself).
    QImage darkImage();
    static constexpr qreal kDimming = 0.41;
    std::optional<QRectF> captureWindowRect;
    QRectF lastRect { 0, 0, 0, 0 };
    std::optional<QPointF> startPoint;
    std::optional<QPointF> endPoint;
    QRectF saveRect { 0, 0, 0, 0 };
    int screen_index = 0;

    // The panel's frame in the global space.
    QRectF panelFrame() const;

    bool setupScreen(QScreen* screen);
    bool takeScreenshot(QScreen* screen);
    void updateHighlight();
    void showSelection(const std::optional<QImage>& image);
    void onNotifyMouseChange();
    void finishSelection(SnipTool tool);
    void translateRegion();

    void onMouseDown(const SnipMouseEvent& event) override;
    void onMouseDragged(const SnipMouseEvent& event) override;
    void onMouseUp(const SnipMouseEvent& event) override;
    void onMouseMoved(const SnipMouseEvent& event) override;

    void toolClick(int code);
    // Keyboard input goes to this panel while it is open.
    void takeKeyboard(int attempts = 10);
    void orderOut();
    // Hands the panel back to its session for the next capture: the views
    // this controller put on it are hidden (and deleted with the
    // controller), its picture dropped, and nothing of this controller
    // reaches it any more.
    void releaseWindow();
    // Hears no more of the other panels' notices (the session does this as
    // it closes the panels; the controller itself when deleted).
    void stopObserving();

    // The five stored region keys, when "screen_x" and the others hold numbers.
    static std::optional<SnipRegion> storedRegion(const Defaults& defaults);
    static void storeRegion(Defaults& defaults, const SnipRegion& region);

    // The selection in window coordinates (y up) and its widget rectangle.
    QRectF selectionInWindow() const;

    // The labels the last translation laid over its picture, one per line,
    // in the selection view's coordinates (none before its picture shows).
    const QList<LabelLayout::Placed>& pictureLabels() const { return m_pictureLabels; }

private:
    bool remembered() const;
    // No press or drag yet in this snip.
    bool beforeDrag() const;
    // A highlight (global space) that picks out a window, not the whole
    // panel or nothing.
    bool highlightsWindow(const QRectF& rect) const;
    void applySelection(const std::optional<QImage>& image, const QRectF& rect);
    // A bar's frame in window coordinates as the panel's widget rectangle.
    QRect barInWidget(const QRectF& window) const;
    void placeToolbar();
    void placeCancelButton();
    void showTip(const QString& text);
    // Puts the status line where SnipTipPlacement has it for the selection
    // as it is now (while the line shows).
    void placeTip();
    void startTranslation(bool endOnMessage);
    void adoptToolbar();
    // The selection's part of the frozen screen picture, at its pixels.
    QImage selectionPicture() const;

    QImage m_darkImage;
    QPointer<SnipSession> m_session;
    SnipServices m_services;
    bool m_observing = false;
    QPointer<SnipWindow> m_window;
    // What this controller put on the panel, deleted with it.
    QList<QPointer<QWidget>> m_ownViews;
    SnipGeometry m_geometry;
    QPointer<QLabel> m_tipLab;
    QList<LabelLayout::Placed> m_pictureLabels;
    QPointer<QLabel> m_hintLab;
    bool m_toolbarPlaced = false;
    int m_runToken = 0;
};
