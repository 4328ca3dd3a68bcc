/*
 * Builds a dark rounded box with a spinner above a text, centred on a lightly dimmed area;
 * showOver sets the text and attaches the overlay before starting the spinner, and dismiss undoes
 * this in reverse.
 */
#include "document/UploadOverlay.h"

#include "document/DocStyle.h"
#include "kit/PaintedLayerView.h"
#include "kit/ProgressIndicatorLayer.h"
#include "platform/ui/Anchors.h"

#include <QLabel>
#include <QPainter>

// m_box must stay declared before the label and the spinner, since members are initialised in
// declaration order and both take it as parent.
UploadOverlay::UploadOverlay(QWidget* parent)
    : OverlayView(parent)
    , m_box(new PaintedLayerView(this))
    , m_tipLab(DocStyle::label(QStringLiteral("加载中。。。"), 14, Qt::white, m_box, Qt::AlignCenter))
    , m_progressLab(new ProgressIndicatorLayer(Qt::white, 40, m_box))
{
    auto* box = static_cast<PaintedLayerView*>(m_box);
    box->setBackgroundColor(QColor(0, 0, 0, 170));
    box->setCornerRadius(10);
    Anchors::make(m_box).center(this).size(140, 110);
    Anchors::make(m_progressLab).centerX(m_box).top(m_box, 18).size(40, 40);
    Anchors::make(m_tipLab).centerX(m_box).top(m_progressLab, 12, Anchors::Bottom);
}

void UploadOverlay::showOver(QWidget* host, const QString& text)
{
    m_tipLab->setText(text);
    attachTo(host);
    m_progressLab->start();
}

void UploadOverlay::dismiss()
{
    m_progressLab->stop();
    removeFromSuperview();
}

void UploadOverlay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 30));
}
