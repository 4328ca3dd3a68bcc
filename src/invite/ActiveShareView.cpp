/*
 * Lays out the video-sharing card: a centred picture that holds the title, the close icon and a
 * white panel with the rules, and below the panel a QR picture. The QR view starts without an
 * image; the owner fills it through codeImg(). All geometry is set once, in the constructor.
 */
#include "invite/ActiveShareView.h"

#include "kit/ImageView.h"
#include "kit/PaintedLayerView.h"
#include "kit/Palette.h"
#include "platform/ui/Anchors.h"

#include <QLabel>

QString ActiveShareView::rulesText()
{
    return QStringLiteral("1.拍摄一段约1分钟的视频，内容为您在线下课堂中使用珂沃软件的场景，要求画面稳定流畅，"
                          "既能看到课堂环境，也能看清手机上软件的画面。\n\n"
                          "2.根据视频质量，可获得20元至100元不等的现金奖励。\n\n"
                          "3.保存下方二维码截图，用微信扫码添加工作人员的企业微信，提交视频后即可领取红包奖励。\n\n"
                          "4.快来参与吧！展示您在线下课堂中如何使用珂沃软件，赢取丰厚的现金奖励，拍摄并分享您的视频。");
}

ActiveShareView::ActiveShareView(QWidget* parent)
    : InviteCardView(parent)
    , m_bgImg(new ImageView(QStringLiteral("actiive_share"), this))
    , m_closeImg(new ImageView(QStringLiteral("actiive_share_clsoe"), m_bgImg))
    , m_titleLab(label(QStringLiteral("领取方法"), systemFont(20, QFont::Black), color333333(), m_bgImg))
    , m_bgView(new PaintedLayerView(m_bgImg))
    , m_tipLab(label(rulesText(), systemFont12(), QColor(45, 49, 52), m_bgView, Qt::AlignLeft))
    , m_codeImg(new ImageView(this))
{
    m_bgView->setBackgroundColor(Qt::white);
    m_bgView->setCornerRadius(10);
    // The label is pinned 15 points inside both sides of the 524-point panel, so the long
    // paragraphs have to wrap within 494 points.
    m_tipLab->setWordWrap(true);
    m_codeImg->setScaling(ImageView::Scaling::ProportionallyDown);

    Anchors::make(m_bgImg).center(this).size(572, 504);
    Anchors::make(m_closeImg).size(20, 20).right(m_bgImg, -10).top(m_bgImg, 20);
    closesOnClick(m_closeImg);
    Anchors::make(m_titleLab).centerX(m_bgImg).top(m_bgImg, 40);
    Anchors::make(m_bgView).size(524, 229).top(m_titleLab, 20, Anchors::Bottom).centerX(m_bgImg);
    Anchors::make(m_tipLab).left(m_bgView, 15).right(m_bgView, -15).centerY(m_bgView);
    // The picture is the card's own child, on the card image's lower part:
    // 20 below the rules panel, which starts 40 + the title + 20 below the
    // top of the centred 504-point card image.
    const int title = m_titleLab->sizeHint().height();
    // The offset counts from the card's centre, and -252 is half of 504. With a title 28 high it
    // gives -252 + 40 + 28 + 20 + 229 + 20 = 85, so the picture spans 85 to 219 and ends 33 above
    // the image's lower edge. Changing a size or gap in the anchors above means changing this sum
    // too.
    Anchors::make(m_codeImg).size(134, 134).centerX(this).top(
        this, -252 + 40 + title + 20 + 229 + 20, Anchors::CenterY);
}
