#include "support/CorpusChat.h"

#include "support/FakeIrcServer.h"
#include "support/FakeNotificationDaemon.h"
#include "support/InkBlocks.h"
#include "support/ProgramWindow.h"
#include "support/RealProgramCorpus.h"
#include "support/TestEnv.h"

#include <QHash>
#include <QProcess>
#include <algorithm>
#include <optional>
#include <unistd.h>

namespace {

// xdotool's answer; none when it fails or hangs.
std::optional<QByteArray> xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    return process.exitCode() == 0 ? std::optional(process.readAllStandardOutput()) : std::nullopt;
}

constexpr QRgb kWhite = qRgb(255, 255, 255);

// The white box (a list, a text view, an entry) on the window's grey at a
// point: along the point's row, the white pixels around it (over lines of
// up to two pixels inside it, such as the nicks' column's edge); up and
// down, the box's edge left of them (its border, or its white) until the
// window's grey (a picked row's grey is no edge).
QRect whiteBoxAt(const QImage& window, const QPoint& at, QRgb grey)
{
    const auto white = [&](int x, int y) { return InkBlocks::isPaper(window.pixel(x, y), kWhite); };
    const auto whiteNear = [&](int x, int y, int step) {
        for (int i = 0; i < 3; ++i)
            if (x + i * step >= 0 && x + i * step < window.width() && white(x + i * step, y))
                return true;
        return false;
    };
    int left = at.x();
    while (left > 0 && whiteNear(left - 1, at.y(), -1))
        --left;
    int right = at.x();
    while (right + 1 < window.width() && whiteNear(right + 1, at.y(), 1))
        ++right;
    const int edge = std::max(0, left - 1);
    const auto inside = [&](int y) { return !InkBlocks::isPaper(window.pixel(edge, y), grey); };
    int top = at.y();
    while (top > 0 && inside(top - 1))
        --top;
    int bottom = at.y();
    while (bottom + 1 < window.height() && inside(bottom + 1))
        ++bottom;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// The window's own grey: its commonest colour that is not white.
QRgb windowGrey(const QImage& window)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < window.height(); ++y)
        for (int x = 0; x < window.width(); ++x)
            if (!InkBlocks::isPaper(window.pixel(x, y), kWhite))
                ++counts[window.pixel(x, y)];
    QRgb commonest = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(commonest))
            commonest = it.key();
    return commonest;
}

}

