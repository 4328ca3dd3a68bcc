#include "support/ProgramWindow.h"

#include "platform/core/ScreenPicture.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QRegularExpression>
#include <QScreen>

namespace {

// xdotool's or xprop's answer; empty when it fails or hangs.
QByteArray ask(const QString& tool, const QStringList& arguments, int timeoutMs = 10000)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return process.exitCode() == 0 ? process.readAllStandardOutput() : QByteArray();
}

// The window's area on the screen, as the server reports it.
QRect geometryOf(const QString& id)
{
    QHash<QString, int> values;
    for (const QByteArray& line : ask("xwininfo", { "-id", id }).split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            values.insert(QString::fromLatin1(line.left(colon).trimmed()), line.mid(colon + 1).trimmed().toInt());
    }
    return QRect(values.value("Absolute upper-left X"), values.value("Absolute upper-left Y"), values.value("Width"),
        values.value("Height"));
}

// The frame a window manager put around the window: its area grown by the
// frame's extents (left, right, top, bottom), when the manager gives them.
QRect frameAround(const QString& id, const QRect& area)
{
    const QByteArray answer = ask("xprop", { "-id", id, "_NET_FRAME_EXTENTS" });
    const qsizetype equals = answer.indexOf('=');
    if (equals < 0)
        return area;
    const QList<QByteArray> extents = answer.mid(equals + 1).trimmed().split(',');
    if (extents.size() != 4)
        return area;
    const QRect frame = area.adjusted(-extents[0].trimmed().toInt(), -extents[2].trimmed().toInt(),
        extents[1].trimmed().toInt(), extents[3].trimmed().toInt());
    // The part of it on the screen.
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? frame.intersected(screen->geometry()) : frame;
}

// Whether a picture shows more than one colour.
bool drawn(const QImage& picture)
{
    if (picture.isNull())
        return false;
    const QRgb first = picture.pixel(0, 0);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != first)
                return true;
    return false;
}

}

ProgramWindow::ProgramWindow(
    const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    m_process.setProcessEnvironment(environment);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    // What the program says goes to a file of the test's own, for the why of
    // a window that never shows.
    m_errors.setFileTemplate(QDir::temp().filePath(QStringLiteral("program-XXXXXX.txt")));
    if (m_errors.open())
        m_process.setStandardErrorFile(m_errors.fileName());
    else
        m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.start(program, arguments);
}

ProgramWindow::~ProgramWindow()
{
    end();
}

bool ProgramWindow::waitUntilPainted(const QString& title, QString* why, bool byClass)
{
    if (!m_process.waitForStarted(10000)) {
        *why = QStringLiteral("%1 did not start: %2").arg(m_process.program(), m_process.errorString());
        return false;
    }
    // A window found before shows another page: its title says when.
    if (!m_id.isEmpty() && !byClass) {
        const QRegularExpression pattern(title);
        const bool retitled = TestEnv::waitFor([&] { return pattern.match(this->title()).hasMatch(); });
        if (!retitled) {
            *why = QStringLiteral("the window of %1 was never titled \"%2\"").arg(m_process.program(), title);
            return false;
        }
    }
    // The program's window, once it is mapped: xdotool waits for it, the
    // loop for the window manager's frame.
    const bool found = shown(title, byClass);
    if (!found) {
        *why = QStringLiteral("no window \"%1\" of %2 was shown; %3").arg(title, m_process.program(), state());
        return false;
    }
    // Painted: the picture of the window and its frame shows something and
    // is the same in three pictures in a row.
    QImage last;
    int same = 0;
    const bool painted = TestEnv::waitFor([&] {
        m_area = geometryOf(m_id);
        m_frame = frameAround(m_id, m_area);
        const QImage now = picture(m_frame);
        same = drawn(now) && now == last ? same + 1 : 0;
        last = now;
        if (same < 2)
            TestEnv::spin(50);
        return same >= 2;
    });
    if (!painted)
        *why = QStringLiteral("the window \"%1\" of %2 never held still").arg(title, m_process.program());
    return painted;
}

bool ProgramWindow::shown(const QString& title, bool byClass)
{
    return TestEnv::waitFor([&] {
        if (m_id.isEmpty()) {
            const QList<QByteArray> ids
                = ask("xdotool", { "search", "--onlyvisible", byClass ? "--class" : "--name", title }, 5000)
                      .split('\n');
            m_id = QString::fromLatin1(ids.value(0).trimmed());
        }
        if (m_id.isEmpty())
            return false;
        m_area = geometryOf(m_id);
        m_frame = frameAround(m_id, m_area);
        return !m_area.isEmpty() && ask("xwininfo", { "-id", m_id }).contains("IsViewable");
    });
}

void ProgramWindow::end()
{
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    // Gone from the screen, so that the next window's picture has none of it.
    if (!m_id.isEmpty())
        TestEnv::waitFor([this] { return !ask("xwininfo", { "-id", m_id }).contains("IsViewable"); }, 10000);
}

QString ProgramWindow::state() const
{
    const QString running = m_process.state() == QProcess::Running
        ? QStringLiteral("it runs")
        : QStringLiteral("it ended with %1").arg(m_process.exitCode());
    QStringList titles;
    for (const QByteArray& id : ask("xdotool", { "search", "--onlyvisible", "--name", "." }).split('\n'))
        if (!id.trimmed().isEmpty())
            titles << QString::fromUtf8(
                ask("xdotool", { "getwindowname", QString::fromLatin1(id.trimmed()) }).trimmed());
    titles.removeAll(QString());
    QFile said(m_errors.fileName());
    const QString lastSaid = said.open(QIODevice::ReadOnly) ? QString::fromUtf8(said.readAll().right(1500)) : QString();
    return QStringLiteral("%1; windows shown: \"%2\"; it said: %3")
        .arg(running, titles.join(QStringLiteral("\", \"")), lastSaid);
}

QString ProgramWindow::title() const
{
    return m_id.isEmpty() ? QString() : QString::fromUtf8(ask("xdotool", { "getwindowname", m_id }).trimmed());
}

QImage ProgramWindow::picture(const QRect& area)
{
    return ScreenPicture::grab(area);
}
