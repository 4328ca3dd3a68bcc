// Windows of several papers on sway (scripts/wayland-env), drawn by a
// native Wayland client (foot, its cells coloured as a header, sidebars, a
// toolbar, a status bar; few lines at the top of an emptier window) and a
// terminal whose cursor waits in the first column under its last line:
// each picked through the snip from the desktop's picture, every line of it
// reaches the translation peer as a line of its own with its first letter,
// and nothing else does.

#include "platform/core/DesktopSession.h"
#include "screen/ScreenTool.h"
#include "screen/SnipManager.h"
#include "screen/SnipView.h"
#include "screen/SnipWindow.h"
#include "screen/SnipWindowController.h"
#include "screen/ToolContainer.h"
#include "support/Input.h"
#include "support/NativeWaylandWindow.h"
#include "support/TestEnv.h"
#include "support/WaylandOutput.h"
#include "support/program/SnipFixture.h"

#include <QColor>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>
#include <gtest/gtest.h>
#include <tuple>

namespace {

// Cells of text in an ink on a paper, then the rest of the row in the
// paper `rest` (printf's escapes: 24-bit colours, erase to the row's end).
QString cells(const QString& text, QColor ink, QColor paper)
{
    return QStringLiteral("\\033[38;2;%1;%2;%3m\\033[48;2;%4;%5;%6m%7")
        .arg(ink.red())
        .arg(ink.green())
        .arg(ink.blue())
        .arg(paper.red())
        .arg(paper.green())
        .arg(paper.blue())
        .arg(text);
}

QString rowEnd(QColor rest)
{
    return cells(QString(), rest, rest) + QStringLiteral("\\033[K\\n");
}

// A row of one paper.
QString row(const QString& text, QColor ink, QColor paper)
{
    return cells(text, ink, paper) + rowEnd(paper);
}

// A row of a sidebar's cells (14 wide) and the content beside them.
QString sideBySide(
    const QString& side, QColor sideInk, QColor sidePaper, const QString& content, QColor ink, QColor paper)
{
    return cells(side.leftJustified(14), sideInk, sidePaper) + cells(QStringLiteral(" ") + content, ink, paper)
        + rowEnd(paper);
}

struct Layout {
    const char* name;
    // The window's paper, the rows printed (the cursor hidden), and the
    // lines drawn.
    QColor paper;
    QString rows;
    QStringList lines;
    QSize size = QSize(560, 170);
};

QList<Layout> layouts()
{
    const QColor white(Qt::white);
    const QColor ink(0x22, 0x22, 0x22);
    const QColor header(0x33, 0x33, 0x33);
    const QColor darkSide(0x2b, 0x2f, 0x36);
    const QColor lightSide(0xec, 0xec, 0xec);
    const QColor editor(0x1e, 0x1e, 0x1e);
    const QColor code(0xd4, 0xd4, 0xd4);
    const QColor status(0x00, 0x7a, 0xcc);
    const QColor toolbar(0xe4, 0xe4, 0xe4);
    const QStringList content
        = { "Your order has shipped.", "It should arrive on Friday.", "Track the parcel online." };
    QList<Layout> all;
    all.append({ "dark header over a white body", white,
        row("", white, header) + row("  Account settings", white, header) + row("", white, header) + row("", ink, white)
            + row("  Change your password", ink, white) + row("  Sign out of all devices", ink, white),
        { "Account settings", "Change your password", "Sign out of all devices" } });
    for (const auto& [name, sideInk, sidePaper, contentInk, contentPaper] :
        { std::tuple { "dark sidebar beside white content", QColor(230, 230, 230), darkSide, ink, white },
            std::tuple { "light sidebar beside dark content", ink, lightSide, code, editor } }) {
        all.append({ name, contentPaper,
            sideBySide("", sideInk, sidePaper, "", contentInk, contentPaper)
                + sideBySide("  Inbox", sideInk, sidePaper, content[0], contentInk, contentPaper)
                + sideBySide("", sideInk, sidePaper, content[1], contentInk, contentPaper)
                + sideBySide("  Archive", sideInk, sidePaper, content[2], contentInk, contentPaper)
                + sideBySide("  Settings", sideInk, sidePaper, "", contentInk, contentPaper)
                + sideBySide("", sideInk, sidePaper, "", contentInk, contentPaper),
            { "Inbox", "Archive", "Settings", content[0], content[1], content[2] } });
    }
    all.append({ "light grey toolbar over a white document", white,
        row(" File  Edit  View  Help", ink, toolbar) + row("", ink, white) + row("  Dear Anna,", ink, white)
            + row("  Thank you for the letter.", ink, white) + row("  See you next week.", ink, white),
        { "File Edit View Help", "Dear Anna,", "Thank you for the letter.", "See you next week." } });
    all.append({ "dark editor over a blue status bar", editor,
        row(" for item in basket:", code, editor) + row("     total += item.price", code, editor)
            + row(" print(total)", code, editor) + row("", code, editor) + row(" Ln 3, Col 12   UTF-8", white, status),
        { "for item in basket:", "total += item.price", "print(total)", "Ln 3, Col 12 UTF-8" }, QSize(560, 120) });
    all.append({ "three lines at the top of a taller window", white,
        row(" See the receipt until the end.", ink, white) + row(" Keep the box for a month.", ink, white)
            + row(" Call us with any question.", ink, white),
        { "See the receipt until the end.", "Keep the box for a month.", "Call us with any question." },
        QSize(600, 290) });
    return all;
}

class Wayland_SnipLayouts : public SnipFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(DesktopSession::usesPortals()) << "not in a Wayland session (scripts/wayland-env)";
        ASSERT_NO_FATAL_FAILURE(SnipFixture::SetUp());
        tool().setTimeouts(kTranslationMs, ScreenTool::kReplyTimeoutMs);
    }

    // Snips the desktop's picture with a drag from one point to another
    // and waits until its translation shows; the texts the peer was asked
    // to translate for it.
    QStringList translateDrag(QPoint from, QPoint to, const QString& picture)
    {
        const qsizetype before = translationsAsked();
        snips().startCapture();
        if (!TestEnv::waitFor([this] { return snips().isWorking; }, kTranslationMs)) {
            ADD_FAILURE() << "no capture started";
            return {};
        }
        QPointer<SnipWindowController> controller = firstController(snips());
        QPointer<SnipWindow> panel = controller ? controller->window() : nullptr;
        if (!TestEnv::waitFor([&] { return panel && panel->windowHandle() && panel->windowHandle()->isExposed(); })) {
            ADD_FAILURE() << "no panel on screen";
            snips().endCapture();
            return {};
        }
        TestInput::drag(panel, from, to);
        if (!TestEnv::waitFor([&] { return controller && controller->snipView->toolContainer; })) {
            ADD_FAILURE() << "no toolbar after the drag";
            snips().endCapture();
            return {};
        }
        controller->snipView->toolContainer->click2();
        return translationOf(controller, before, picture);
    }
};

