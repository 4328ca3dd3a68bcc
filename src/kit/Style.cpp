/*
 * Builds labels that share one set of properties. The pixel-size form and wrappingLabel() both go
 * through the font form of label(), which sets the colour through setTextColor().
 */
#include "kit/Style.h"

#include "kit/Palette.h"

#include <QLabel>

namespace Style {

QLabel* label(const QString& text, const QFont& font, const QColor& color, QWidget* parent, Qt::Alignment alignment)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    setTextColor(label, color);
    label->setAutoFillBackground(false);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setFrameShape(QFrame::NoFrame);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setAlignment(alignment);
    return label;
}

QLabel* label(const QString& text, int pixelSize, const QColor& color, QWidget* parent, Qt::Alignment alignment)
{
    return label(text, systemFont(pixelSize), color, parent, alignment);
}

QLabel* wrappingLabel(const QFont& font, const QColor& color, QWidget* parent)
{
    QLabel* l = label(QString(), font, color, parent, Qt::AlignLeft | Qt::AlignTop);
    // Without this QLabel would guess from the text whether it is rich text.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

void setTextColor(QLabel* label, const QColor& color)
{
    // A changed copy of the label's own palette is set back, so its other colour roles stay.
    // textColor() can read WindowText alone because both roles get the same colour.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    label->setPalette(palette);
}

QColor textColor(const QLabel* label)
{
    return label->palette().color(QPalette::WindowText);
}

}
