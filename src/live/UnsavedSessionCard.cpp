/*
 * Shows a message about a session that is not yet in the history, with one button to try saving
 * again and one to save a copy elsewhere. It takes over the box, labels and first button of
 * HomeTipNoView, anchors them anew and adds the second button. A new message and a changed window
 * size both lead to layOut, which picks the type size and the box size together. The clicks only
 * call retry and saveAs, so the saving itself is the owner's work.
 */
#include "live/UnsavedSessionCard.h"

#include "kit/ClickRecognizer.h"
#include "kit/CustomButton.h"
#include "kit/Palette.h"
#include "kit/SaveLocation.h"
#include "kit/Style.h"
#include "kit/ViewExtensions.h"
#include "platform/ui/Anchors.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QResizeEvent>
#include <algorithm>

namespace {
// Room left between the box and the window's edges.
constexpr int kOuterMargin = 10;
constexpr int kMaxBoxWidth = 820;
constexpr int kPadding = 20;
constexpr int kTopPadding = 14;
constexpr int kBottomPadding = 16;
constexpr int kButtonWidth = 120;
constexpr int kButtonHeight = 36;
constexpr int kButtonGap = 10;
constexpr int kCloseSize = 20;
// The message's type, largest first: the first that fits is used.
constexpr int kMessageSizes[] = { 15, 14, 13, 12 };
}

UnsavedSessionCard::UnsavedSessionCard(QWidget* parent)
    : HomeTipNoView(parent)
{
    setObjectName(QStringLiteral("UnsavedSessionCard"));
    QWidget* box = bgView();
    retryBtn()->titleLab()->setText(retryTitle());
    m_saveAsBtn = new CustomButton(box);
    m_saveAsBtn->styleFilled(Qt::white, 18, saveAsTitle(), systemFont15(), Qt::black);
    ViewExt::setBorderWidth(m_saveAsBtn, 1);
    ViewExt::setBorderColor(m_saveAsBtn, QColor(Qt::black));
    ViewExt::setCornerRadiusEx(retryBtn(), 18);
    iconImg()->hide();
    tipLab()->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    tipLab()->setWordWrap(true);

    Anchors::remake(bgImg()).edges(box);
    Anchors::remake(tip1Lab()).left(box, kPadding).top(box, kTopPadding);
    // The save-as button is placed first, since the retry button stands on its top edge.
    Anchors::remake(closeImg()).right(box, -10).top(box, kTopPadding).size(kCloseSize, kCloseSize);
    // The buttons one above the other at the right, from the box's bottom.
    Anchors::remake(m_saveAsBtn).right(box, -kPadding).bottom(box, -kBottomPadding).size(kButtonWidth, kButtonHeight);
    Anchors::remake(retryBtn())
        .right(box, -kPadding)
        .bottom(m_saveAsBtn, -kButtonGap, Anchors::Top)
        .size(kButtonWidth, kButtonHeight);
    // The callback is looked up at each click, so the owner can set it after construction; until
    // then a click does nothing.
    ClickRecognizer::attach(retryBtn(), [this](ClickRecognizer&) {
        if (retry)
            retry();
    });
    ClickRecognizer::attach(m_saveAsBtn, [this](ClickRecognizer&) {
        if (saveAs)
            saveAs();
    });
    // Gives the box a size before any message is set; the empty text then counts as height 0.
    layOut();
}

QString UnsavedSessionCard::copyFileName(const QString& fileName)
{
    return QStringLiteral("会话记录-") + fileName + QStringLiteral(".json");
}

QString UnsavedSessionCard::copyWrittenMessage(const QString& path)
{
    // One arg call with all three values fills the places in a single pass, so a folder or file
    // name containing "%3" is not replaced again. The button's name comes from retryTitle to match
    // its label. The text says the link was copied, which the caller has to have done.
    return QStringLiteral("会话记录已另存到“%1”文件夹中的 %2，链接已复制，粘贴即可打开查看。\n"
                          "会话还没有存入历史记录：腾出磁盘空间后可点“%3”保存。")
        .arg(SaveLocation::shownFolder(path), QFileInfo(path).fileName(), retryTitle());
}

QString UnsavedSessionCard::keptFileRefusal()
{
    return QStringLiteral("另存失败：这个文件暂存着本次会话，会话保存后会被删除，请换一个文件名或文件夹");
}

void UnsavedSessionCard::showMessage(const QString& message)
{
    m_message = message;
    // The label needs its text before layOut, which measures the label itself.
    tipLab()->setText(message);
    layOut();
}

void UnsavedSessionCard::resizeEvent(QResizeEvent* event)
{
    HomeTipNoView::resizeEvent(event);
    if (event->size() != event->oldSize())
        layOut();
}

// Worked example: a window of 600 by 400 gives a box 580 wide and a text column of 580 - 60 - 120
// = 400. With a heading 20 high the text starts at 42, the least height is 42 + 72 + 10 + 16 = 140
// and the most is 380, so the text may take 322. The box never gets narrower than 260, even in a
// smaller window.
void UnsavedSessionCard::layOut()
{
    // The box as wide as the window allows, up to its own width.
    const int boxWidth
        = std::max(2 * kPadding + kButtonWidth + 100, std::min(width() - 2 * kOuterMargin, kMaxBoxWidth));
    const int textWidth = boxWidth - 3 * kPadding - kButtonWidth;
    const int headingHeight = std::max(QFontMetrics(tip1Lab()->font()).height(), kCloseSize);
    const int textTop = kTopPadding + headingHeight + 8;
    // Below the close cross: both buttons and the gap between them.
    const int leastHeight = textTop + 2 * kButtonHeight + kButtonGap + kBottomPadding;
    // Raised to leastHeight in a low window, because std::clamp below requires its lower bound not
    // to exceed the upper one.
    const int mostHeight = std::max(leastHeight, height() - 2 * kOuterMargin);
    QLabel* label = tipLab();
    int textHeight = 0;
    // If no size fits, the loop ends with the smallest still set, and the label's height is cut to
    // the room left in the box.
    for (const int size : kMessageSizes) {
        label->setFont(systemFont(size, QFont::Black));
        textHeight = m_message.isEmpty() ? 0 : label->heightForWidth(textWidth);
        if (textTop + textHeight + kBottomPadding <= mostHeight)
            break;
    }
    const int boxHeight = std::clamp(textTop + textHeight + kBottomPadding, leastHeight, mostHeight);
    Anchors::remake(label)
        .left(bgView(), kPadding)
        .top(bgView(), textTop)
        .width(textWidth)
        .height(std::min(textHeight, boxHeight - textTop - kBottomPadding));
    placeBox(boxWidth, boxHeight);
}
