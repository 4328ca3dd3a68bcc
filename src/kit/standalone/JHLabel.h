// Not opened by the program: kept for a self-drawing label that can be archived; only tests use it.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>
#include <optional>

// A label that measures and draws its text itself: plain text with a font,
// colours, alignment and line-break mode, or a rich (HTML) text, with a size
// hint that follows the text and an optional wrapping width. It can be
// written to and read from a keyed archive.
class JHLabel : public QWidget {
    Q_OBJECT
public:
    enum LineBreakMode {
        WordWrapping = 0,
        CharWrapping = 1,
        Clipping = 2,
        TruncatingHead = 3,
        TruncatingTail = 4,
        TruncatingMiddle = 5
    };

    explicit JHLabel(QWidget* parent = nullptr);

    // Setting one text clears the other.
    void setText(const std::optional<QString>& text);
    std::optional<QString> text() const { return m_text; }
    void setAttributedText(const std::optional<QString>& html);
    std::optional<QString> attributedText() const { return m_attributed; }

    // None restores the default (12 px label font, black, window colour).
    void setFont(const std::optional<QFont>& font);
    QFont font() const { return m_font; }
    void setTextColor(const std::optional<QColor>& color);
    QColor textColor() const { return m_textColor; }
    void setBackgroundColor(const std::optional<QColor>& color);
    QColor backgroundColor() const { return m_background; }
    void setTextAlignment(Qt::Alignment alignment);
    Qt::Alignment textAlignment() const { return m_alignment; }
    void setLineBreakMode(int mode);
    int lineBreakMode() const { return m_lineBreakMode; }

    // Stored only; they take effect at the next invalidation.
    qint64 numberOfLines = 1; // 0: as many as needed
    double preferredMaxLayoutWidth = 0;
    qint64 tagNew = 0; // not archived

    static QFont defaultFont();
    static QColor defaultTextColor();
    static QColor defaultBackgroundColor();

    QRect drawingRect() const;
    void invalidateIntrinsicContentSize();
    QSize sizeHint() const override;
    bool isOpaque() const { return m_background.alpha() == 255; }

    QByteArray encode() const;
    static JHLabel* decode(const QByteArray& archive, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int drawingFlags() const;

    std::optional<QString> m_text;
    std::optional<QString> m_attributed;
    QFont m_font;
    QColor m_textColor;
    QColor m_background;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    int m_lineBreakMode = TruncatingTail;
    mutable QRect m_drawingRect;
};
