#pragma once

// The items of the personal centre's grid, by position (the grid reports
// the position of a clicked item).
enum class MeItem {
    history = 0, // 历史记录
    shareApp = 1, // 分享软件
    business = 2, // 商务合作
    contact = 3, // 联系客服
    feedback = 4, // 意见反馈
};
