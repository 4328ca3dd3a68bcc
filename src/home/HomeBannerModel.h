#pragma once

#include <QString>

class Json;

// One banner of the tools page.
struct HomeBannerModel {
    QString address; // web address the banner opens (types 1 and 2)
    QString bannerUrl; // address of its picture
    QString name;
    qint64 type = 0; // 1, 2: open the address; 6: study-card input

    bool operator==(const HomeBannerModel&) const = default;
};

// One entry of the banner list; missing keys give "" and 0.
HomeBannerModel parseHomeBanner(const Json& entry);
