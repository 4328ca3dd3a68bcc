#pragma once

#include "screen/ScreenPageServices.h"
#include "support/program/ProgramHarness.h"
#include "support/program/ProgramServerFixture.h"

#include <QPoint>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>

class HotKeyRegistrar;
class ScreenTanslateTool;
class ScreenTool;
class SnipManager;
class SnipSession;
class SnipWindowController;

// A signed-in user, the real text recogniser and a translation peer that
// answers every line, in a fresh program: what the screen-translation tests
// snip and translate with.
class SnipFixture : public ProgramServerFixture {
protected:
    void aimAt(const QString& origin) override;
    void SetUp() override;
    void TearDown() override;

    Program& program() override { return harness.program(); }
    SnipManager& snips();
    ScreenTanslateTool& regionTool();
    ScreenTool& tool();
    HotKeyRegistrar& hotKeys();
    Endpoints& endpoints() { return program().endpoints(); }
    Defaults& defaults() { return program().defaults(); }
    ScreenPageServices pageServices();
    // The texts the peer was asked to translate.
    QSet<QString> sentTexts() const;
    // How many translations the peer was asked for so far.
    qsizetype translationsAsked() const;
    // Waits until the capture of `controller` shows its translation, keeps
    // a picture of its panel under the test output as `picture` and ends
    // the capture; the texts the peer was asked to translate since it had
    // been asked for `before` (none, with the test's failure, when the
    // capture is gone or shows no translation).
    QStringList translationOf(SnipWindowController* controller, qsizetype before, const QString& picture);
    // Every line drawn was sent, with its first letter, as a line of its
    // own (the engine may read a letter or mark otherwise), and nothing
    // else was.
    static void expectEveryLineSent(const QStringList& sent, const QStringList& lines);

    // Recognition and translation of a whole window on a busy machine.
    static constexpr int kTranslationMs = 120000;

    ProgramHarness harness;
};

// The first panel's controller of a capture, or none.
SnipWindowController* firstController(SnipSession& session);

// A snip made with real input on the X server, as a user makes it.
namespace SnipInput {
// With the pointer at `at`, starts a capture, waits until it lights
// `selection` (the window there, or the whole screen where there is none),
// picks it by a click and clicks "翻译" on the toolbar; the capture's
// controller, or none (with the test's failure) when a step did not come.
SnipWindowController* snipAndTranslate(SnipManager& snips, QPoint at, const QRect& selection);
// The same with the pointer over the middle of the window at `area`.
SnipWindowController* snipAndTranslate(SnipManager& snips, const QRect& area);
}
