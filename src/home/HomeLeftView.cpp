#include "home/HomeLeftView.h"

#include "home/HomeLeftCustomView.h"
#include "kit/ClickRecognizer.h"
#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "kit/Style.h"
#include "platform/ui/Anchors.h"

#include <QLabel>

namespace {
const int kPageIndexes[] = { 0, 1, 2, 3, 5, 6, 9 };
}

HomeLeftView::HomeLeftView(QWidget* parent)
    : HomeLayerView(parent)
{
    setLayerColor(Qt::white);
    // Built in field order; placed in rail order.
    auto* tool = makeItem(0, QStringLiteral("工具"), true);
    auto* my = makeItem(1, QStringLiteral("我的中心"), true);
    makeItem(2, QStringLiteral("历史"), false);
    auto* setting = makeItem(3, QStringLiteral("通用设置"), true);
    auto* version = makeItem(5, QStringLiteral("检测更新"), true);
    auto* active = makeItem(9, QStringLiteral("活动"), true);
    auto* invite = makeItem(6, QStringLiteral("学霸卡"), true);
    auto* logout = makeItem(7, QStringLiteral("退出登录"), true);
    auto* cancel = makeItem(8, QStringLiteral("注销"), true);

    // The tools item starts drawn as selected.
    tool->setLayerColor(accentColor());
    Style::setTextColor(tool->titleLab(), Qt::white);
    tool->iconImg()->setImageName(iconName(0, true));

    // Raise in the order the rail adds them.
    for (QWidget* w : { static_cast<QWidget*>(tool), static_cast<QWidget*>(my), static_cast<QWidget*>(setting),
             static_cast<QWidget*>(active), static_cast<QWidget*>(version), static_cast<QWidget*>(invite),
             static_cast<QWidget*>(logout), static_cast<QWidget*>(cancel) })
        w->raise();

    Anchors::make(tool).top(this, 20).centerX(this).size(148, 43);
    Anchors::make(my).top(tool, 10, Anchors::Bottom).centerX(this).size(148, 43);
    Anchors::make(setting).top(my, 10, Anchors::Bottom).centerX(this).size(148, 43);
    Anchors::make(version).top(setting, 10, Anchors::Bottom).centerX(this).size(148, 43);
    Anchors::make(active).top(version, 10, Anchors::Bottom).centerX(this).size(150, 50);
    Anchors::make(invite).top(active, 10, Anchors::Bottom).centerX(this).size(148, 43);
    Anchors::make(cancel).bottom(this, -15).centerX(this).size(148, 43);
    Anchors::make(logout).bottom(cancel, -10, Anchors::Top).centerX(this).size(148, 43);
}

QString HomeLeftView::iconName(int index, bool selected)
{
    QString base;
    switch (index) {
    case 0:
        base = QStringLiteral("home_gj");
        break;
    case 1:
        base = QStringLiteral("home_me");
        break;
    case 3:
        base = QStringLiteral("home_sz");
        break;
    case 5:
        base = QStringLiteral("home_bb");
        break;
    case 6:
        base = QStringLiteral("home_xbk");
        break;
    case 9:
        base = QStringLiteral("home_hd");
        break;
    case 7:
        return QStringLiteral("home_tui");
    case 8:
        return QStringLiteral("home_zx");
    default:
        return QString();
    }
    return selected ? base + QStringLiteral("_s") : base;
}

HomeLeftCustomView* HomeLeftView::makeItem(int index, const QString& title, bool placed)
{
    auto* item = new HomeLeftCustomView(placed ? this : nullptr);
    if (!placed)
        item->setParent(this), item->hide();
    item->setCornerRadius(5);
    item->setLayerColor(Qt::transparent);
    item->titleLab()->setText(title);
    Style::setTextColor(item->titleLab(), Qt::black);
    item->iconImg()->setImageName(iconName(index, false));
    ClickRecognizer::attach(item, [this, index](ClickRecognizer&) { report(index); });
    m_items.insert(index, item);
    return item;
}

void HomeLeftView::report(int index)
{
    if (didSelectItem)
        didSelectItem(index);
}

void HomeLeftView::refreshSelection()
{
    for (int index : kPageIndexes) {
        HomeLeftCustomView* view = m_items.value(index);
        const bool selected = index == selectIndex;
        view->setLayerColor(selected ? accentColor() : QColor(Qt::transparent));
        Style::setTextColor(view->titleLab(), selected ? QColor(Qt::white) : color666666());
        if (index != 2)
            view->iconImg()->setImageName(iconName(index, selected));
    }
}
