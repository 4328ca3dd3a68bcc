#pragma once

#include "kit/OverlayView.h"

class PaintedLayerView;
class QLabel;
class QFont;

// Base of the programme's cards laid over the home window: the first child
// is a dimmed backdrop over the whole card (black at 20 %, corner radius
// 10) that closes the card when clicked; clicks on the card's body go
// nowhere. Closing only takes the card off its host: its contents stay
// for the next showing.
class InviteCardView : public OverlayView {
    Q_OBJECT
public:
    PaintedLayerView* sharedView() const { return m_sharedView; }

    // Closes the card (the backdrop and the close icons).
    void didTap1();

protected:
    explicit InviteCardView(QWidget* parent = nullptr);

    // A plain read-only label: clear background, no border, unlimited
    // lines, centred text unless told otherwise.
    static QLabel* label(const QString& text, const QFont& font, const QColor& color, QWidget* parent,
        Qt::Alignment alignment = Qt::AlignHCenter);
    // Makes a view close the card when clicked.
    void closesOnClick(QWidget* view);
    // A close cross over coloured artwork sits on a white disc, so it is as
    // plain as on the white cards.
    static void putOnDisc(QWidget* closeIcon);

private:
    PaintedLayerView* m_sharedView;
};