// Whether the desktop's picture shows the window's rows drawn at `frame`:
// more than its paper there, the same in two pictures in a row.
bool drawn(const QRect& frame, const QString& name)
{
    QImage last;
    return TestEnv::waitFor([&] {
        const QImage now = WaylandOutput::picture(name).copy(frame);
        bool ink = false;
        const int paper = qGray(now.pixel(0, 0));
        for (int y = 0; y < now.height() && !ink; ++y)
            for (int x = 0; x < now.width() && !ink; ++x)
                ink = qAbs(qGray(now.pixel(x, y)) - paper) > 60;
        const bool settled = ink && now == last;
        last = now;
        return settled;
    });
}

}

// Each layout in a floating foot window, dragged over whole: the text of
// every paper reaches the peer.
TEST_F(Wayland_SnipLayouts, EveryLineOfEveryAreaReachesThePeer)
{
    int shown = 0;
    for (const Layout& layout : layouts()) {
        SCOPED_TRACE(layout.name);
        const QString colour = layout.paper.name().mid(1);
        NativeWaylandWindow window(
            { QStringLiteral("--font=DejaVu Sans Mono:pixelsize=15"), QStringLiteral("--override=pad=0x0"),
                QStringLiteral("--override=colors.background=") + colour },
            QStringLiteral("printf '\\033[?25l%1'; sleep 600").arg(layout.rows));
        QString why;
        ASSERT_TRUE(window.waitUntilShown(&why)) << why.toStdString();
        // Each window somewhere else, so that no two drags start on one spot.
        const QRect frame(QPoint(100 + 30 * (shown++ % 3), 100), layout.size);
        ASSERT_TRUE(window.floatAt(frame, &why)) << why.toStdString();
        const QString name = QString::fromLatin1(layout.name).replace(' ', '-');
        ASSERT_TRUE(drawn(frame, name + "-shown.png"));
        expectEveryLineSent(translateDrag(frame.topLeft(), frame.bottomRight(), name + ".png"), layout.lines);
    }
}

// A terminal as a user starts it (foot's own font and colours), its
// cursor in the first column under its last line; the drag starts two
// pixels into the window, at its first column, and ends inside the
// cursor's row: both lines reach the peer with their first letters, and
// the cursor is no line.
TEST_F(Wayland_SnipLayouts, ATerminalWhoseCursorWaitsInTheFirstColumnKeepsEveryFirstLetter)
{
    NativeWaylandWindow terminal(
        {}, QStringLiteral("printf '\\n\\nHello world, good morning.\\nSee the receipt until the end.\\n'; sleep 600"));
    QString why;
    ASSERT_TRUE(terminal.waitUntilShown(&why)) << why.toStdString();
    ASSERT_TRUE(drawn(QRect(0, 0, 320, 80), QStringLiteral("terminal-cursor-shown.png")));
    expectEveryLineSent(translateDrag(QPoint(2, 8), QPoint(300, 66), QStringLiteral("terminal-cursor.png")),
        { "Hello world, good morning.", "See the receipt until the end." });
}
