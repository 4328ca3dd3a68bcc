#pragma once

#include <QString>

class QWidget;

// What the X server says of a window, asked through xwininfo, independent
// of what the toolkit believes.
namespace XWindowInfo {
// The window's map state: "IsViewable", "IsUnMapped", ...; empty when
// xwininfo gives no answer.
QString mapState(const QWidget& window);
}
