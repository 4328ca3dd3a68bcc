/*
 * Stacks a picture, a message, an optional path and a confirm button in a card's box, and resizes
 * the box to suit the texts. The children are made by their getters on first use; the constructor
 * chains them from the top down, except the button, which hangs from the box's bottom.
 * setMessage() and showPath() change a text and then call fitBox(), which works out the height
 * anew from both labels.
 */
#include "kit/CustomSuccessTipView.h"

#include "kit/ClickRecognizer.h"
#include "kit/CustomButton.h"
#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "kit/Style.h"
#include "kit/ViewExtensions.h"
#include "platform/core/Log.h"
#include "platform/ui/Anchors.h"

#include <QFontMetrics>
#include <QLabel>
#include <QStringList>
#include <algorithm>

CustomSuccessTipView::CustomSuccessTipView(QWidget* parent)
    : TipCardView(Qt::white, parent)
{
    placeBox(300, 200);
    QWidget* box = bgView();
    Anchors::make(bgImg()).top(box, 40).centerX(box).size(60, 60);
    Anchors::make(tipLab()).top(bgImg(), 5, Anchors::Bottom).centerX(box).maxWidth(kMessageWidth);
    Anchors::make(sureBtn()).bottom(box, -20).centerX(box).size(220, 40);
    ClickRecognizer::attach(sureBtn(), [this](ClickRecognizer&) { didTap1(); });
    Anchors::make(tip1Lab()).top(tipLab(), 4, Anchors::Bottom).centerX(box).maxWidth(kPathWidth);
    tip1Lab()->hide();
}

QColor CustomSuccessTipView::green()
{
    return accentColor();
}

QLabel* CustomSuccessTipView::tipLab()
{
    if (!m_tipLab) {
        m_tipLab = Style::label(QStringLiteral("保存成功"), systemFont15(), green(), bgView(), Qt::AlignCenter);
        m_tipLab->setWordWrap(true);
    }
    return m_tipLab;
}

QLabel* CustomSuccessTipView::tip1Lab()
{
    if (!m_tip1Lab) {
        m_tip1Lab = Style::label(QStringLiteral("路径:"), systemFont15(), Qt::black, bgView(), Qt::AlignCenter);
        // Keeps characters such as "<" in a path from being read as markup.
        m_tip1Lab->setTextFormat(Qt::PlainText);
    }
    return m_tip1Lab;
}

ImageView* CustomSuccessTipView::bgImg()
{
    if (!m_bgImg)
        m_bgImg = new ImageView(QStringLiteral("success"), bgView());
    return m_bgImg;
}

CustomButton* CustomSuccessTipView::sureBtn()
{
    if (!m_sureBtn) {
        m_sureBtn = new CustomButton(bgView());
        m_sureBtn->styleFilled(green(), 20, QStringLiteral("确定"), systemFont15(), Qt::white);
    }
    return m_sureBtn;
}

namespace {
// The text in lines no wider than width, each broken after a "/" where one
// fits, else where the width ends.
QStringList wrapped(const QString& text, const QFontMetrics& metrics, int width)
{
    QStringList lines;
    QString line;
    qsizetype lastSlash = -1; // in line, the last "/" after which it may break
    for (const QChar ch : text) {
        line += ch;
        if (ch == QLatin1Char('/'))
            lastSlash = line.size();
        // A lone character wider than the width stays on its line; cutting it would put out an
        // empty line first.
        if (metrics.horizontalAdvance(line) <= width || line.size() == 1)
            continue;
        // With room for five equal characters, "ab/cdef" overflows at "ab/cde": lastSlash is 3, so
        // "ab/" goes out and "cde" carries on. With no slash to use, only the overflowing
        // character moves down.
        const qsizetype cut = lastSlash > 0 && lastSlash < line.size() ? lastSlash : line.size() - 1;
        lines << line.left(cut);
        line = line.mid(cut);
        lastSlash = line.lastIndexOf(QLatin1Char('/')) + 1;
        if (lastSlash == 0)
            lastSlash = -1;
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}
}

QString CustomSuccessTipView::fitPath(const QString& text, const QFontMetrics& metrics, int width, int maxLines)
{
    QStringList lines = wrapped(text, metrics, width);
    if (lines.size() <= maxLines)
        return lines.join(QLatin1Char('\n'));
    // Too long: the middle of the folder part gives way, the file name stays.
    const qsizetype nameStart = text.lastIndexOf(QLatin1Char('/')) + 1;
    const QString folder = text.left(nameStart);
    const QString name = text.mid(nameStart);
    const QChar ellipsis(0x2026);
    // keep counts the folder characters left, falling by one until the text fits. For
    // "/home/user/" of 11 characters, keep 10 gives head 5 and "/home…user/" before the name.
    // Without a slash the folder is empty and the loop is skipped.
    for (qsizetype keep = folder.size() - 1; keep > 0; --keep) {
        const qsizetype head = (keep + 1) / 2;
        const QString shortened = folder.left(head) + ellipsis + folder.right(keep - head) + name;
        lines = wrapped(shortened, metrics, width);
        if (lines.size() <= maxLines)
            return lines.join(QLatin1Char('\n'));
    }
    // The name is not shortened, so here the result may take more than maxLines lines.
    return wrapped(ellipsis + name, metrics, width).join(QLatin1Char('\n'));
}

void CustomSuccessTipView::showPath(const QString& text)
{
    QLabel* label = tip1Lab();
    label->setText(fitPath(text, label->fontMetrics(), kPathWidth, kPathLines));
    // Must come before fitBox(), which counts no height for a hidden path.
    label->setVisible(!text.isEmpty());
    label->setToolTip(text);
    fitBox();
}

void CustomSuccessTipView::setMessage(const QString& text)
{
    tipLab()->setText(text);
    fitBox();
}

void CustomSuccessTipView::fitBox()
{
    // A message longer than a line wraps, and the path takes lines of its
    // own between the message and the button: the box grows by those lines,
    // and the button, tied to its bottom, moves down with them.
    QLabel* message = tipLab();
    const QFontMetrics metrics = message->fontMetrics();
    const auto heightOf = [&metrics](const QString& text) {
        return metrics.boundingRect(QRect(0, 0, kMessageWidth, 10000), Qt::TextWordWrap, text).height();
    };
    // The first character alone gives the height of one line, so a one-line or empty message adds
    // 0 and only further lines count.
    const int messageExtra = std::max(0, heightOf(message->text()) - heightOf(message->text().left(1)));
    QLabel* path = tip1Lab();
    // isHidden() tells whether the label itself was hidden, whereas isVisible() would also be
    // false while the card is not yet shown. A path 40 high adds 48, giving a box of 248 under a
    // one-line message.
    const int pathExtra = path->text().isEmpty() || path->isHidden() ? 0 : path->sizeHint().height() + 8;
    placeBox(300, 200 + messageExtra + pathExtra);
}

void CustomSuccessTipView::didTap1()
{
    Log::line(QStringLiteral("CustomSuccessTipView close"));
    removeFromSuperview();
}
