/*
 * Builds a transcript row's label stack and keeps it in step with its model. The constructor puts
 * one or two labels into a vertical layout. setModel stores the line, writes the texts and then
 * calls modelDidChange, where a subclass can restyle them. The row's height is asked of the
 * layout, so it follows the text, the font and the width.
 */
#include "live/rows/TranscriptCell.h"

#include "kit/Palette.h"
#include "kit/Style.h"

#include <QMouseEvent>
#include <QVBoxLayout>

TranscriptCell::TranscriptCell(bool twoLabels, int bottomMargin, const QColor& textColor, QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, bottomMargin);
    m_layout->setSpacing(5);
    m_sourceLab = makeLabel(textColor);
    m_layout->addWidget(m_sourceLab);
    // Without a second label m_targetLab stays null, which is why setModel and setTextPixelSize
    // test it.
    if (twoLabels) {
        m_targetLab = makeLabel(textColor);
        m_layout->addWidget(m_targetLab);
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QLabel* TranscriptCell::makeLabel(const QColor& color)
{
    auto* label = new QLabel(this);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFont(systemFont14());
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAutoFillBackground(false);
    Style::setTextColor(label, color);
    QSizePolicy policy = label->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    // Ignored keeps a long text's width hint from widening the row; the label wraps to the width
    // it is given.
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    label->setSizePolicy(policy);
    return label;
}

QColor TranscriptCell::textColor(const QLabel* label)
{
    return label->palette().color(label->foregroundRole());
}

void TranscriptCell::setModel(const PXTranslationHistoryDetailsModel& model)
{
    m_model = model;
    m_sourceLab->setText(model.sourceText);
    if (m_targetLab)
        m_targetLab->setText(model.untranslated() ? untranslatedMark() : model.resultText);
    // Called last, so an override sees the new model and the new texts.
    modelDidChange();
}

void TranscriptCell::setTextPixelSize(int pixelSize)
{
    const QFont font = systemFont(pixelSize);
    m_sourceLab->setFont(font);
    if (m_targetLab)
        m_targetLab->setFont(font);
}

int TranscriptCell::heightForWidth(int width) const
{
    return m_layout->totalHeightForWidth(width);
}

QSize TranscriptCell::sizeHint() const
{
    // Wrapped text has no height without a width, so 400 stands in until the row has one.
    const int w = width() > 0 ? width() : 400;
    return QSize(w, heightForWidth(w));
}

void TranscriptCell::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void TranscriptCell::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void TranscriptCell::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}
