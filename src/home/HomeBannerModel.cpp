/*
 * Copies four keys of a banner's JSON object into a plain struct, without judging their values.
 */
#include "home/HomeBannerModel.h"

#include "platform/core/Json.h"

HomeBannerModel parseHomeBanner(const Json& entry)
{
    HomeBannerModel banner;
    banner.address = entry["address"].string();
    banner.bannerUrl = entry["bannerUrl"].string();
    banner.name = entry["name"].string();
    banner.type = entry["type"].toInt();
    return banner;
}
