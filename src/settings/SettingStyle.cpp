/*
 * Makes the labels of the settings pages and reads or changes their text colour through the
 * label's palette.
 */
#include "settings/SettingStyle.h"

#include "kit/Palette.h"
#include "kit/ViewExtensions.h"

#include <QLabel>

namespace SettingStyle {

QColor accent(double alpha)
{
    return rgbColor(15, 227, 189, alpha);
}

QLabel* label(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    return ViewExt::makeLabel(text, font, color, Qt::AlignLeft, parent);
}

QLabel* wrappingLabel(const QFont& font, const QColor& color, QWidget* parent)
{
    QLabel* l = ViewExt::makeLabel(QString(), font, color, Qt::AlignLeft, parent);
    // Text that looks like markup is shown as typed, not rendered.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    // Short text starts at the top of a tall label instead of being centred vertically.
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

QFont headingFont(int pixelSize)
{
    return systemFont(pixelSize, QFont::Black);
}

void setTextColor(QLabel* label, const QColor& color)
{
    // Works on a copy of the label's palette, so its other colours are kept.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    label->setPalette(palette);
}

QColor textColor(const QLabel* label)
{
    // Reads one of the two roles setTextColor writes, so a colour set there comes back here.
    return label->palette().color(QPalette::WindowText);
}
}
