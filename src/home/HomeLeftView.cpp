/*
 * Builds the rail's items, registers each under its page index and reports clicks by that index. A
 * click changes no colours by itself: selectIndex has to be written first, then refreshSelection
 * redraws the items from it. m_items ties the two halves together, as makeItem fills it and
 * refreshSelection reads it.
 */
#include "home/HomeLeftView.h"

#include "home/HomePage.h"
#include "kit/ClickRecognizer.h"
#include "kit/HomeLeftCustomView.h"
#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "kit/Style.h"
#include "platform/ui/Anchors.h"

#include <QLabel>

namespace {
// The pages that can look selected. Sign-out and account deletion are left out, so
// refreshSelection never touches their look.
const HomePage kPages[] = { HomePage::tools, HomePage::me, HomePage::history, HomePage::settings, HomePage::version,
    HomePage::invite, HomePage::activities };
}

HomeLeftView::HomeLeftView(QWidget* parent)
    : HomeLayerView(parent)
{
    setLayerColor(Qt::white);
    // Built in field order; placed in rail order.
    auto* tool = makeItem(pageIndex(HomePage::tools), QStringLiteral("工具"), true);
    auto* my = makeItem(pageIndex(HomePage::me), QStringLiteral("我的中心"), true);
    // Built although it gets no place, because refreshSelection looks up an item for every entry
    // of kPages.
    makeItem(pageIndex(HomePage::history), QStringLiteral("历史"), false);
    auto* setting = makeItem(pageIndex(HomePage::settings), QStringLiteral("通用设置"), true);
    auto* version = makeItem(pageIndex(HomePage::version), QStringLiteral("检测更新"), true);
    auto* active = makeItem(pageIndex(HomePage::activities), QStringLiteral("活动"), true);
    auto* invite = makeItem(pageIndex(HomePage::invite), QStringLiteral("学霸卡"), true);
    auto* logout = makeItem(pageIndex(HomePage::signOut), QStringLiteral("退出登录"), true);
    auto* cancel = makeItem(pageIndex(HomePage::deleteAccount), QStringLiteral("注销"), true);

    // The tools item starts drawn as selected.
    tool->setLayerColor(accentColor());
    Style::setTextColor(tool->titleLab(), Qt::white);
    tool->iconImg()->setImageName(iconName(0, true));

    // Raise in the order the rail adds them.
    for (QWidget* w : { static_cast<QWidget*>(tool), static_cast<QWidget*>(my), static_cast<QWidget*>(setting),
             static_cast<QWidget*>(active), static_cast<QWidget*>(version), static_cast<QWidget*>(invite),
             static_cast<QWidget*>(logout), static_cast<QWidget*>(cancel) })
        w->raise();

    // Each item hangs from the one above, so the tops are 20, 73, 126, 179, 232 and, after the 50
    // high activities item, 292. Resizing one moves those below it.
    Anchors::make(tool).top(this, 20).centerX(this).size(148, 43);
    Anchors::make(my).top(tool, 10, Anchors::Bottom).centerX(this).size(148, 43);
    Anchors::make(setting).top(my, 10, Anchors::Bottom).centerX(this).size(148, 43);
    Anchors::make(version).top(setting, 10, Anchors::Bottom).centerX(this).size(148, 43);
    Anchors::make(active).top(version, 10, Anchors::Bottom).centerX(this).size(150, 50);
    Anchors::make(invite).top(active, 10, Anchors::Bottom).centerX(this).size(148, 43);
    // The last two stack upwards from the bottom edge: this one ends 15 above it, and sign-out
    // ends 15 + 43 + 10 = 68 above it.
    Anchors::make(cancel).bottom(this, -15).centerX(this).size(148, 43);
    Anchors::make(logout).bottom(cancel, -10, Anchors::Top).centerX(this).size(148, 43);
}

QString HomeLeftView::iconName(int index, bool selected)
{
    QString base;
    switch (static_cast<HomePage>(index)) {
    case HomePage::tools:
        base = QStringLiteral("home_gj");
        break;
    case HomePage::me:
        base = QStringLiteral("home_me");
        break;
    case HomePage::settings:
        base = QStringLiteral("home_sz");
        break;
    case HomePage::version:
        base = QStringLiteral("home_bb");
        break;
    case HomePage::invite:
        base = QStringLiteral("home_xbk");
        break;
    case HomePage::activities:
        base = QStringLiteral("home_hd");
        break;
    case HomePage::signOut:
        // Returns at once, skipping the suffix below, so the icon is the same whether selected or
        // not.
        return QStringLiteral("home_tui");
    case HomePage::deleteAccount:
        return QStringLiteral("home_zx");
    default:
        // The history page and unknown indices end here with an empty name.
        return QString();
    }
    // The settings page gives "home_sz", or "home_sz_s" when selected.
    return selected ? base + QStringLiteral("_s") : base;
}

HomeLeftCustomView* HomeLeftView::makeItem(int index, const QString& title, bool placed)
{
    auto* item = new HomeLeftCustomView(placed ? this : nullptr);
    // The rail still owns the unplaced item. Without the explicit hide it would appear together
    // with the rail.
    if (!placed)
        item->setParent(this), item->hide();
    item->setCornerRadius(5);
    item->setLayerColor(Qt::transparent);
    item->titleLab()->setText(title);
    // Page titles that are not selected stay black until the first refreshSelection, which turns
    // them to color666666.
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
    for (HomePage page : kPages) {
        const int index = pageIndex(page);
        // The pointer is used unchecked, so a page added to kPages also needs a makeItem call in
        // the constructor.
        HomeLeftCustomView* view = m_items.value(index);
        // A selectIndex outside kPages, such as that of sign-out, leaves every page unselected.
        const bool selected = index == selectIndex;
        view->setLayerColor(selected ? accentColor() : QColor(Qt::transparent));
        Style::setTextColor(view->titleLab(), selected ? QColor(Qt::white) : color666666());
        if (page != HomePage::history)
            view->iconImg()->setImageName(iconName(index, selected));
    }
}
