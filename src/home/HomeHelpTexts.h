#pragma once

#include <QStringList>

namespace HomeHelpTexts {
// The help texts of the common tools, one per tool in the grid's order.
QStringList commonTools();
}
