/*
 * Stacks four menu items and passes clicks on them to the owner by index. The colours and icons of
 * all items are derived from m_selectIndex alone, so a redraw needs no knowledge of the earlier
 * highlight.
 */
#include "settings/SettingMainLeftView.h"

#include "kit/ClickRecognizer.h"
#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "kit/Style.h"
#include "kit/ViewExtensions.h"
#include "platform/ui/Anchors.h"
#include "settings/SettingMainCustomView.h"

#include <QLabel>

namespace {
const char* const titles[4] = { "声音设置", "字幕设置", "字幕导出", "翻译设置" };
}

SettingMainLeftView::SettingMainLeftView(QWidget* parent)
    : SwallowingView(parent)
{
    const std::function<void()> actions[4]
        = { [this] { didTap(); }, [this] { didTap1(); }, [this] { didTap2(); }, [this] { didTap3(); } };
    for (int i = 0; i < 4; ++i) {
        auto* item = new SettingMainCustomView(this);
        item->titleLab()->setText(QString::fromUtf8(titles[i]));
        // The action is copied into the handler, because the array it comes from ends with the
        // constructor.
        ClickRecognizer::attach(item, [action = actions[i]](ClickRecognizer&) { action(); });
        auto anchors = Anchors::make(item).centerX(this).size(148, 43);
        if (i == 0)
            anchors.top(this, 20);
        else
            anchors.top(m_items[i - 1], 10, Anchors::Bottom);
        // Stored before the next pass, which hangs its item from this one.
        m_items[i] = item;
    }
    // Runs after the loop, since redraw uses all four items.
    redraw();
}

QString SettingMainLeftView::iconName(int index, bool highlighted)
{
    // File numbers start at 1: index 0 highlighted gives "setting1_s", index 3 plain gives
    // "setting4_n".
    return QStringLiteral("setting%1%2").arg(index + 1).arg(highlighted ? QStringLiteral("_s") : QStringLiteral("_n"));
}

void SettingMainLeftView::setSelectIndex(int index)
{
    // An index outside 0 to 3 matches no item and leaves the menu without a highlight.
    m_selectIndex = index;
    redraw();
}

void SettingMainLeftView::report(int index)
{
    if (didSelectItem)
        didSelectItem(index);
}

void SettingMainLeftView::redraw()
{
    for (int i = 0; i < 4; ++i) {
        const bool highlighted = i == m_selectIndex;
        ViewExt::setLayerBackgroundColor(m_items[i], highlighted ? accentColor() : QColor(Qt::transparent));
        Style::setTextColor(m_items[i]->titleLab(), highlighted ? QColor(Qt::white) : QColor(Qt::black));
        m_items[i]->iconImg()->setImageName(iconName(i, highlighted));
    }
}
