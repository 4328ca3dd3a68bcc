/*
 * Measures, paints and archives a label's text, held either as plain text or as HTML. Setters that
 * can affect the size drop a cached rectangle through invalidateIntrinsicContentSize(), and
 * drawingRect() measures again when sizeHint() or a paint next asks for it. Plain text is measured
 * and drawn with the same drawingFlags(), HTML through a temporary QTextDocument in both places.
 * encode() and decode() share one set of map keys, so a key renamed in one must be renamed in the
 * other.
 */
#include "kit/standalone/JHLabel.h"

#include <QAbstractTextDocumentLayout>
#include <QDataStream>
#include <QIODevice>
#include <QPainter>
#include <QPalette>
#include <QTextDocument>
#include <QVariantMap>
#include <cmath>

JHLabel::JHLabel(QWidget* parent)
    : QWidget(parent)
{
    // Passing no value takes each setter's fallback, so construction and later resets share the
    // same defaults.
    setFont(std::nullopt);
    setTextColor(std::nullopt);
    setBackgroundColor(std::nullopt);
}

QFont JHLabel::defaultFont()
{
    // A throwaway widget supplies the font Qt gives plain widgets; like any QWidget, it needs an
    // existing QApplication.
    QFont font = QWidget().font();
    font.setPixelSize(12);
    return font;
}

QColor JHLabel::defaultTextColor()
{
    return Qt::black;
}

QColor JHLabel::defaultBackgroundColor()
{
    return QPalette().color(QPalette::Window);
}

void JHLabel::setText(const std::optional<QString>& text)
{
    m_text = text;
    m_attributed.reset();
    invalidateIntrinsicContentSize();
}

void JHLabel::setAttributedText(const std::optional<QString>& html)
{
    m_attributed = html;
    m_text.reset();
    invalidateIntrinsicContentSize();
}

void JHLabel::setFont(const std::optional<QFont>& font)
{
    m_font = font.value_or(defaultFont());
    invalidateIntrinsicContentSize();
}

void JHLabel::setTextColor(const std::optional<QColor>& color)
{
    m_textColor = color.value_or(defaultTextColor());
    // A colour does not change the measured size, so a repaint is enough and the cached rectangle
    // stays.
    update();
}

void JHLabel::setBackgroundColor(const std::optional<QColor>& color)
{
    m_background = color.value_or(defaultBackgroundColor());
    update();
}

void JHLabel::setTextAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    invalidateIntrinsicContentSize();
}

void JHLabel::setLineBreakMode(int mode)
{
    m_lineBreakMode = mode;
    invalidateIntrinsicContentSize();
}

void JHLabel::invalidateIntrinsicContentSize()
{
    // Cleared before the layout is told, so that the next sizeHint() measures anew instead of
    // returning the old size.
    m_drawingRect = QRect();
    updateGeometry();
    update();
}

int JHLabel::drawingFlags() const
{
    // The vertical part of the alignment is masked out: text starts at the top. Only 0 lines means
    // wrapping; 1 and 3 alike give a single line.
    int flags = int(m_alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
    if (numberOfLines == 0)
        flags |= Qt::TextWordWrap;
    else
        flags |= Qt::TextSingleLine;
    return flags;
}

QRect JHLabel::drawingRect() const
{
    // An empty rectangle stands for "not measured", so a label without text goes through the
    // measuring on each call.
    if (!m_drawingRect.isEmpty())
        return m_drawingRect;
    const qreal width = preferredMaxLayoutWidth > 0 ? preferredMaxLayoutWidth : 1e6;
    QRectF measured;
    if (m_text) {
        measured = QFontMetricsF(m_font).boundingRect(QRectF(0, 0, width, 1e6), drawingFlags(), *m_text);
        // Alignment shifts the measured box: 50 px of right-aligned text in a width of 200 starts
        // at x 150. Only the size is wanted, so the box goes back to the origin.
        measured.moveTopLeft(QPointF(0, 0));
    } else if (m_attributed) {
        QTextDocument doc;
        doc.setDefaultFont(m_font);
        doc.setHtml(*m_attributed);
        doc.setDocumentMargin(0);
        if (numberOfLines == 0 && preferredMaxLayoutWidth > 0)
            doc.setTextWidth(preferredMaxLayoutWidth);
        measured = QRectF(QPointF(0, 0), doc.size());
    }
    if (measured.isEmpty())
        return QRect();
    // Rounded up, so 50.2 becomes 51; dropping the fraction could cut the last pixels.
    m_drawingRect = QRect(0, 0, int(std::ceil(measured.width())), int(std::ceil(measured.height())));
    return m_drawingRect;
}

QSize JHLabel::sizeHint() const
{
    return drawingRect().size();
}

void JHLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    // Uses the widget's real size instead of the measured one, so centred or right-aligned text
    // follows the width the layout gave.
    const QRect target(drawingRect().topLeft(), size());
    if (m_text) {
        painter.setFont(m_font);
        painter.setPen(m_textColor);
        QString text = *m_text;
        // Modes 3 to 5 shorten a single line to the widget's width with an ellipsis; modes 0 to 2
        // leave the text whole. A value above 5 is cut at the right, like TruncatingTail.
        if (numberOfLines != 0 && m_lineBreakMode >= TruncatingHead) {
            const Qt::TextElideMode mode = m_lineBreakMode == TruncatingHead ? Qt::ElideLeft
                : m_lineBreakMode == TruncatingMiddle                        ? Qt::ElideMiddle
                                                                             : Qt::ElideRight;
            text = QFontMetrics(m_font).elidedText(text, mode, width());
        }
        painter.drawText(target, drawingFlags(), text);
    } else if (m_attributed) {
        QTextDocument doc;
        doc.setDefaultFont(m_font);
        doc.setHtml(*m_attributed);
        doc.setDocumentMargin(0);
        doc.setTextWidth(width());
        painter.translate(target.topLeft());
        doc.drawContents(&painter);
    }
}

