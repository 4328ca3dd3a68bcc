#include "kit/CustomSuccessTipView.h"

#include "kit/ClickRecognizer.h"
#include "kit/CustomButton.h"
#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "kit/Style.h"
#include "kit/ViewExtensions.h"
#include "platform/core/Log.h"
#include "platform/ui/Anchors.h"

#include <QLabel>

CustomSuccessTipView::CustomSuccessTipView(QWidget* parent)
    : TipCardView(Qt::white, parent)
{
    placeBox(300, 200);
    QWidget* box = bgView();
    Anchors::make(bgImg()).top(box, 40).centerX(box).size(60, 60);
    Anchors::make(tipLab()).top(bgImg(), 5, Anchors::Bottom).centerX(box);
    Anchors::make(sureBtn()).bottom(box, -20).centerX(box).size(220, 40);
    ClickRecognizer::attach(sureBtn(), [this](ClickRecognizer&) { didTap1(); });
    Anchors::make(tip1Lab()).top(tipLab(), 4, Anchors::Bottom).centerX(box).maxWidth(280);
    tip1Lab()->hide();
}

QColor CustomSuccessTipView::green()
{
    return accentColor();
}

QLabel* CustomSuccessTipView::tipLab()
{
    if (!m_tipLab)
        m_tipLab = Style::label(QStringLiteral("保存成功"), systemFont15(), green(), bgView(), Qt::AlignCenter);
    return m_tipLab;
}

QLabel* CustomSuccessTipView::tip1Lab()
{
    if (!m_tip1Lab)
        m_tip1Lab = Style::label(QStringLiteral("路径:"), systemFont15(), Qt::black, bgView(), Qt::AlignCenter);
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

void CustomSuccessTipView::showPath(const QString& text)
{
    QLabel* label = tip1Lab();
    label->setText(text);
    label->setVisible(!text.isEmpty());
    label->setToolTip(text);
    // The path takes a line of its own between the message and the button:
    // the box grows by that line, and the button, tied to its bottom, moves
    // down with it.
    const int extra = text.isEmpty() ? 0 : label->sizeHint().height() + 8;
    placeBox(300, 200 + extra);
}

void CustomSuccessTipView::didTap1()
{
    Log::line(QStringLiteral("CustomSuccessTipView close"));
    removeFromSuperview();
}
