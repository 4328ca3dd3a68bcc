/*
 * Builds the page content from views that are created on first use, and fills it from two sources.
 * The constructor anchors everything, which also creates the views, and hands the item list to the
 * grid. updateUserInfo later brings in the name and avatar from the stored record, while the code
 * label stays empty until the owner writes to it. The copy button reads that label at the moment
 * of the click, so no separate copy of the number is held here.
 */
#include "me/MeMainView.h"

#include "kit/ClickRecognizer.h"
#include "kit/HomeCustomView.h"
#include "kit/HomeMainItemView.h"
#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "kit/PasteboardCopy.h"
#include "kit/RemoteImageLoader.h"
#include "kit/Style.h"
#include "kit/ViewExtensions.h"
#include "platform/core/Defaults.h"
#include "platform/ui/Anchors.h"
#include "records/UserBaseModel.h"

#include <QLabel>
#include <QMouseEvent>

namespace {
QLabel* whiteLabel(const QString& text, QWidget* parent)
{
    return Style::label(text, systemFont14(), Qt::white, parent);
}
}

// The order of m_dataArr has to agree with MeItem, because the page turns a clicked position into
// that enum: yjfk is the fifth entry, so position 4, which is MeItem::feedback. Reordering one
// without the other opens the wrong card.
MeMainView::MeMainView(Defaults& defaults, RemoteImageLoader& images, QWidget* parent)
    : QWidget(parent)
    , m_defaults(defaults)
    , m_images(images)
    , m_dataArr { HomeItemStyle::lsjl, HomeItemStyle::fxrj, HomeItemStyle::swhz, HomeItemStyle::lxkf,
        HomeItemStyle::yjfk }
{
    ViewExt::setLayerBackgroundColor(this, colorF9F9F9());
    Anchors::make(bgView()).top(this).left(this, 20).right(this, -20).height(100);
    // The band is 100 high and the avatar 60, so centring leaves 20 above and below it. The name
    // and ID labels hang off the avatar's right edge.
    Anchors::make(headerView()).size(60, 60).centerY(bgView()).centerX(bgView(), -100);
    Anchors::make(nameLab()).top(headerView(), 10).left(headerView(), 10, Anchors::Right);
    Anchors::make(idLab()).top(nameLab(), 10, Anchors::Bottom).left(headerView(), 10, Anchors::Right);
    // The ID label, the number and the copy button form a chain, each placed 10 after the right
    // edge of the one before.
    Anchors::make(codeLab()).centerY(idLab()).left(idLab(), 10, Anchors::Right);
    Anchors::make(cpoyLab()).size(40, 20).centerY(idLab()).left(codeLab(), 10, Anchors::Right);
    Anchors::make(moreView()).left(this).right(this).bottom(this).top(bgView(), 10, Anchors::Bottom);
    // The grid needs its items before reloadData is called.
    moreView()->dataArr = m_dataArr;
    moreView()->reloadData();
}

void MeMainView::updateUserInfo()
{
    const std::optional<UserBaseModel> user = UserBaseModel::stored(m_defaults);
    // Without a record the name and avatar keep whatever they showed before.
    if (!user)
        return;
    nameLab()->setText(user->nickName);
    m_images.setImage(headerView(), user->avatarAddress, QStringLiteral("userDufel"));
}

ImageView* MeMainView::bgView()
{
    if (!m_bgView)
        m_bgView = new ImageView(QStringLiteral("me_top_bg"), this);
    return m_bgView;
}

ImageView* MeMainView::headerView()
{
    if (!m_headerView) {
        m_headerView = new ImageView(QStringLiteral("userDufel"), bgView());
        // The mask cuts the square picture to a circle. Its 60 by 60 must follow the size anchored
        // in the constructor, or the circle is cropped or off centre.
        m_headerView->setMask(QRegion(0, 0, 60, 60, QRegion::Ellipse));
    }
    return m_headerView;
}

QLabel* MeMainView::nameLab()
{
    if (!m_nameLab)
        m_nameLab = whiteLabel(QString(), bgView());
    return m_nameLab;
}

HomeCustomView* MeMainView::cpoyLab()
{
    if (!m_cpoyLab) {
        m_cpoyLab = new HomeCustomView(bgView());
        m_cpoyLab->titleLab()->setText(QStringLiteral("复制"));
        m_cpoyLab->titleLab()->setFont(systemFont12());
        Style::setTextColor(m_cpoyLab->titleLab(), Qt::white);
        m_cpoyLab->titleLab()->setAlignment(Qt::AlignCenter);
        m_cpoyLab->setLayerColor(Qt::black);
        // A radius of 10 is half the button's height of 20, which gives it fully round ends.
        ViewExt::setCornerRadiusEx(m_cpoyLab, 10);
        m_cpoyLab->setCursor(Qt::PointingHandCursor);
        ClickRecognizer::attach(m_cpoyLab, [this](ClickRecognizer&) { copyTap(); });
    }
    return m_cpoyLab;
}

void MeMainView::copyTap()
{
    // The number may not have arrived yet; an empty label leaves the pasteboard untouched.
    const QString text = codeLab()->text();
    if (text.isEmpty())
        return;
    copyInviteCode(text);
}

void MeMainView::copyInviteCode(const QString& text)
{
    PasteboardCopy::copyToPasteboard(this, text);
}

QLabel* MeMainView::idLab()
{
    if (!m_idLab)
        m_idLab = whiteLabel(QStringLiteral("ID:"), bgView());
    return m_idLab;
}

QLabel* MeMainView::codeLab()
{
    if (!m_codeLab)
        m_codeLab = whiteLabel(QString(), bgView());
    return m_codeLab;
}

HomeMainItemView* MeMainView::moreView()
{
    if (!m_moreView) {
        m_moreView = new HomeMainItemView(this);
        m_moreView->titleLab()->setText(QStringLiteral("更多工具"));
        m_moreView->type = 2;
        // Replaces the anchors the grid view came with, so that it starts right under the divider
        // line.
        Anchors::remake(m_moreView->collectionView())
            .top(m_moreView->lineView(), 0, Anchors::Bottom)
            .left(m_moreView, 20)
            .right(m_moreView, -20)
            .height(240);
    }
    return m_moreView;
}

void MeMainView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void MeMainView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}