namespace CorpusChat {

void capture(RealProgramCorpus& corpus)
{
    const QString channel = QStringLiteral("#garden");
    const QString topic = QStringLiteral("Planting starts on Saturday");
    const QList<FakeIrcServer::Said> said = { { "ben", "Has anyone planted the tulips yet?" },
        { "carla", "Yes, all forty of them." }, { "dev", "I will bring the seed trays tomorrow." } };
    FakeIrcServer server(channel, topic, { "ben", "carla", "dev" }, said);
    // The client asks for the desktop's notices as it starts, and says so
    // in the channel when there are none.
    FakeNotificationDaemon notices;
    if (!server.listen() || !notices.start()) {
        corpus.fail(QStringLiteral("hexchat: no chat server or no notification service for it"));
        return;
    }
    // A first start's settings: no list of networks, no timestamps, no
    // logs, no notices; its window's size; GTK 2's cursor not blinking.
    TestEnv::writeFile(corpus.file("config/hexchat/hexchat.conf"),
        "version = 2.16.1\ngui_slist_skip = 1\ngui_join_dialog = 0\ngui_tray = 0\nirc_nick1 = anna\n"
        "irc_nick2 = anna_\nirc_nick3 = anna__\nirc_user_name = anna\nirc_real_name = Anna\nstamp_text = 0\n"
        "text_replay = 0\nirc_logging = 0\ntext_font = Monospace 10\ngui_input_spell = 0\n"
        "input_balloon_chans = 0\ninput_balloon_hilight = 0\ninput_balloon_priv = 0\n"
        "input_tray_chans = 0\ninput_tray_hilight = 0\ninput_tray_priv = 0\n"
        "gui_win_save = 0\ngui_win_width = 860\ngui_win_height = 440\ngui_win_left = 40\ngui_win_top = 40\n");
    TestEnv::writeFile(corpus.file("home/.gtkrc-2.0"), "gtk-cursor-blink = 0\n");
    ProgramWindow hexchat(QStringLiteral("hexchat"),
        { "--no-plugins", QStringLiteral("irc://127.0.0.1:%1/%2").arg(server.port()).arg(channel) },
        corpus.environment());
    // Run by root, it first warns in a dialog of its own and waits.
    if (geteuid() == 0) {
        QString warning;
        const bool shown = TestEnv::waitFor([&] {
            warning = QString::fromLatin1(xdotool({ "search", "--onlyvisible", "--class", "hexchat" })
                                              .value_or(QByteArray())
                                              .split('\n')
                                              .value(0)
                                              .trimmed());
            return !warning.isEmpty();
        });
        if (!shown || !xdotool({ "windowactivate", "--sync", warning, "key", "Return" })) {
            corpus.fail(QStringLiteral("hexchat: its warning to root was not shown or not closed"));
            return;
        }
    }
    QString why;
    if (!hexchat.waitUntilPainted(QStringLiteral("%1 - HexChat$").arg(channel), &why)) {
        corpus.fail(QStringLiteral("hexchat: ") + why);
        return;
    }
    const QRect area = hexchat.area();
    const QImage window = ProgramWindow::picture(area);
    // Across the window's middle: the tree of the server and its channel,
    // the channel's text, and the members' list; the topic over the text.
    const int middle = window.height() / 2;
    const QRgb grey = windowGrey(window);
    const QRect tree = whiteBoxAt(window, QPoint(8, middle), grey);
    const QRect view = whiteBoxAt(window, QPoint(window.width() / 2, middle), grey);
    const QRect members = whiteBoxAt(window, QPoint(window.width() - 12, middle), grey);
    // The topic's entry, along a row over its text.
    const QPoint inTopic(view.right() - 30, view.top() - 14);
    const QRect topicBar = whiteBoxAt(window, QPoint(inTopic.x(), whiteBoxAt(window, inTopic, grey).top() + 2), grey);
    if (tree.width() < 60 || view.width() < 200 || members.width() < 40 || members.left() <= view.right()
        || topicBar.bottom() >= view.top() || topicBar.width() < 200) {
        corpus.fail(QStringLiteral("hexchat: the channel's text, tree, topic and members were not found"));
        return;
    }
    QStringList text = { QStringLiteral("* Now talking on %1").arg(channel),
        QStringLiteral("* Topic for %1 is: %2").arg(channel, topic) };
    for (const FakeIrcServer::Said& s : said)
        text << s.nick + ' ' + s.text;
    const QStringList names = { "anna", "ben", "carla", "dev" };
    const QStringList servers = { "irc.local", channel };
    const QString menu = QStringLiteral("HexChat View Server Settings Window Help");
    const auto onScreen = [&](const QRect& r) { return r.intersected(window.rect()).translated(area.topLeft()); };
    corpus.add("hexchat: the channel's text", onScreen(view), text);
    // From the first nick to the end of the longest line (the edge of the
    // nicks' column runs down the whole text).
    const QList<QRect> ink = InkBlocks::of(window, view.adjusted(2, 2, -2, -2), kWhite, 40);
    if (ink.size() == 1)
        corpus.add("hexchat: the nicks and their lines, from the first nick to the longest line",
            onScreen(ink.first().adjusted(-4, -4, 4, 4)), text);
    else
        corpus.fail(QStringLiteral("hexchat: %1 blocks of ink in the channel's text").arg(ink.size()));
    corpus.add(
        "hexchat: the topic over the channel's text", onScreen(topicBar.united(view)), QStringList { topic } + text);
    corpus.add("hexchat: the members", onScreen(members), names);
    corpus.add("hexchat: the server and its channel", onScreen(tree), servers);
    corpus.add("hexchat: the menu bar", onScreen(QRect(0, 0, window.width(), tree.top() - 2)), { menu });
    const QStringList all = QStringList { menu } + servers + QStringList { topic, "0 ops, 4 total" } + text + names
        + QStringList { "anna" };
    corpus.add("hexchat: the window", area, all);
    // Its title bar names the nick, the server and the channel.
    corpus.add("hexchat: the whole window with its frame", hexchat.frame(), QStringList { hexchat.title() } + all);
}

}
