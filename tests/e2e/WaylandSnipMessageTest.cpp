// The status a snip says about its picture ("有 N 行未能翻译…") in a Wayland
// session (scripts/wayland-env), read back from the compositor's own
// picture of the output: whole, with its count, on the screen and over no
// line of a native window's text, for a narrow drag and for the whole screen
// that a click picks there.

#include "platform/core/DesktopSession.h"
#include "screen/SnipView.h"
#include "screen/ToolContainer.h"
#include "support/Input.h"
#include "support/NativeWaylandWindow.h"
#include "support/WaylandOutput.h"
#include "support/program/SnipStatusFixture.h"

#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

class Wayland_SnipMessage : public SnipStatusFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(DesktopSession::usesPortals()) << "not in a Wayland session (scripts/wayland-env)";
        if (QStandardPaths::findExecutable(QStringLiteral("grim")).isEmpty())
            GTEST_SKIP() << "no grim";
        ASSERT_NO_FATAL_FAILURE(SnipStatusFixture::SetUp());
    }

    // The native window's lines as the output shows them, before any snip.
    QList<QRect> inkLines(NativeWaylandWindow& window, const QString& name)
    {
        QString why;
        if (!window.waitUntilShown(&why)) {
            ADD_FAILURE() << why.toStdString();
            return {};
        }
        // Inside the terminal's padding: its text only.
        const QRect text = window.frame().adjusted(30, 30, -30, -30);
        QList<QRect> lines;
        TestEnv::waitFor([&] {
            lines = ShownStatus::inkLines(WaylandOutput::picture(name), text);
            return !lines.isEmpty();
        });
        return lines;
    }

    // Starts a snip, makes the selection with a drag from one point to
    // another (a click where both are one, which picks the whole screen) and
    // presses "翻译" once it shows; the capture's controller, or none (with
    // the test's failure) when a step did not come.
    SnipWindowController* snipAndTranslate(QPoint from, QPoint to)
    {
        SnipManager& snips = program().snips();
        snips.startCapture();
        if (!TestEnv::waitFor([&] { return snips.isWorking; }, 60000) || snips.controllers.isEmpty()) {
            ADD_FAILURE() << "no capture started";
            return nullptr;
        }
        SnipWindowController* controller = snips.controllers.first();
        QPointer<SnipWindow> panel = controller->window();
        if (!TestEnv::waitFor([&] { return panel && panel->windowHandle() && panel->windowHandle()->isExposed(); })) {
            ADD_FAILURE() << "no panel on screen";
            return nullptr;
        }
        TestInput::drag(panel, from, to);
        // The selection as dragged (a pixel either way at its edges).
        const QRect selected = from == to ? QGuiApplication::primaryScreen()->geometry() : QRect(from, to).normalized();
        ToolContainer* toolbar = nullptr;
        if (!TestEnv::waitFor([&] {
                toolbar = controller->snipView->toolContainer;
                const QRect shown = controller->snipDrawView->geometry();
                return toolbar && toolbar->isVisible() && toolbar->width() == 340
                    && (shown.topLeft() - selected.topLeft()).manhattanLength() <= 2
                    && qAbs(shown.width() - selected.width()) <= 2 && qAbs(shown.height() - selected.height()) <= 2;
            })) {
            ADD_FAILURE() << "no selection with its toolbar after the drag";
            return nullptr;
        }
        TestInput::click(toolbar->translateButton);
        return controller;
    }

    void expectStatusReadOnScreen(SnipWindowController* controller, int untranslated, const QList<QRect>& lines,
        bool offThePicture, const QString& name)
    {
        SnipStatusFixture::expectStatusReadOnScreen(controller, untranslated, lines, offThePicture, name,
            [name](const QRect& area) { return WaylandOutput::picture(name + "-output.png").copy(area); });
    }
};

}

// A drag 159 pixels wide over two lines of a native window, one of which the
// service does not translate: the status stands beside the toolbar, whole.
TEST_F(Wayland_SnipMessage, ANarrowSnipSaysHowManyLinesFailedBesideItsToolbar)
{
    NativeWaylandWindow window({ QStringLiteral("Hi all"), QStringLiteral("Go on") });
    const QList<QRect> ink = inkLines(window, QStringLiteral("wayland-narrow-before.png"));
    ASSERT_EQ(ink.size(), 2);
    failing = { "Go", "on" };
    const QPoint from = ink.first().topLeft() - QPoint(6, 6);
    SnipWindowController* controller = snipAndTranslate(from, QPoint(from.x() + 158, ink.last().bottom() + 6));
    ASSERT_NE(controller, nullptr);
    ASSERT_NO_FATAL_FAILURE(expectStatusReadOnScreen(controller, 1, ink, true, "wayland-narrow-snip-status"));
}

// A click picks the whole screen (a Wayland desktop names no windows): the
// status lies inside it, over none of the window's lines, those in the
// screen's middle and at its bottom included.
TEST_F(Wayland_SnipMessage, AWholeScreenSnipKeepsItsStatusOffTheLines)
{
    // The last line printed stands on the terminal's bottom row; the two
    // before it by eight rows stand in the middle of the screen.
    QStringList lines(30, QString());
    lines[20] = QString(18, u' ') + QStringLiteral("Open the window");
    lines[21] = QString(18, u' ') + QStringLiteral("Read the letter");
    lines[29] = QString(24, u' ') + QStringLiteral("Send the parcel before noon");
    NativeWaylandWindow window(lines);
    const QList<QRect> ink = inkLines(window, QStringLiteral("wayland-screen-before.png"));
    ASSERT_EQ(ink.size(), 3);
    failing = { "parcel" };
    SnipWindowController* controller = snipAndTranslate(QPoint(20, 20), QPoint(20, 20));
    ASSERT_NO_FATAL_FAILURE(expectStatusReadOnScreen(controller, 1, ink, false, "wayland-screen-snip-status"));
}