QByteArray JHLabel::encode() const
{
    QVariantMap map;
    if (m_text)
        map.insert(QStringLiteral("text"), *m_text);
    else if (m_attributed)
        map.insert(QStringLiteral("attributedText"), *m_attributed);
    map.insert(QStringLiteral("font"), m_font);
    map.insert(QStringLiteral("textColor"), m_textColor);
    map.insert(QStringLiteral("backgroundColor"), m_background);
    map.insert(QStringLiteral("numberOfLines"), numberOfLines);
    map.insert(QStringLiteral("textAlignment"), int(m_alignment));
    map.insert(QStringLiteral("lineBreakMode"), quint64(m_lineBreakMode));
    map.insert(QStringLiteral("preferredMaxLayoutWidth"), preferredMaxLayoutWidth);
    QByteArray bytes;
    // The stream keeps Qt's default format version here and in decode(); setting one on either
    // side needs the same on the other.
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << map;
    return bytes;
}

JHLabel* JHLabel::decode(const QByteArray& archive, QWidget* parent)
{
    QVariantMap map;
    QDataStream in(archive);
    in >> map;
    // Checked before the label is made, so an empty or truncated archive gives nullptr and leaves
    // nothing to delete.
    if (in.status() != QDataStream::Ok)
        return nullptr;
    // Without a parent the caller owns the label.
    auto* label = new JHLabel(parent);
    if (map.contains(QStringLiteral("text")))
        label->setText(map.value(QStringLiteral("text")).toString());
    else if (map.contains(QStringLiteral("attributedText")))
        label->setAttributedText(map.value(QStringLiteral("attributedText")).toString());
    const QVariant font = map.value(QStringLiteral("font"));
    label->setFont(font.canConvert<QFont>() ? std::optional<QFont>(font.value<QFont>()) : std::nullopt);
    const QVariant fg = map.value(QStringLiteral("textColor"));
    label->setTextColor(fg.isValid() ? std::optional<QColor>(fg.value<QColor>()) : std::nullopt);
    const QVariant bg = map.value(QStringLiteral("backgroundColor"));
    label->setBackgroundColor(bg.isValid() ? std::optional<QColor>(bg.value<QColor>()) : std::nullopt);
    // Absent keys fall back to the values a new label has: one line, left-aligned, cut at the
    // tail.
    label->numberOfLines
        = map.contains(QStringLiteral("numberOfLines")) ? map.value(QStringLiteral("numberOfLines")).toLongLong() : 1;
    label->setTextAlignment(map.contains(QStringLiteral("textAlignment"))
            ? Qt::Alignment(map.value(QStringLiteral("textAlignment")).toInt())
            : Qt::Alignment(Qt::AlignLeft));
    label->setLineBreakMode(map.contains(QStringLiteral("lineBreakMode"))
            ? int(map.value(QStringLiteral("lineBreakMode")).toULongLong())
            : TruncatingTail);
    label->preferredMaxLayoutWidth = map.value(QStringLiteral("preferredMaxLayoutWidth"), 0.0).toDouble();
    // The line count and the wrapping width are plain fields that invalidate nothing themselves,
    // so this call makes them count.
    label->invalidateIntrinsicContentSize();
    return label;
}
