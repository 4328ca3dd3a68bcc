/*
 * Lays out the picture box and the row of three buttons under it. The box is created before the
 * image view, which is its child and fills it; the buttons belong to the panel itself. Everything
 * is anchored, so the box grows with the panel while the buttons keep their size.
 */
#include "picture/PictrueTranslateResView.h"

#include "kit/ClickRecognizer.h"
#include "kit/CustomButton.h"
#include "kit/DocStyle.h"
#include "kit/ImageView.h"
#include "platform/core/Log.h"
#include "platform/ui/Anchors.h"

PictrueTranslateResView::PictrueTranslateResView(QWidget* parent)
    : PaintedLayerView(parent)
    , m_bgView(new PaintedLayerView(this))
    , m_useBtn(new CustomButton(this))
    , m_uploadBtn(new CustomButton(this))
    , m_startBtn(new CustomButton(this))
    , m_resImg(new ImageView(m_bgView))
{
    m_bgView->setBackgroundColor(Qt::white);
    m_bgView->setCornerRadius(10);
    DocStyle::outlineButton(m_useBtn, QStringLiteral("历史记录"));
    DocStyle::outlineButton(m_uploadBtn, QStringLiteral("上传图片"));
    DocStyle::filledButton(m_startBtn, QStringLiteral("开始翻译"));
    // The 50 left below the box hold the buttons: a gap of 10, a height of 30 and 10 to the lower
    // edge.
    Anchors::make(m_bgView).left(this, 20).right(this, -20).top(this, 10).bottom(this, -50);
    Anchors::make(m_useBtn).left(this, 15).top(m_bgView, 10, Anchors::Bottom).size(80, 30);
    Anchors::make(m_uploadBtn).left(m_useBtn, 10, Anchors::Right).centerY(m_useBtn).size(80, 30);
    Anchors::make(m_startBtn).right(this, -10).centerY(m_useBtn).size(100, 30);
    Anchors::make(m_resImg).edges(m_bgView);
    // A click on the box only writes a log line.
    ClickRecognizer::attach(m_bgView, [](ClickRecognizer&) { Log::line(QStringLiteral("111")); });
}
