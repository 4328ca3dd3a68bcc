// The windows of everyday programs (RealProgramCorpus) where the
// preparation of the picture once read lines worse than the engine alone,
// each read as the screen tool reads it: bold headings over smaller text
// keep their i's, an icon (GTK's or Qt's) is neither glued to the text
// beside it nor sent as a line of its own, a list's picked row is a line
// of its own, a title bar's buttons are no line, a list's
// columns are not joined with marks, code keeps its underscores, a
// terminal keeps its prompt and its "ls -l" and a foot terminal on sway
// keeps the first letter beside its cursor in the first column. In the
// programs added since (a browser on a full web engine with Chinese and
// Japanese pages, vim, less and man, a spreadsheet, a chat and a mail
// client), each line the engine's plain reading of the selection reads
// whole. Each line named is read whole, as a line of its own.
#include "platform/core/TesseractRecognizer.h"
#include "support/CorpusRecognition.h"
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
        const TextRecognitionResult& result = CorpusRecognition::of(recognizer, *crop);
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
    const RealProgramCorpus& corpus = RealProgramCorpus::onX11();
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
    const RealProgramCorpus& corpus = RealProgramCorpus::onSway();
    expectLinesReadWhole(corpus,
        {
            { "foot on sway: a drag whose lower edge crosses the cursor in the first column",
                { "Hello world, good morning.", "Keep the receipt until the end." } },
            { "foot on sway: a shell session", { "-rw-r--r-- 1 anna anna 220 Mar 3 10:12 notes.txt" } },
        });
}

