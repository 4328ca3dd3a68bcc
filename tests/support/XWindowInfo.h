#pragma once

#include <QRect>
#include <QString>

class QWidget;

// What the X server says of a window, asked through xwininfo, independent
// of what the toolkit believes.
namespace XWindowInfo {
// The window's map state: "IsViewable", "IsUnMapped", ...; empty when
// xwininfo gives no answer.
QString mapState(const QWidget& window);
// The area on screen of the window titled `title`, once it is viewable and
// larger than a pixel (asked through xdotool); empty when it is not there
// within `timeoutMs`.
QRect areaOf(const QString& title, int timeoutMs = 120000);
}
