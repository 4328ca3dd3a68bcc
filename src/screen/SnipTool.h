#pragma once

// The buttons of the snip's toolbar, as reported through
// ToolContainer::toolClick.
enum class SnipTool {
    cancel = 0, // "取消"
    save = 1, // "保存区域"
    translate = 2, // "翻译"
};

constexpr int toolCode(SnipTool tool)
{
    return static_cast<int>(tool);
}
