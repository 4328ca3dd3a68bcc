/*
 * Sets up a centred label without text interaction, whose padding is applied as Qt contents
 * margins, so the size hint includes it.
 */
#include "kit/CustomTextFieldCell.h"

CustomTextFieldCell::CustomTextFieldCell(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    setTextInteractionFlags(Qt::NoTextInteraction);
    setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    setPaddingSize(m_padding);
}

void CustomTextFieldCell::setPaddingSize(const QSize& padding)
{
    m_padding = padding;
    setContentsMargins(padding.width(), padding.height(), padding.width(), padding.height());
}
