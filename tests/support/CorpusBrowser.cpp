/*
 * Writes each page as a local HTML file, opens it in dillo and takes screen areas of it, each with
 * the text it should hold. The same Page gives both the HTML and the expected lines, so a change
 * to one must be made in the other. The parts are found by their ink against the page's paper
 * colour and matched to the list by position. A page that fails is reported to the corpus, and the
 * next one is still tried.
 */
#include "support/CorpusBrowser.h"

#include "support/InkBlocks.h"
#include "support/ProgramWindow.h"
#include "support/RealProgramCorpus.h"
#include "support/TestEnv.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QUrl>

namespace {

// One block of a page: the label of its sample, the markup, and the lines expected from it, top to
// bottom.
struct Part {
    QString name;
    QString html;
    QStringList lines;
};

// The paper colour is used twice, as the background in the HTML and as the colour that the search
// for the parts goes by. The title is also what the browser's window is recognised by.
struct Page {
    QString file;
    QString title;
    QRgb paper;
    QRgb ink;
    // Parts one under the other, apart by more than a line's gap.
    QList<Part> parts;
};

QString colour(QRgb rgb)
{
    // Gives the form CSS takes: qRgb(30, 30, 30) becomes "#1e1e1e".
    return QColor(rgb).name();
}

QString htmlOf(const Page& page)
{
    QString html = QStringLiteral("<html><head><title>%1</title></head><body style=\"background:%2;color:%3;"
                                  "margin:0;padding:16px 0 0 0;font-family:DejaVu Sans;font-size:15px\">\n")
                       .arg(page.title, colour(page.paper), colour(page.ink));
    // The bottom margin keeps neighbouring parts from merging into one block, which would make the
    // count in capture() wrong.
    for (const Part& part : page.parts)
        html += QStringLiteral("<div style=\"margin:0 0 44px 0\">%1</div>\n").arg(part.html);
    return html + QStringLiteral("</body></html>\n");
}

// The parts must stand in the order in which they appear on the page, since capture() pairs block
// i with part i. Line breaks in the text are forced with <br>, so that the expected lines do not
// depend on where the browser would wrap.
QList<Page> pages()
{
    // Filled in the order level, size, heading, content. Each arg() call replaces the lowest place
    // left, so the level goes into both the opening and the closing tag: 2, then 24, give an h2 of
    // 24px. The last two are passed in one call, so a percent sign in the heading cannot be taken
    // for a place.
    const QString heading = QStringLiteral("<div style=\"margin:0 16px\"><h%1 style=\"font-size:%2px;font-weight:bold;"
                                           "margin:0 0 10px 0\">%3</h%1>%4</div>");
    const QString paragraph = QStringLiteral("<p style=\"margin:0\">%1</p>");
    // The same heading over a paragraph on the light page and on the dark one.
    const Part notice { {},
        heading.arg(2).arg(24).arg("Night mode is now available",
            paragraph.arg("Open the menu and pick a theme.<br>Your eyes will thank you at night.")),
        { "Night mode is now available", "Open the menu and pick a theme.", "Your eyes will thank you at night." } };
    // The notice above has no name of its own; each page gives its copy a label that fits there.
    Page shop { "shop.html", "Spring price list", qRgb(255, 255, 255), qRgb(34, 34, 34), {} };
    shop.parts = {
        { "navigation bar",
            "<div style=\"margin:0 16px;background:#2b2f36;color:#f2f2f2;padding:10px 16px\">Home &nbsp;&nbsp; Shop "
            "&nbsp;&nbsp; "
            "Garden &nbsp;&nbsp; Contact</div>",
            { "Home Shop Garden Contact" } },
        { "a 28 px heading alone", heading.arg(1).arg(28).arg("Spring price list", ""), { "Spring price list" } },
        { "a 26 px heading over a paragraph",
            heading.arg(2).arg(26).arg("How to Plant Spring Bulbs",
                paragraph.arg("Set each bulb twice as deep as it is tall.<br>Water them once a week until the "
                              "first frost.")),
            { "How to Plant Spring Bulbs", "Set each bulb twice as deep as it is tall.",
                "Water them once a week until the first frost." } },
        { "a 24 px heading over a paragraph", notice.html, notice.lines },
        { "a table with a tinted header",
            "<div style=\"padding:0 16px\"><table style=\"border-collapse:collapse\" cellpadding=\"6\">"
            "<tr style=\"background:#e4e4e4\"><th align=\"left\">Item</th><th align=\"left\">Price</th>"
            "<th align=\"left\">Stock</th></tr>"
            "<tr><td>Tulip bulbs</td><td>4.50</td><td>120</td></tr>"
            "<tr><td>Garden gloves</td><td>12.00</td><td>8</td></tr></table></div>",
            { "Item Price Stock", "Tulip bulbs 4.50 120", "Garden gloves 12.00 8" } },
        { "a form",
            "<div style=\"padding:0 16px\"><form><p style=\"margin:0 0 8px 0\">Your name <input type=\"text\" "
            "size=\"18\"></p>"
            "<p style=\"margin:0 0 8px 0\">Email address <input type=\"text\" size=\"18\"></p>"
            "<input type=\"submit\" value=\"Send\"></form></div>",
            { "Your name", "Email address", "Send" } },
    };
    Page night { "night.html", "Night mode", qRgb(30, 30, 30), qRgb(221, 221, 221), {} };
    night.parts = {
        { "a dark page's 24 px heading over a paragraph", notice.html, notice.lines },
        { "a dark page's list",
            "<ul style=\"margin:0 0 0 16px\"><li>Read the latest news</li><li>Check your order_status</li>"
            "<li>Sign out of all devices</li></ul>",
            { "Read the latest news", "Check your order_status", "Sign out of all devices" } },
    };
    return { shop, night };
}

QStringList allLines(const Page& page)
{
    // Follows the order of the parts, which is the reading order of the whole page.
    QStringList lines;
    for (const Part& part : page.parts)
        lines << part.lines;
    return lines;
}

// The browser reads local pages through a daemon of its own (dpid), which
// outlives it holding ports of a small fixed range on the loopback: it is
// stopped when the pages are read, however that ends, so that runs after
// this one find the ports free.
class PageDaemon {
public:
    // Keeps a copy of the environment, so that the stop command in the destructor runs with the
    // same settings as the browser did.
    explicit PageDaemon(const QProcessEnvironment& environment)
        : m_environment(environment)
    {
    }
    ~PageDaemon()
    {
        QProcess stop;
        stop.setProcessEnvironment(m_environment);
        stop.start(QStringLiteral("/usr/libexec/dillo/dpidc"), { QStringLiteral("stop") });
        // Each wait has a limit, so a stop command that hangs cannot block the test: 5 seconds to
        // start, 10 to finish, then it is killed.
        if (stop.waitForStarted(5000) && !stop.waitForFinished(10000))
            stop.kill();
        // Collects a killed command before the QProcess is destroyed; it returns at once if the
        // command has ended or never started.
        stop.waitForFinished(1000);
    }
    // A copy would stop the daemon a second time, and possibly while pages are still being read.
    PageDaemon(const PageDaemon&) = delete;
    PageDaemon& operator=(const PageDaemon&) = delete;

private:
    QProcessEnvironment m_environment;
};

}

