/*
 * Builds and lays out the result card. A placeholder icon and text lie behind a white box, which
 * holds the record's lines, status and actions; the two buttons sit below the box. The owner shows
 * either the placeholder or the box and writes the texts. After construction only the place of the
 * result text changes here.
 */
#include "document/DocTranslateResView.h"

#include "kit/CustomButton.h"
#include "kit/DocStyle.h"
#include "kit/HomeCustomView.h"
#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "kit/Style.h"
#include "platform/ui/Anchors.h"

#include <QLabel>

namespace {
QLabel* line(const QString& text, QWidget* parent)
{
    QLabel* lab = Style::label(text, 12, Qt::black, parent);
    lab->setWordWrap(false);
    return lab;
}
}

// The labels take m_bgView as their parent, so it must be declared before them in the class:
// members are initialised in declaration order, not in the order of this list.
DocTranslateResView::DocTranslateResView(QWidget* parent)
    : PaintedLayerView(parent)
    , m_iconImg(new ImageView(QStringLiteral("doc_icon"), this))
    , m_tipLab(line(QStringLiteral("暂无文件"), this))
    , m_bgView(new PaintedLayerView(this))
    , m_useBtn(new CustomButton(this))
    , m_uploadBtn(new CustomButton(this))
    , m_res1Lab(line(QStringLiteral("文件名称:测试英文txt"), m_bgView))
    , m_res2Lab(line(QStringLiteral("时间:2023-08-07 14:50:29"), m_bgView))
    , m_res3Lab(line(QStringLiteral("翻译语言:中文(简体)"), m_bgView))
    , m_res5Lab(line(QStringLiteral("状态:"), m_bgView))
    , m_resLab(line(QStringLiteral("文件翻译成功"), m_bgView))
    , m_sureLab(new HomeCustomView(m_bgView))
    , m_reflshImg(new ImageView(QStringLiteral("reflsh"), m_bgView))
    , m_statusImg(new ImageView(QStringLiteral("loading"), m_bgView))
{
    m_bgView->setBackgroundColor(Qt::white);
    m_bgView->setCornerRadius(10);
    DocStyle::textButton(m_sureLab, QStringLiteral("复制下载链接"), Qt::white, accentColor(), 10, 9);
    DocStyle::outlineButton(m_useBtn, QStringLiteral("使用教程"));
    DocStyle::filledButton(m_uploadBtn, QStringLiteral("上传文件"));

    Anchors::make(m_iconImg).centerX(this).centerY(this, -30).size(20, 20);
    Anchors::make(m_tipLab).centerX(this).top(m_iconImg, 0, Anchors::Bottom);
    // At a card height of 200 the box runs from 10 to 150. The buttons start at 160 and are 30
    // high, which leaves 10 below them.
    Anchors::make(m_bgView).left(this, 20).right(this, -20).top(this, 10).bottom(this, -50);
    Anchors::make(m_res1Lab).left(m_bgView, 10).top(m_bgView, 10);
    Anchors::make(m_res2Lab).left(m_bgView, 10).top(m_res1Lab, 10, Anchors::Bottom);
    Anchors::make(m_res3Lab).left(m_bgView, 10).top(m_res2Lab, 10, Anchors::Bottom);
    Anchors::make(m_res5Lab).left(m_bgView, 10).top(m_res3Lab, 10, Anchors::Bottom);
    Anchors::make(m_statusImg).left(m_res5Lab, 1, Anchors::Right).centerY(m_res5Lab).size(20, 20);
    placeResultAfterIcon(true);
    // Refresh and the copy button are both anchored to the right end of the status row, so the
    // owner must show only one at a time.
    Anchors::make(m_reflshImg).right(m_bgView, -10).centerY(m_res5Lab).size(15, 15);
    Anchors::make(m_sureLab).right(m_bgView, -10).centerY(m_res5Lab).size(80, 20);
    Anchors::make(m_useBtn).centerX(this).top(m_bgView, 10, Anchors::Bottom).size(90, 30);
    Anchors::make(m_uploadBtn).right(this, -10).centerY(m_useBtn).size(100, 30);
}

// Hiding the icon does not free its space, so the label is anchored anew. After the icon the text
// starts 1 + 20 + 1 = 22 to the right of "状态:", without it only 1.
void DocTranslateResView::placeResultAfterIcon(bool afterIcon)
{
    if (afterIcon)
        Anchors::remake(m_resLab).left(m_statusImg, 1, Anchors::Right).centerY(m_res5Lab);
    else
        Anchors::remake(m_resLab).left(m_res5Lab, 1, Anchors::Right).centerY(m_res5Lab);
}
