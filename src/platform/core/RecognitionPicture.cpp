#include "platform/core/RecognitionPicture.h"

#include "platform/core/GreyPicture.h"
#include "platform/core/InkMarks.h"
#include "platform/core/InkPicture.h"
#include "platform/core/PaperMap.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Pictures are read at their own size or larger; only very large ones are
// reduced.
constexpr int kMaxSide = 4000;
// White paper added on every side of a picture before it is read.
constexpr int kMargin = 16;
// The height the engine reads letters best at, as the usual height of a
// picture's marks (for most text, that of its small letters), and the most
// a picture is enlarged to reach it. Smaller changes are not worth the
// smoothing they bring.
constexpr double kGoodMarkHeight = 20;
constexpr double kMostEnlargement = 2.25;
constexpr double kLeastEnlargement = 1.5;

// The part of the picture that holds ink: the bounds of its pixels that
// are not white, or the whole picture when it holds none.
QRect inkedArea(const QImage& ink)
{
    constexpr int kVisible = 224;
    int left = ink.width();
    int right = -1;
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < ink.height(); ++y) {
        const uchar* row = ink.constScanLine(y);
        for (int x = 0; x < ink.width(); ++x)
            if (row[x] < kVisible) {
                left = std::min(left, x);
                right = std::max(right, x);
                if (top < 0)
                    top = y;
                bottom = y;
            }
    }
    return right < 0 ? ink.rect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

}

RecognitionPicture::RecognitionPicture(const QImage& source)
{
    const QImage grey = GreyPicture::onWhite(source);
    if (grey.isNull() || grey.width() <= 0 || grey.height() <= 0)
        return;

    // Every area against its own paper, then what is no text cleared.
    m_papers = std::make_unique<PaperMap>(grey);
    const PaperMap& papers = *m_papers;
    QImage ink = InkPicture::of(grey, papers);
    if (ink.isNull())
        return;
    const InkMarks text(ink, papers);
    text.clearNonText(ink);
    m_ink = ink;

    const QRect inked = inkedArea(ink);
    QImage read = ink.copy(inked);
    const int longer = qMax(read.width(), read.height());
    if (longer > kMaxSide) {
        m_scale = double(kMaxSide) / longer;
    } else if (text.letterHeight() > 0 && longer * kLeastEnlargement <= kMaxSide) {
        const double wanted
            = std::min({ kGoodMarkHeight / text.letterHeight(), kMostEnlargement, double(kMaxSide) / longer });
        if (wanted >= kLeastEnlargement)
            m_scale = wanted;
    }
    if (m_scale != 1) {
        const QSize size(qMax(1, qRound(read.width() * m_scale)), qMax(1, qRound(read.height() * m_scale)));
        read = GreyPicture::scaled(read, size);
        if (read.isNull())
            return;
    }

    // The engine drops a glyph that touches the edge of what it reads (a
    // letter that starts a line at a window's left edge), so no pixel of the
    // picture is left at that edge.
    QImage framed(read.width() + 2 * kMargin, read.height() + 2 * kMargin, QImage::Format_Grayscale8);
    if (framed.isNull())
        return;
    framed.fill(255u);
    for (int y = 0; y < read.height(); ++y)
        std::memcpy(framed.scanLine(y + kMargin) + kMargin, read.constScanLine(y), size_t(read.width()));
    // Where the whole source lies, at the scale its inked part got.
    const double scaleX = double(read.width()) / inked.width();
    const double scaleY = double(read.height()) / inked.height();
    m_area = QRect(kMargin - qRound(inked.x() * scaleX), kMargin - qRound(inked.y() * scaleY),
        qRound(grey.width() * scaleX), qRound(grey.height() * scaleY));
    m_image = framed;
}

RecognitionPicture::~RecognitionPicture() = default;

int RecognitionPicture::paperLevelOf(const QRect& box) const
{
    return paperOf(box).level;
}

QRect RecognitionPicture::inSource(const QRect& box) const
{
    const double sx = double(m_ink.width()) / m_area.width();
    const double sy = double(m_ink.height()) / m_area.height();
    return QRect(QPoint(int((box.left() - m_area.x()) * sx), int((box.top() - m_area.y()) * sy)),
        QPoint(int((box.right() - m_area.x()) * sx), int((box.bottom() - m_area.y()) * sy)))
        .intersected(m_ink.rect());
}

bool RecognitionPicture::otherPaperBetween(const QRect& left, const QRect& right) const
{
    if (isNull() || m_area.isEmpty())
        return false;
    const int first = paperOf(left).index;
    const int second = paperOf(right).index;
    const QRect a = inSource(left);
    const QRect b = inSource(right);
    if (a.isEmpty() || b.isEmpty())
        return false;
    // Along the middle of the rows the two share (or of the first's).
    const int top = std::max(a.top(), b.top());
    const int bottom = std::min(a.bottom(), b.bottom());
    const int y = top <= bottom ? (top + bottom) / 2 : a.center().y();
    for (int x = a.right() + 1; x < b.left(); ++x) {
        const int paper = m_papers->paperAt(x, y);
        if (m_papers->isPaper(x, y) && paper != first && paper != second)
            return true;
    }
    return false;
}

RecognitionPicture::Paper RecognitionPicture::paperOf(const QRect& box) const
{
    if (isNull() || m_area.isEmpty())
        return {};
    const QRect source = inSource(box);
    std::vector<qint64> inkOn(m_papers->papers().size(), 0);
    for (int y = source.top(); y <= source.bottom(); ++y) {
        const uchar* row = m_ink.constScanLine(y);
        for (int x = source.left(); x <= source.right(); ++x)
            if (row[x] < InkMarks::kInk)
                ++inkOn[size_t(m_papers->paperAt(x, y))];
    }
    const auto most = std::max_element(inkOn.begin(), inkOn.end());
    if (most == inkOn.end() || *most == 0)
        return {};
    const int index = int(most - inkOn.begin());
    return { index, m_papers->papers()[size_t(index)].level };
}
