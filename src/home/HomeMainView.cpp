/*
 * Puts the two tool grids, the site line and the banner carousel on one page and connects their
 * clicks. Banner addresses enter through setBannerArr, each gets a hidden loader, and the loaded
 * pictures go to the carousel by index. m_scrollIndex is the section the arrows move through, and
 * it is kept when the banners are replaced.
 */
#include "home/HomeMainView.h"

#include "home/HomeBannerCarousel.h"
#include "home/HomeHelpTexts.h"
#include "home/HomeLinks.h"
#include "kit/ClickRecognizer.h"
#include "kit/HomeMainItemView.h"
#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "kit/RemoteImageLoader.h"
#include "kit/Style.h"
#include "kit/TipAlertView.h"
#include "platform/ui/Anchors.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>

HomeMainView::HomeMainView(RemoteImageLoader& images, QWidget* parent)
    : HomeLayerView(parent)
    , commonArr({ HomeItemStyle::tscy, HomeItemStyle::pmssfy, HomeItemStyle::wdfy, HomeItemStyle::tpfy,
          HomeItemStyle::ejfy, HomeItemStyle::zbfy, HomeItemStyle::yysb, HomeItemStyle::lxkf })
    , dataArr({ HomeItemStyle::sptc, HomeItemStyle::yythtc, HomeItemStyle::rgfy, HomeItemStyle::dhfy })
    , optionArr({ HomeItemStyle::czsm })
    , m_images(images)
    , m_cyView(new HomeMainItemView(this))
    , m_moreView(new HomeMainItemView(this))
    , m_tipLab(Style::label(QStringLiteral("官网："), 14, Qt::black, this, Qt::AlignCenter))
    , m_tip1Lab(Style::label(HomeLinks::siteHost(), 14, accentColor(), this, Qt::AlignCenter))
    , m_collectionView(new HomeBannerCarousel(this))
    , m_leftImg(new ImageView(QStringLiteral("home_left"), this))
    , m_rightImg(new ImageView(QStringLiteral("home_right"), this))
{
    setLayerColor(colorF9F9F9());

    m_cyView->titleLab()->setText(QStringLiteral("常用功能"));
    m_cyView->type = 0;
    m_cyView->helpTexts = HomeHelpTexts::commonTools();
    Anchors::remake(m_cyView->collectionView())
        .top(m_cyView->titleLab(), 0, Anchors::Bottom)
        .left(m_cyView, 20)
        .right(m_cyView, -20)
        .height(220);
    m_moreView->titleLab()->setText(QStringLiteral("移动端及更多咨询"));
    m_moreView->type = 1;
    Anchors::remake(m_moreView->collectionView())
        .top(m_moreView->titleLab(), 0, Anchors::Bottom)
        .left(m_moreView, 20)
        .right(m_moreView, -30)
        .height(70);

    ClickRecognizer::attach(m_tip1Lab, [this](ClickRecognizer&) { didTap(); });
    ClickRecognizer::attach(m_leftImg, [this](ClickRecognizer&) { didTapl(); });
    ClickRecognizer::attach(m_rightImg, [this](ClickRecognizer&) { didTapr(); });
    m_collectionView->didSelectItem = [this](int index) { bannerSelected(index); };

    // The blocks stack downwards: common tools from 0 to 250, the second grid to 350, the carousel
    // to 510.
    Anchors::make(m_cyView).left(this).right(this).top(this).height(250);
    Anchors::make(m_moreView).left(this).right(this).top(m_cyView, 0, Anchors::Bottom).height(100);
    Anchors::make(m_tipLab).left(m_moreView, 150).top(m_moreView, 10);
    Anchors::make(m_tip1Lab).left(m_tipLab, 0, Anchors::Right).centerY(m_tipLab);
    Anchors::make(m_collectionView).left(this, 20).right(this, -20).top(m_moreView, 0, Anchors::Bottom).height(160);
    // The arrows cover the two ends of the carousel. They are created after it, so they lie above
    // it and receive the clicks there.
    Anchors::make(m_leftImg).left(m_collectionView).centerY(m_collectionView).size(34, 32);
    Anchors::make(m_rightImg).right(m_collectionView).centerY(m_collectionView).size(34, 32);

    m_cyView->dataArr = commonArr;
    m_cyView->reloadData();
    m_moreView->dataArr = dataArr;
    m_moreView->reloadData();
}

void HomeMainView::setBannerArr(const QStringList& banners)
{
    m_bannerArr = banners;
    // Deleting the old loaders also cuts their connections, so a late picture of the previous list
    // cannot land in a new cell.
    qDeleteAll(m_bannerLoaders);
    m_bannerLoaders.clear();
    // The cells must exist before any picture arrives, as setPixmap drops an index that has no
    // cell.
    m_collectionView->setItemCount(banners.size());
    for (int i = 0; i < banners.size(); ++i)
        loadBanner(i, banners.at(i));
    // Scrolling waits for the new count, which sets the scroll range. With three banners, section
    // 50 starts at 50 * 750 = 37500, leaving room on both sides.
    m_collectionView->scrollToSection(m_scrollIndex, HomeBannerCarousel::AlignLeft);
}

void HomeMainView::loadBanner(int index, const QString& address)
{
    // A hidden image view receives the picture; the carousel paints it in
    // every section.
    auto* loader = new ImageView(this);
    loader->hide();
    m_bannerLoaders.append(loader);
    // Connected before the load starts, so even a picture delivered at once is seen. The captured
    // index ties the loader to its cell.
    connect(loader, &ImageView::imageChanged, this,
        [this, loader, index] { m_collectionView->setPixmap(index, QPixmap::fromImage(loader->image())); });
    m_images.setImage(loader, address);
}

void HomeMainView::bannerSelected(int index)
{
    if (didSelectItem)
        didSelectItem(index);
}

void HomeMainView::didTap()
{
    // Copies the label as shown, which is the site host without a scheme.
    copyToPasteboard(m_tip1Lab->text());
}

void HomeMainView::didTapl()
{
    // Goes from 50 to 49, and from 0 back to 50. All sections show the same banners, so jumping to
    // the middle brings up the same pictures and leaves room to go on.
    m_scrollIndex = m_scrollIndex > 0 ? m_scrollIndex - 1 : 50;
    m_collectionView->scrollToSection(m_scrollIndex, HomeBannerCarousel::AlignLeft);
}

void HomeMainView::didTapr()
{
    // 99 is the last of the 100 sections, and it too is followed by 50.
    m_scrollIndex = m_scrollIndex < 99 ? m_scrollIndex + 1 : 50;
    // The right arrow aligns at the right edge, so it brings the next section's first banner just
    // into view. With three banners and width 700, the first click moves from 37500 to 37790,
    // while a left click moves a whole section.
    m_collectionView->scrollToSection(m_scrollIndex, HomeBannerCarousel::AlignRight);
}

void HomeMainView::copyToPasteboard(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    TipAlertView::of(*this).showMessage(this, QStringLiteral("复制成功"), QStringLiteral("确定"));
}