// The programs added to the corpus since: every line that the engine's
// plain reading of the same selection reads whole, as a line of its own,
// is read whole by the screen tool too.
TEST(X11Wm_RealProgramLines, WhatThePlainReadingReadsWholeInMoreProgramsIsReadWhole)
{
    ASSERT_TRUE(WindowManager::waitUntilRunning()) << WindowManager::missingReason().toStdString();
    const RealProgramCorpus& corpus = RealProgramCorpus::onX11();
    expectLinesReadWhole(corpus,
        {
            // A browser on a full web engine: bubbles, a left menu beside a
            // paragraph, a dark side menu, check boxes, and Chinese and Japanese
            // pages read in those languages.
            { "surf, Team chat: the header bar", { "Garden club" } },
            { "surf, Team chat: the messages",
                { "Ben", "Has anyone planted the tulips yet?", "Carla", "Dev", "See you all on Saturday." } },
            { "surf, Team chat: the messages over the field",
                { "Ben", "Has anyone planted the tulips yet?", "Carla", "Dev", "See you all on Saturday." } },
            { "surf, Team chat: the page",
                { "Garden club", "4 members, 2 online", "Ben", "Has anyone planted the tulips yet?", "Carla", "Dev",
                    "See you all on Saturday." } },
            { "surf, Riverside Books: the left menu",
                { "New arrivals", "Best sellers", "Poetry", "Gift cards", "Events", "Contact us" } },
            { "surf, Riverside Books: the welcome",
                { "Welcome to Riverside Books", "We are open every day from nine to six.",
                    "Find your next favourite story on our shelves.", "Members save ten percent on every order." } },
            { "surf, Riverside Books: the news",
                { "Book club on Thursday", "This month we read a story of the sea.",
                    "Tea and cake are on the house." } },
            { "surf, Riverside Books: the left menu beside the welcome",
                { "New arrivals", "Best sellers", "Poetry", "Gift cards", "Events", "Contact us",
                    "Welcome to Riverside Books", "We are open every day from nine to six.",
                    "Find your next favourite story on our shelves.", "Members save ten percent on every order." } },
            { "surf, Riverside Books: the page",
                { "Riverside Books", "Best sellers", "Gift cards", "Events", "Contact us",
                    "We are open every day from nine to six.", "Members save ten percent on every order.",
                    "Book club on Thursday", "This month we read a story of the sea.",
                    "Tea and cake are on the house." } },
            { "surf, Settings: the dark side menu with a picked item",
                { "Settings", "Account", "Privacy", "Appearance", "About" } },
            { "surf, Settings: the heading", { "Notifications", "Choose how we tell you about new messages." } },
            { "surf, Settings: the check boxes and a list box", { "Play a sound" } },
            { "surf, Settings: the buttons", { "Save changes", "Cancel" } },
            { "surf, Settings: the side menu beside the check boxes",
                { "Settings", "Account", "Privacy", "Notifications", "Appearance", "About", "Notifications",
                    "Play a sound" } },
            { "surf, Settings: the page",
                { "Settings", "Account", "Privacy", "Notifications", "Appearance", "About", "Notifications",
                    "Choose how we tell you about new messages.", "Play a sound" } },
            { "surf, City news: the banner", { "城市晚报" } },
            { "surf, City news: the menu", { "首页", "本地新闻", "天气预报", "生活服务", "联系我们" } },
            { "surf, City news: the article", { "春天来了", "公园里的花都开了。" } },
            { "surf, City news: the menu beside the article",
                { "首页", "本地新闻", "天气预报", "生活服务", "联系我们", "春天来了", "公园里的花都开了。" } },
            { "surf, City news: the page", { "城市晚报", "联系我们" } },
            { "surf, Library news: the banner", { "みどり図書館" } },
            { "surf, Library news: the menu", { "ホーム", "新着図書", "イベント", "利用案内", "お問い合わせ" } },
            { "surf, Library news: the article",
                { "お知らせ", "図書館は月曜日に休みます。", "新しい本が毎週届きます。" } },
            { "surf, Library news: the menu beside the article",
                { "ホーム", "新着図書", "イベント", "利用案内", "お問い合わせ", "お知らせ",
                    "図書館は月曜日に休みます。", "新しい本が毎週届きます。" } },
            { "surf, Library news: the page",
                { "新着図書", "利用案内", "お問い合わせ", "図書館は月曜日に休みます。", "本の返却は入口の箱へどうぞ。",
                    "新しい本が毎週届きます。" } },
            // vim, less and man in a terminal: line numbers, options, a prompt.
            { "vim, dark, line numbers: the numbered code lines", { "6 total = 0", "7 for order in orders:" } },
            { "less -N: the window with its frame",
                { "1 Shopping list for the garden", "2 Buy two bags of compost.", "3 Pick up the seed trays from Ben.",
                    "4 Ask Carla about the tulip bulbs.", "5 Water the roses on Sunday.",
                    "6 Fix the gate before the rain.", "7 Order a new watering can.", "8 Plant the beans in April.",
                    "9 Cut back the hedge in May.", "10 Clean the shed and the tools.",
                    "11 Check the price of garden gloves." } },
            { "man: the window",
                { "NAME", "tidy - sort photos into folders by date", "SYNOPSIS", "tidy [OPTION]... [FOLDER]",
                    "DESCRIPTION", "Tidy moves each photo into a folder named after its date.",
                    "It never deletes a file.", "OPTIONS", "Include hidden files too.", "Show what would be moved.",
                    "-q, --quiet" } },
            { "man: the window with its frame",
                { "NAME", "tidy - sort photos into folders by date", "SYNOPSIS", "tidy [OPTION]... [FOLDER]",
                    "DESCRIPTION", "Tidy moves each photo into a folder named after its date.",
                    "It never deletes a file.", "OPTIONS", "Include hidden files too.", "Show what would be moved.",
                    "-q, --quiet" } },
            { "man: the description",
                { "DESCRIPTION", "Tidy moves each photo into a folder named after its date.",
                    "It never deletes a file." } },
            { "man: the options",
                { "OPTIONS", "Include hidden files too.", "Show what would be moved.", "Print nothing but errors." } },
            // A spreadsheet: rows of names and numbers in the grid's lines.
            { "gnumeric: the cells, along the grid's lines", { "Tulips 4.50 120 540.00", "Cans 18.75 14 262.50" } },
            { "gnumeric: the menu bar", { "File Edit View Insert Format Tools Statistics Data Help" } },
            // A chat client: a topic, the members, the menu bar.
            { "hexchat: the topic over the channel's text", { "Planting starts on Saturday" } },
            { "hexchat: the members", { "anna", "ben", "carla", "dev" } },
            { "hexchat: the menu bar", { "HexChat View Server Settings Window Help" } },
            { "hexchat: the window",
                { "HexChat View Server Settings Window Help", "Planting starts on Saturday", "0 ops, 4 total", "anna",
                    "anna" } },
            { "hexchat: the whole window with its frame",
                { "HexChat View Server Settings Window Help", "Planting starts on Saturday", "anna", "ben", "carla",
                    "dev", "anna" } },
            // A mail client: the letter's headers and text, the folders.
            { "claws-mail: the letter",
                { "To: Anna Berg <anna@example.org>", "Subject: Seed order for the spring",
                    "Date: Mon, 3 Mar 2025 10:15:00 +0000", "The seed trays arrive on Friday." } },
            { "claws-mail: the letter's headers and text",
                { "From: Ben Lund <ben@example.org>", "To: Anna Berg <anna@example.org>",
                    "Subject: Seed order for the spring", "Date: Mon, 3 Mar 2025 10:15:00 +0000" } },
            { "claws-mail: the folders with their counts", { "Sent 0 0 0" } },
            { "claws-mail: the menu bar", { "File Edit View Message Tools Configuration Help" } },
        });
}
