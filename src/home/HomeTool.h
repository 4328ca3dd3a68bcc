#pragma once

// The tools of the home window's common grid, by their position in it (the
// position the grid reports on a click).
enum class HomeTool {
    interpreting = 0, // 同声传译
    screenTranslate = 1, // 屏幕实时翻译
    document = 2, // 文档翻译
    picture = 3, // 图片翻译(免费)
    headphones = 4, // 耳机翻译
    liveStream = 5, // 直播翻译
    speechRecognition = 6, // 语音识别
    contact = 7, // 联系客服
};
