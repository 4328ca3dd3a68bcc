#pragma once

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

// A window of another program (a browser, an editor, a terminal, a dialog)
// on the X server, started as a user starts it. It is found by its title
// (or its class), and is ready once the server shows it and its picture
// holds still with something drawn on it: the program has painted it.
class ProgramWindow {
public:
    ProgramWindow(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment);
    // Ends the program and waits until its window has left the screen.
    ~ProgramWindow();
    ProgramWindow(const ProgramWindow&) = delete;
    ProgramWindow& operator=(const ProgramWindow&) = delete;

    // Waits until a window whose title matches `title` (xdotool's search,
    // or its class with `byClass`) is shown and painted; false, and why,
    // when it is not within the time bound that guards against a hang.
    // Once the window is found, a later call waits until its title matches
    // `title` (the program shows another page in it), then until painted.
    bool waitUntilPainted(const QString& title, QString* why, bool byClass = false);
    // The window's id on the server, once found (for xdotool or xprop).
    QString id() const { return m_id; }
    // The window's title as the server has it now.
    QString title() const;
    // The window's own area on the screen, and with the frame the window
    // manager drew around it (the same when there is none).
    QRect area() const { return m_area; }
    QRect frame() const { return m_frame; }
    // What the screen shows in an area (screen pixels).
    static QImage picture(const QRect& area);

private:
    // Whether the program runs, the titles of the windows shown and the last
    // the program said: the why of a window that does not show.
    QString state() const;
    // Waits until the window is found and shown.
    bool shown(const QString& title, bool byClass);
    // Ends the program and waits until its window has left the screen.
    void end();

    QTemporaryFile m_errors;
    QProcess m_process;
    QString m_id;
    QRect m_area;
    QRect m_frame;
};
