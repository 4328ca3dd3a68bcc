// The windows of everyday programs (RealProgramCorpus) where the
// preparation of the picture once read lines worse than the engine alone,
// each read as the screen tool reads it: bold headings over smaller text
// keep their i's, an icon (GTK's or Qt's) is neither glued to the text
// beside it nor sent as a line of its own, a list's picked row is a line
// of its own, a title bar's buttons are no line, a list's
// columns are not joined with marks, code keeps its underscores, a
// terminal keeps its prompt and its "ls -l" and a foot terminal on sway
// keeps the first letter beside its cursor in the first column. Each line
// named is read whole, as a line of its own.
#include "platform/core/TesseractRecognizer.h"
#include "support/RealProgramCorpus.h"
#include "support/RecognizedLines.h"
#include "support/WindowManager.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

struct Expected {
    const char* crop;
    QStringList lines;
};

void expectLinesReadWhole(const RealProgramCorpus& corpus, const QList<Expected>& table)
{
    ASSERT_TRUE(corpus.problems().isEmpty()) << corpus.problems().join('\n').toStdString();
    TesseractRecognizer recognizer;
    for (const Expected& e : table) {
        SCOPED_TRACE(e.crop);
        const auto crop = std::find_if(corpus.crops().begin(), corpus.crops().end(),
            [&](const RecognitionCase& c) { return c.name == QString::fromUtf8(e.crop); });
        ASSERT_NE(crop, corpus.crops().end()) << "no such selection in the corpus";
        const TextRecognitionResult result = recognizer.recognize(crop->picture, { "en-US" });
        ASSERT_EQ(result.failure, TextRecognitionResult::None) << result.description.toStdString();
        const QStringList read = RecognizedLines::of(result);
        for (const QString& line : e.lines)
            EXPECT_TRUE(read.contains(line))
                << "\"" << line.toStdString() << "\" not read whole; read: " << read.join(" | ").toStdString();
    }
}

}

TEST(X11Wm_RealProgramLines, WhatThePreparationReadWorseIsReadWhole)
{
    ASSERT_TRUE(WindowManager::waitUntilRunning()) << WindowManager::missingReason().toStdString();
    RealProgramCorpus corpus;
    corpus.captureOnX11();
    expectLinesReadWhole(corpus,
        {
            // Bold headings over a paragraph.
            { "dillo, Spring price list: a 28 px heading alone", { "Spring price list" } },
            { "dillo, Spring price list: a 26 px heading over a paragraph",
                { "How to Plant Spring Bulbs", "Set each bulb twice as deep as it is tall." } },
            { "dillo, Spring price list: a 24 px heading over a paragraph",
                { "Night mode is now available", "Open the menu and pick a theme." } },
            { "dillo, Night mode: a dark page's 24 px heading over a paragraph", { "Night mode is now available" } },
            // Icons beside text, and a title bar's buttons.
            { "yad, Delete: the text beside its icon", { "Do you want to delete this photo?" } },
            { "yad, Printer: the text beside its icon", { "Your file is waiting in the tray." } },
            { "yad, Delete: the title bar", { "Delete" } },
            { "yad, Files: the title bar", { "Files" } },
            { "mousepad: the title bar", { "notes.txt - Mousepad" } },
            { "dillo, Night mode: a dark page's list", { "Read the latest news", "Sign out of all devices" } },
            // Qt's dialogs: a warning's and a notice's icons beside their
            // text, a list's picked row (light on the selection's colour) a
            // line of its own, not run into the next row.
            { "kdialog, Delete: the whole window with its frame", { "Do you want to delete this photo?" } },
            { "kdialog, Printer: the text beside its icon", { "Your file is waiting in the tray." } },
            { "kdialog, Printer: the window", { "Your file is waiting in the tray." } },
            { "kdialog, Files: the whole window with its frame", { "Pick a file to open", "budget.ods" } },
            // A list's columns.
            { "yad, Files: the list's columns",
                { "budget.ods 18KB Last week", "report.pdf 230KB Today", "notes_2024.txt 2KB Yesterday" } },
            // Underscores in code and file names.
            { "mousepad: code lines with underscores",
                { "def open_file(file_name):", "user_id = load_user(name)", "return run_all()" } },
            // Terminals: the prompt, "ls -l" and its lines.
            { "QTerminal: the terminal",
                { "anna@desk:~/shop$ ls -l", "drwxr-xr-x 2 anna anna 4096 Mar 3 10:15 photos" } },
            { "st: the window", { "drwxr-xr-x 2 anna anna 4096 Mar 3 10:15 photos" } },
        });
}

TEST(Wayland_RealProgramLines, TheFirstLetterBesideFootsCursorInTheFirstColumnIsKept)
{
    RealProgramCorpus corpus;
    corpus.captureOnSway();
    expectLinesReadWhole(corpus,
        {
            { "foot on sway: a drag whose lower edge crosses the cursor in the first column",
                { "Hello world, good morning.", "Keep the receipt until the end." } },
            { "foot on sway: a shell session", { "-rw-r--r-- 1 anna anna 220 Mar 3 10:12 notes.txt" } },
        });
}
