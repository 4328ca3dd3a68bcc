#pragma once

#include <QPixmap>

class QPainter;
class QRectF;

// One banner of the tools page's carousel: its picture, drawn to fill the
// item with corners rounded by 5 points over a clear background; a light
// grey item until the picture has loaded.
class HomeBannerCell {
public:
    static constexpr qreal cornerRadius = 5;

    const QPixmap& bannerImg() const { return m_bannerImg; }
    void setBannerImg(const QPixmap& picture) { m_bannerImg = picture; }

    void draw(QPainter& painter, const QRectF& frame) const;

private:
    QPixmap m_bannerImg;
};
