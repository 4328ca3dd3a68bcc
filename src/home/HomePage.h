#pragma once

// The items of the home window's navigation rail, by the index each reports
// (the home screen's selectIndex). The sign-out and account-deletion items
// open cards over the page instead of a page.
enum class HomePage {
    tools = 0, // 工具
    me = 1, // 我的中心
    history = 2, // 历史 (never placed)
    settings = 3, // 通用设置
    version = 5, // 检测更新
    invite = 6, // 学霸卡
    signOut = 7, // 退出登录
    deleteAccount = 8, // 注销
    activities = 9, // 活动
};

constexpr int pageIndex(HomePage page)
{
    return static_cast<int>(page);
}
