#pragma once

#include "kit/HomeItemStyle.h"
#include "kit/HomeLayerView.h"

#include <QList>
#include <QStringList>
#include <functional>

class HomeBannerCarousel;
class HomeMainItemView;
class ImageView;
class QLabel;
class RemoteImageLoader;

// The tools page: the common tools grid, the mobile-and-more grid with the
// site line, and the banner carousel with its arrows. Tool and banner clicks
// are reported as indices; the page has no other logic. The banner pictures
// come through `images`.
class HomeMainView : public HomeLayerView {
    Q_OBJECT
public:
    explicit HomeMainView(RemoteImageLoader& images, QWidget* parent = nullptr);

    const QList<HomeItemStyle> commonArr;
    const QList<HomeItemStyle> dataArr;
    const QList<HomeItemStyle> optionArr;

    // Banner click: the index into bannerArr.
    std::function<void(int)> didSelectItem;

    // The banner picture addresses; setting them reloads the carousel and
    // scrolls to the first banner of the current section.
    void setBannerArr(const QStringList& banners);
    QStringList bannerArr() const { return m_bannerArr; }

    HomeMainItemView* cyView() const { return m_cyView; }
    HomeMainItemView* moreView() const { return m_moreView; }
    QLabel* tipLab() const { return m_tipLab; }
    QLabel* tip1Lab() const { return m_tip1Lab; }
    HomeBannerCarousel* collectionView() const { return m_collectionView; }
    ImageView* leftImg() const { return m_leftImg; }
    ImageView* rightImg() const { return m_rightImg; }
    int scrollIndex() const { return m_scrollIndex; }

    void didTap();
    void didTapl();
    void didTapr();
    void copyToPasteboard(const QString& text);

private:
    void bannerSelected(int index);
    void loadBanner(int index, const QString& address);

    RemoteImageLoader& m_images;
    HomeMainItemView* m_cyView;
    HomeMainItemView* m_moreView;
    QLabel* m_tipLab;
    QLabel* m_tip1Lab;
    HomeBannerCarousel* m_collectionView;
    ImageView* m_leftImg;
    ImageView* m_rightImg;
    QList<ImageView*> m_bannerLoaders;
    QStringList m_bannerArr;
    int m_scrollIndex = 50;
};
