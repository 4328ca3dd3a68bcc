/*
 * Maps each tool item to the icon, title, order number and background its cell is drawn from.
 * itemInfo() builds a fresh record on each call through make(), and all() lists the items by
 * counting through the enum's values.
 */
#include "kit/HomeItemStyle.h"

namespace HomeItemStyles {

// valueText is left empty for every item. The literals are decoded as UTF-8 because the titles are
// Chinese.
static HomeItemInfo make(const char* icon, const char* title, int order, const char* bg)
{
    return HomeItemInfo { QString::fromUtf8(icon), QString::fromUtf8(title), QString(), order, QString::fromUtf8(bg) };
}

// Order numbers repeat, for example 10 for both lsjl and czsm, so they cannot identify an item.
HomeItemInfo itemInfo(HomeItemStyle style)
{
    switch (style) {
    case HomeItemStyle::cjtc:
        return make("home_cjtc", "超精同传", 0, "");
    case HomeItemStyle::wbfy:
        return make("home_wbfy", "文本翻译", 8, "");
    case HomeItemStyle::lxkf:
        return make("home_lxkf", "联系客服", 0, "lxkf_bg");
    case HomeItemStyle::yjfk:
        return make("me_yjfk1", "意见反馈", 13, "");
    case HomeItemStyle::tscy:
        return make("home_tscy", "同声传译", 0, "tscy_bg");
    case HomeItemStyle::yyssfy:
        return make("home_yyssfy", "应用实时翻译(耳机)", 1, "");
    case HomeItemStyle::yythtc:
        return make("home_yythtc", "语音通话同传", 2, "");
    case HomeItemStyle::rgfy:
        return make("home_rgfy", "人工翻译", 3, "");
    case HomeItemStyle::sptc:
        return make("home_sptc", "视频同传", 4, "");
    case HomeItemStyle::dhfy:
        return make("home_dhfy", "电话翻译", 5, "");
    case HomeItemStyle::tpfy:
        return make("home_tpfy", "图片翻译(免费)", 6, "tpfy_bg");
    case HomeItemStyle::wdfy:
        return make("home_wdfy", "文档翻译", 7, "wdfy_bg");
    case HomeItemStyle::lsjl:
        return make("home_lsjl", "历史记录", 10, "");
    case HomeItemStyle::pmssfy:
        return make("home_pmssfy", "屏幕实时翻译", 9, "pmssfy_bg");
    // Shares the icon of yyssfy.
    case HomeItemStyle::ejfy:
        return make("home_yyssfy", "耳机翻译", 14, "");
    case HomeItemStyle::czsm:
        return make("home_czsm", "操作说明", 10, "");
    case HomeItemStyle::fxrj:
        return make("me_fxrj", "分享软件", 5, "");
    case HomeItemStyle::swhz:
        return make("me_swhz", "商务合作", 7, "");
    case HomeItemStyle::yysb:
        return make("home_yythtc", "语音识别", 13, "");
    case HomeItemStyle::spzmsc:
        return make("home_spzm", "视频字幕生成", 11, "spzm_bg");
    case HomeItemStyle::zbfy:
        return make("home_zbfy", "直播翻译", 12, "zbfy_bg");
    }
    // Reached only by a value outside the enum, which gets empty strings and order 0.
    return HomeItemInfo {};
}

QList<HomeItemStyle> all()
{
    QList<HomeItemStyle> out;
    // Relies on the enum running from 0 without gaps and ending in zbfy, which is 20; an item
    // declared after zbfy would be left out.
    for (int i = 0; i <= static_cast<int>(HomeItemStyle::zbfy); ++i)
        out.append(static_cast<HomeItemStyle>(i));
    return out;
}

}
