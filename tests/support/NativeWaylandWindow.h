#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <optional>

// A window of a native Wayland client (the foot terminal) showing known
// lines in black on white, for the tests that run in the Wayland session of
// scripts/wayland-env. sway places it (alone on the output, it fills it);
// its frame is read back from sway.
class NativeWaylandWindow {
public:
    explicit NativeWaylandWindow(const QStringList& lines);
    // foot with its own options (none: as a user starts it), running a
    // shell script (printf's escapes colour its cells: a layout of several
    // papers, a prompt and its cursor).
    NativeWaylandWindow(const QStringList& footOptions, const QString& script);
    ~NativeWaylandWindow();

    NativeWaylandWindow(const NativeWaylandWindow&) = delete;
    NativeWaylandWindow& operator=(const NativeWaylandWindow&) = delete;

    // Waits until sway shows the window; false (and why) when it does not.
    bool waitUntilShown(QString* why);
    // Has sway float the shown window at `frame` and waits until it is
    // there; false (and why) when it does not get there.
    bool floatAt(const QRect& frame, QString* why);
    // The window's frame on the output (logical pixels, which XWayland's
    // root window uses too).
    QRect frame() const { return m_frame; }
    // The part of the frame that holds the lines.
    QRect textArea() const;

private:
    // The window's node in sway's tree, while sway has it.
    std::optional<QJsonObject> shownInTree() const;

    QProcess m_process;
    QString m_appId;
    QRect m_frame;
};
