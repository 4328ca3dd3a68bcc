/*
 * Runs a foot terminal under a random app id and follows it through sway's tree, which swaymsg
 * prints as JSON. The constructor only launches the process: m_frame stays empty until
 * waitUntilShown or floatAt has read a node, so waitUntilShown comes first. floatAt then sends a
 * command that names the same id and polls until the tree shows the frame asked for. The
 * destructor kills the terminal and waits for its node to go.
 */
#include "support/NativeWaylandWindow.h"

#include "support/TestEnv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QUuid>

namespace {

// The node of sway's tree with this app id, searched depth first.
QJsonObject findNode(const QJsonObject& node, const QString& appId)
{
    // A node without an app_id (an output, a workspace) gives an empty string here, which never
    // equals the non-empty id of a window made here.
    if (node.value(QStringLiteral("app_id")).toString() == appId)
        return node;
    // sway keeps floating windows in a list of their own; without it the window would be lost from
    // sight once floatAt has run.
    for (const char* children : { "nodes", "floating_nodes" })
        for (const QJsonValue& child : node.value(QLatin1String(children)).toArray()) {
            const QJsonObject found = findNode(child.toObject(), appId);
            if (!found.isEmpty())
                return found;
        }
    return {};
}

// Where a node of sway's tree lies on the output.
QRect frameOf(const QJsonObject& node)
{
    const QJsonObject rect = node.value(QStringLiteral("rect")).toObject();
    return QRect(
        rect.value("x").toInt(), rect.value("y").toInt(), rect.value("width").toInt(), rect.value("height").toInt());
}

}

// The lines become the format of the shell's printf, inside single quotes. A single quote in a
// line is dropped, since it would end the string; a percent sign or a backslash is read by printf.
// The joining \n turns into a line break there.
NativeWaylandWindow::NativeWaylandWindow(const QStringList& lines)
    : NativeWaylandWindow(
        { QStringLiteral("--font=DejaVu Sans Mono:pixelsize=40"), QStringLiteral("--override=pad=40x40"),
            QStringLiteral("--override=colors.background=ffffff"),
            QStringLiteral("--override=colors.foreground=000000") },
        // The cursor hidden, the lines printed, then the terminal waits.
        QStringLiteral("printf '\\033[?25l") + QString(lines.join(QStringLiteral("\\n"))).replace(u'\'', QString())
            + QStringLiteral("'; sleep 600"))
{
}

// Eight hex digits of a fresh UUID keep this window's id apart from those of other test windows.
NativeWaylandWindow::NativeWaylandWindow(const QStringList& footOptions, const QString& script)
    : m_appId(QStringLiteral("corvel-test-") + QUuid::createUuid().toString(QUuid::Id128).left(8))
{
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(QProcess::nullDevice());
    // A terminal runs in a UTF-8 locale on a user's desktop; under the C
    // locale foot writes a warning into its own window, over the lines.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    m_process.setProcessEnvironment(environment);
    // foot takes its options first and the rest as the command to run in the window. start() does
    // not wait: a missing foot is reported by waitUntilShown.
    m_process.start(QStringLiteral("foot"),
        QStringList { QStringLiteral("--app-id=") + m_appId } + footOptions
            + QStringList { QStringLiteral("sh"), QStringLiteral("-c"), script });
}

NativeWaylandWindow::~NativeWaylandWindow()
{
    m_process.kill();
    m_process.waitForFinished(3000);
    // Gone from sway's tree, so that the next window gets the whole output.
    TestEnv::waitFor([this] { return !shownInTree().has_value(); }, 5000);
}

std::optional<QJsonObject> NativeWaylandWindow::shownInTree() const
{
    QProcess tree;
    tree.start(QStringLiteral("swaymsg"), { QStringLiteral("-r"), QStringLiteral("-t"), QStringLiteral("get_tree") });
    // A query that fails gives the same answer as a window that is not there, so a caller polling
    // for the window just asks again.
    if (!tree.waitForFinished(5000))
        return std::nullopt;
    const QJsonObject node = findNode(QJsonDocument::fromJson(tree.readAllStandardOutput()).object(), m_appId);
    if (node.isEmpty())
        return std::nullopt;
    return node;
}

bool NativeWaylandWindow::waitUntilShown(QString* why)
{
    // Checked before the polling, so that a missing foot is reported with its own error and not as
    // 15 seconds without a window.
    if (!m_process.waitForStarted(5000)) {
        *why = QStringLiteral("foot did not start: ") + m_process.errorString();
        return false;
    }
    const bool shown = TestEnv::waitFor(
        [this] {
            const std::optional<QJsonObject> node = shownInTree();
            if (!node)
                return false;
            // Stored at each poll, visible or not: the last one before success is the frame that
            // counts.
            m_frame = frameOf(*node);
            return node->value(QStringLiteral("visible")).toBool() && !m_frame.isEmpty();
        },
        15000);
    if (!shown)
        *why = QStringLiteral("sway did not show the foot window");
    // The first frame drawn.
    TestEnv::spin(700);
    return shown;
}

bool NativeWaylandWindow::floatAt(const QRect& frame, QString* why)
{
    QProcess command;
    // Commas keep the app_id criterion for all three commands; after a semicolon it would no
    // longer apply. Floating comes first, because a tiled window takes its place from the layout.
    command.start(QStringLiteral("swaymsg"),
        { QStringLiteral("[app_id=\"%1\"] floating enable, resize set %2 %3, move absolute position %4 %5")
                .arg(m_appId)
                .arg(frame.width())
                .arg(frame.height())
                .arg(frame.x())
                .arg(frame.y()) });
    if (!command.waitForFinished(5000) || command.exitCode() != 0) {
        *why = QStringLiteral("sway did not take the command to float the window");
        return false;
    }
    // An accepted command is not yet a placed window, so the frame is read back until position and
    // size both match.
    const bool placed = TestEnv::waitFor([&] {
        const std::optional<QJsonObject> node = shownInTree();
        if (!node)
            return false;
        m_frame = frameOf(*node);
        return m_frame == frame;
    });
    if (!placed)
        *why = QStringLiteral("sway did not float the window where asked");
    return placed;
}

// A frame of 1280x720 gives its top left 700x240; one of 500x200 is returned whole.
QRect NativeWaylandWindow::textArea() const
{
    // Two or three lines of 40-pixel text inside the 40-pixel padding.
    return QRect(m_frame.topLeft(), QSize(qMin(m_frame.width(), 700), qMin(m_frame.height(), 240)));
}
