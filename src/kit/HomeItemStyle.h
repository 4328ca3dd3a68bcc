#pragma once

#include <QList>
#include <QString>

// One entry of the home item catalogue: what a grid cell is drawn from.
struct HomeItemInfo {
    QString iconName;
    QString title;
    QString valueText;
    int order = 0;
    QString bgImageName;
};

// The items the tool grids of the home window and the personal-centre page
// can show. A grid reports clicks by position; the items carry no behaviour.
enum class HomeItemStyle {
    cjtc,
    wbfy,
    lxkf,
    yjfk,
    tscy,
    yyssfy,
    yythtc,
    rgfy,
    sptc,
    dhfy,
    tpfy,
    wdfy,
    lsjl,
    pmssfy,
    ejfy,
    czsm,
    fxrj,
    swhz,
    yysb,
    spzmsc,
    zbfy,
};

namespace HomeItemStyles {
// The record of one item; pure.
HomeItemInfo itemInfo(HomeItemStyle style);
// Every case in declaration order.
QList<HomeItemStyle> all();
}