namespace CorpusBrowser {

void capture(RealProgramCorpus& corpus)
{
    // Declared before any browser window, so it is destroyed after the last of them, also when a
    // page fails.
    const PageDaemon daemon(corpus.environment());
    // The browser as installed, its location bar and side boxes hidden.
    TestEnv::writeFile(corpus.file("home/.dillo/dillorc"),
        "geometry=720x840+40+30\nshow_url=NO\nshow_search=NO\nshow_help=NO\nshow_progress_box=NO\n"
        "show_clear_url=NO\nallow_white_bg=YES\n");
    // Stays true until a page passes both checks below, so the toolbar and frame samples are taken
    // once, from the first page that succeeds.
    bool first = true;
    for (const Page& page : pages()) {
        TestEnv::writeFile(corpus.file(page.file), htmlOf(page).toUtf8());
        // Made anew in each round, so the window of one page is gone before the next page opens.
        ProgramWindow dillo(
            QStringLiteral("dillo"), { QUrl::fromLocalFile(corpus.file(page.file)).toString() }, corpus.environment());
        QString why;
        const QString title = QStringLiteral("Dillo: ") + page.title;
        if (!dillo.waitUntilPainted(title, &why)) {
            corpus.fail(QStringLiteral("dillo: ") + why);
            continue;
        }
        // In screen coordinates, while the view and blocks found in the picture count from its
        // corner. Hence the translation by the area's top left wherever a sample is added.
        const QRect area = dillo.area();
        const QImage window = ProgramWindow::picture(area);
        const QRect view = InkBlocks::paperArea(window, page.paper);
        const QList<QRect> blocks = InkBlocks::of(window, view, page.paper, 30);
        // With a different number of blocks the pairing by position would give parts the wrong
        // text, so the whole page is given up.
        if (view.isEmpty() || blocks.size() != page.parts.size()) {
            corpus.fail(QStringLiteral("dillo: %1 parts of the page \"%2\" found, %3 drawn")
                            .arg(blocks.size())
                            .arg(page.title)
                            .arg(page.parts.size()));
            continue;
        }
        const QString name = QStringLiteral("dillo, %1: ").arg(page.title);
        for (qsizetype i = 0; i < blocks.size(); ++i) {
            // Leaves 6 pixels of paper round the ink, so a block of 100 by 20 becomes 112 by 32,
            // but never reaches beyond the page into the browser's own controls.
            const QRect around = blocks[i].adjusted(-6, -6, 6, 6).intersected(view);
            corpus.add(name + page.parts[i].name, around.translated(area.topLeft()), page.parts[i].lines);
        }
        corpus.add(name + "the page", view.translated(area.topLeft()), allLines(page));
        // The first sample runs from the top of the window to just below the first part. The
        // block's bottom counts from the window's top, so it serves as a height: a bottom of 89
        // gives 99 rows, 9 of them below the ink.
        if (first) {
            // The toolbar over the page, its Back, Forward and Stop greyed.
            corpus.add(name + "the toolbar over the first part",
                QRect(area.left(), area.top(), area.width(), blocks[0].bottom() + 10),
                { "File", "Back Forw Home Reload Save Stop Book Tools", page.parts[0].lines[0] });
            // The frame takes in the title bar, so the window's title leads the expected lines.
            corpus.add(name + "the whole window with its frame", dillo.frame(),
                QStringList { title, "File", "Back Forw Home Reload Save Stop Book Tools" } + allLines(page));
        }
        first = false;
    }
}

}
