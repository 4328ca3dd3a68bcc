#include "screen/LabelText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRect>
#include <QTextLayout>
#include <QTextOption>
#include <cmath>
#include <limits>

namespace {

QTextOption wrapping()
{
    QTextOption option(Qt::AlignHCenter | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

int wholePixels(qreal value)
{
    // Up to whole pixels, not counting the last bits of a rounding error.
    return int(std::ceil(value - 1e-6));
}

}

LabelText::LabelText(const QString& text, const QFont& font)
    : m_text(text)
    , m_font(font)
    , m_layout(std::make_unique<QTextLayout>(text, font))
{
    m_layout->setTextOption(wrapping());
}

LabelText::~LabelText() = default;

LabelText::Laid LabelText::lay(int width) const
{
    // Each layout shapes the text anew: a width measured once is kept.
    if (const auto known = m_laid.constFind(width); known != m_laid.cend())
        return *known;
    const Laid laid = layOut(width);
    m_laid.insert(width, laid);
    return laid;
}

LabelText::Laid LabelText::layOut(int width) const
{
    Laid laid;
    if (m_text.isEmpty())
        return laid;
    m_layout->beginLayout();
    for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, laid.height));
        laid.height += line.height();
        laid.width = qMax(laid.width, line.naturalTextWidth());
        ++laid.lines;
    }
    m_layout->endLayout();
    return laid;
}

QSize LabelText::sizeAt(int width) const
{
    const Laid laid = lay(width);
    return QSize(wholePixels(laid.width), wholePixels(laid.height));
}

int LabelText::naturalWidth() const
{
    return wholePixels(lay(std::numeric_limits<int>::max() / 4).width);
}

int LabelText::widthFor(int lines) const
{
    const int natural = naturalWidth();
    if (natural == 0 || lines <= 1)
        return natural;
    // The narrowest width that still takes at most `lines` lines: the line
    // count only grows as the width shrinks. Lines share out the text's
    // width (less the blanks where they break), so none is much below its
    // share; a search that starts too high ends a little wide.
    int high = natural;
    int low = qMax(1, natural / lines - QFontMetrics(m_font).height());
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (lay(middle).lines <= lines)
            high = middle;
        else
            low = middle + 1;
    }
    // A character wider than the width still takes its line whole.
    return qMax(high, sizeAt(high).width());
}

void LabelText::draw(QPainter& painter, const QRect& rect) const
{
    if (m_text.isEmpty())
        return;
    // Laid out as it was measured, so it breaks where the measure said.
    layOut(rect.width());
    m_layout->draw(&painter, rect.topLeft());
}
