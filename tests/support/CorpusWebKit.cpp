/*
 * Builds web pages from boxes at fixed places, shows them one after another in a single surf
 * window, and records each box, some groups of boxes and the whole page with the lines they show.
 * The page functions describe a page once, as markup and as expected text; htmlOf() turns that
 * into a file, and laidOut() checks the window against the same boxes. Because the boxes are known
 * beforehand, capture() takes its crops straight from them and does not search the picture. A page
 * that fails is reported, and the others still run as long as surf has a window.
 */
#include "support/CorpusWebKit.h"

#include "support/InkBlocks.h"
#include "support/ProgramWindow.h"
#include "support/RealProgramCorpus.h"
#include "support/TestEnv.h"

#include <QColor>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

namespace {

// A box of the page at a place of its own (page pixels, which are the
// window's: the browser shows nothing but the page), on a paper of one
// colour, and the lines it shows.
struct Part {
    QString name;
    // Counts in full, padding included, since htmlOf() sets border-box. Content has to stay clear
    // of the corners, which laidOut() expects to show the bare paper.
    QRect box;
    QRgb paper;
    // The colour that text in the box starts from; the markup may set another for single elements,
    // as the chat's blue bubble does.
    QRgb ink;
    // Goes into the page as it stands, so text in it has to be valid markup already.
    QString html;
    // Kept by hand in step with the markup, in reading order, and with the text of controls, such
    // as a placeholder or a button's label.
    QStringList lines;
};

// A selection over several parts side by side or one under the other:
// the box around them, down to the bottom of the last one named (a taller
// menu beside them is cut there).
struct Pick {
    QString name;
    // Indexes into the page's `parts`. Their order is also the order of the expected lines, so the
    // box on the left comes first.
    QList<int> parts;
};

struct Page {
    QString file;
    // The page's title (the window's), in Latin letters for xdotool.
    QString title;
    // Handed to the corpus with each crop, while `htmlLanguage` goes into the page's lang
    // attribute; the two may differ, as "zh-Hans" and "zh-CN" do.
    QString language;
    QString htmlLanguage;
    // Stands between single quotes inside a style attribute, so the name must contain no quotes.
    QString font;
    QList<Part> parts;
    QList<Pick> picks;
};

QString colour(QRgb rgb)
{
    return QColor(rgb).name();
}

// Places each part absolutely with the margins at zero, so that page coordinates equal window
// coordinates. Overflow is hidden to keep scroll bars from covering the boxes at the edges.
QString htmlOf(const Page& page)
{
    QString html
        = QStringLiteral("<!DOCTYPE html>\n<html lang=\"%1\"><head><meta charset=\"utf-8\"><title>%2</title>"
                         "</head>\n<body style=\"margin:0;overflow:hidden;font-family:'%3';font-size:15px\">\n")
              .arg(page.htmlLanguage, page.title, page.font);
    // The four numbers are filled in first and the three strings in one call at the end. That way
    // a percent sign followed by a digit in a part's markup is not taken for a place to fill.
    for (const Part& part : page.parts)
        html += QStringLiteral("<div style=\"position:absolute;left:%1px;top:%2px;width:%3px;height:%4px;"
                               "box-sizing:border-box;padding:14px 16px;background:%5;color:%6\">%7</div>\n")
                    .arg(part.box.x())
                    .arg(part.box.y())
                    .arg(part.box.width())
                    .arg(part.box.height())
                    .arg(colour(part.paper), colour(part.ink), part.html);
    return html + QStringLiteral("</body></html>\n");
}

// Puts each line into a block of its own with 10 px below it. The text is escaped here, so callers
// pass it plain; `style` is added after the margin and can override it.
QString lines(const QStringList& lines, const QString& style = {})
{
    QString html;
    for (const QString& line : lines)
        html += QStringLiteral("<div style=\"margin:0 0 10px 0;%1\">%2</div>").arg(style, line.toHtmlEscaped());
    return html;
}

Page chat()
{
    // A template for a message from someone else, with the sender in the first place and the text
    // in the second. arg() returns a new string, so the template can be filled again for the next
    // message.
    const QString bubble = QStringLiteral(
        "<div style=\"margin:0 0 12px 0\"><div style=\"font-size:12px;font-weight:bold;color:#555555;"
        "margin:0 0 3px 4px\">%1</div><div style=\"display:inline-block;background:#ffffff;border-radius:12px;"
        "padding:7px 12px\">%2</div></div>");
    // The reader's own message, on the right and without a sender, so it adds one expected line
    // where the other bubbles add two.
    const QString own = QStringLiteral(
        "<div style=\"text-align:right;margin:0 0 12px 0\"><div style=\"display:inline-block;background:#0b7cff;"
        "color:#ffffff;border-radius:12px;padding:7px 12px\">%1</div></div>");
    Page page { "chat.html", "Team chat", "en-US", "en", "DejaVu Sans", {}, {} };
    // The three boxes fill 800 by 600 pixels: 64 + 420 + 116 = 600. The field and the button are
    // placed relative to their box, so a top of 30 is 484 + 30 = 514 on the page.
    page.parts = {
        { "the header bar", QRect(0, 0, 800, 64), qRgb(31, 111, 120), qRgb(255, 255, 255),
            "<div style=\"font-size:18px;font-weight:bold;margin:0 0 4px 0\">Garden club</div>"
            "<div style=\"font-size:13px\">4 members, 2 online</div>",
            { "Garden club", "4 members, 2 online" } },
        { "the messages", QRect(0, 64, 800, 420), qRgb(238, 241, 244), qRgb(34, 34, 34),
            bubble.arg("Ben", "Has anyone planted the tulips yet?") + bubble.arg("Carla", "Yes, all forty of them.")
                + own.arg("Great, I will bring the seed trays.") + bubble.arg("Dev", "See you all on Saturday."),
            { "Ben", "Has anyone planted the tulips yet?", "Carla", "Yes, all forty of them.",
                "Great, I will bring the seed trays.", "Dev", "See you all on Saturday." } },
        { "the field and its Send button", QRect(0, 484, 800, 116), qRgb(255, 255, 255), qRgb(34, 34, 34),
            "<input type=\"text\" placeholder=\"Type a message\" style=\"position:absolute;left:16px;top:30px;"
            "width:600px;height:42px;box-sizing:border-box;padding:0 14px;font-size:15px;border:1px solid #c8c8c8;"
            "border-radius:21px\"><button style=\"position:absolute;left:640px;top:30px;width:136px;height:42px;"
            "font-size:15px;background:#0b7cff;color:#ffffff;border:0;border-radius:21px\">Send</button>",
            { "Type a message", "Send" } },
    };
    page.picks = { { "the messages over the field", { 1, 2 } } };
    return page;
}

Page bookshop()
{
    Page page { "books.html", "Riverside Books", "en-US", "en", "DejaVu Sans", {}, {} };
    // The menu's 200 px and the 600 px to its right make up the width, and the welcome ends at 64
    // + 236 = 300, where the news begins.
    page.parts = {
        { "the banner", QRect(0, 0, 800, 64), qRgb(122, 46, 46), qRgb(255, 255, 255),
            "<span style=\"font-size:24px;font-weight:bold\">Riverside Books</span>"
            "<span style=\"position:absolute;right:24px;top:22px\">Sign in</span>",
            { "Riverside Books", "Sign in" } },
        { "the left menu", QRect(0, 64, 200, 536), qRgb(243, 239, 230), qRgb(51, 51, 51),
            lines({ "New arrivals", "Best sellers", "Poetry", "Gift cards", "Events", "Contact us" }, "font-size:16px"),
            { "New arrivals", "Best sellers", "Poetry", "Gift cards", "Events", "Contact us" } },
        { "the welcome", QRect(200, 64, 600, 236), qRgb(255, 255, 255), qRgb(34, 34, 34),
            "<div style=\"font-size:26px;font-weight:bold;margin:0 0 12px 0\">Welcome to Riverside Books</div>"
                + lines({ "We are open every day from nine to six.", "Find your next favourite story on our shelves.",
                    "Members save ten percent on every order." }),
            { "Welcome to Riverside Books", "We are open every day from nine to six.",
                "Find your next favourite story on our shelves.", "Members save ten percent on every order." } },
        { "the news", QRect(200, 300, 600, 300), qRgb(255, 255, 255), qRgb(34, 34, 34),
            "<div style=\"font-size:18px;font-weight:bold;margin:0 0 10px 0\">Book club on Thursday</div>"
                + lines({ "This month we read a story of the sea.", "Tea and cake are on the house." }),
            { "Book club on Thursday", "This month we read a story of the sea.", "Tea and cake are on the house." } },
    };
    // The pick ends with the welcome at y 300, though the menu's box runs on to 600. The menu's
    // six entries are all expected, so they have to end above that height.
    page.picks = { { "the left menu beside the welcome", { 1, 2 } } };
    return page;
}

Page settings()
{
    // The first place takes " checked", whose leading space parts it from the attribute before it,
    // or nothing for an empty box.
    const QString row = QStringLiteral("<div style=\"margin:0 0 14px 0\"><label><input type=\"checkbox\"%1 "
                                       "style=\"margin:0 10px 0 0\">%2</label></div>");
    // The first place takes extra style, which sets the picked item apart by its colours; the
    // other items pass an empty string.
    const QString item
        = QStringLiteral("<div style=\"padding:7px 12px;margin:0 0 4px 0;border-radius:4px;%1\">%2</div>");
    Page page { "settings.html", "Settings", "en-US", "en", "DejaVu Sans", {}, {} };
    // "Notifications" stands both in the side menu and in the heading, so it is expected twice
    // where a pick covers both. The list box shares its row with its label, which makes "Email me
    // a summary Weekly" one line.
    page.parts = {
        { "the dark side menu with a picked item", QRect(0, 0, 220, 600), qRgb(43, 47, 54), qRgb(232, 232, 232),
            "<div style=\"font-size:20px;font-weight:bold;margin:4px 12px 16px 12px\">Settings</div>"
                + item.arg("", "Account") + item.arg("", "Privacy")
                + item.arg("background:#3d6df2;color:#ffffff", "Notifications") + item.arg("", "Appearance")
                + item.arg("", "About"),
            { "Settings", "Account", "Privacy", "Notifications", "Appearance", "About" } },
        { "the heading", QRect(220, 0, 580, 104), qRgb(255, 255, 255), qRgb(34, 34, 34),
            "<div style=\"font-size:22px;font-weight:bold;margin:4px 0 10px 0\">Notifications</div>"
            "<div style=\"font-size:13px;color:#666666\">Choose how we tell you about new messages.</div>",
            { "Notifications", "Choose how we tell you about new messages." } },
        { "the check boxes and a list box", QRect(220, 104, 580, 196), qRgb(255, 255, 255), qRgb(34, 34, 34),
            row.arg(" checked", "Show a banner for new messages") + row.arg("", "Play a sound")
                + row.arg(" checked", "Show a preview of the text")
                + "<div>Email me a summary <select style=\"font-size:15px;margin:0 0 0 10px\">"
                  "<option>Weekly</option></select></div>",
            { "Show a banner for new messages", "Play a sound", "Show a preview of the text",
                "Email me a summary Weekly" } },
        { "the buttons", QRect(220, 300, 580, 300), qRgb(255, 255, 255), qRgb(34, 34, 34),
            "<button style=\"font-size:15px;padding:8px 18px;background:#3d6df2;color:#ffffff;border:0;"
            "border-radius:4px;margin:0 12px 0 0\">Save changes</button><button style=\"font-size:15px;"
            "padding:8px 18px\">Cancel</button>",
            { "Save changes", "Cancel" } },
    };
    // The lines run box by box: the whole side menu, then the heading, then the check boxes. The
    // bottom comes from the check boxes, at 104 + 196 = 300.
    page.picks = { { "the side menu beside the check boxes", { 0, 1, 2 } } };
    return page;
}

// A news page of a left menu beside an article, under a banner.
Page newsPage(const QString& file, const QString& title, const QString& language, const QString& htmlLanguage,
    const QString& font, const QString& banner, const QStringList& menu, const QString& heading,
    const QStringList& article)
{
    Page page { file, title, language, htmlLanguage, font, {}, {} };
    // The banner and the heading go into the markup unescaped and must hold no markup characters,
    // while the menu and the article are escaped by lines(). The same strings serve as the
    // expected text, so the two cannot drift apart.
    page.parts = {
        { "the banner", QRect(0, 0, 800, 64), qRgb(46, 94, 78), qRgb(255, 255, 255),
            QStringLiteral("<span style=\"font-size:24px;font-weight:bold\">%1</span>").arg(banner), { banner } },
        { "the menu", QRect(0, 64, 180, 536), qRgb(245, 245, 245), qRgb(51, 51, 51), lines(menu, "font-size:16px"),
            menu },
        { "the article", QRect(180, 64, 620, 536), qRgb(255, 255, 255), qRgb(34, 34, 34),
            QStringLiteral("<div style=\"font-size:24px;font-weight:bold;margin:0 0 12px 0\">%1</div>").arg(heading)
                + lines(article, "font-size:16px"),
            QStringList { heading } + article },
    };
    // Both boxes end at 64 + 536 = 600, so nothing is cut off here.
    page.picks = { { "the menu beside the article", { 1, 2 } } };
    return page;
}

QList<Page> pages()
{
    // The first page is the one surf starts with. The titles have to differ, because capture()
    // tells by the title when the next page has arrived in the same window.
    return { chat(), bookshop(), settings(),
        newsPage("chinese.html", "City news", "zh-Hans", "zh-CN", "Noto Sans CJK SC", QStringLiteral("城市晚报"),
            { QStringLiteral("首页"), QStringLiteral("本地新闻"), QStringLiteral("天气预报"),
                QStringLiteral("生活服务"), QStringLiteral("联系我们") },
            QStringLiteral("春天来了"),
            { QStringLiteral("公园里的花都开了。"), QStringLiteral("这个周末天气晴朗，适合出去散步。"),
                QStringLiteral("图书馆每天早上九点开门。") }),
        newsPage("japanese.html", "Library news", "ja-JP", "ja", "Noto Sans CJK JP", QStringLiteral("みどり図書館"),
            { QStringLiteral("ホーム"), QStringLiteral("新着図書"), QStringLiteral("イベント"),
                QStringLiteral("利用案内"), QStringLiteral("お問い合わせ") },
            QStringLiteral("お知らせ"),
            { QStringLiteral("図書館は月曜日に休みます。"), QStringLiteral("本の返却は入口の箱へどうぞ。"),
                QStringLiteral("新しい本が毎週届きます。") }) };
}

// Whether the window shows the page's parts where the page puts them: each
// box's corners are its paper.
bool laidOut(const QImage& window, const Page& page)
{
    for (const Part& part : page.parts) {
        // One pixel in from the edge: a box of 800 by 64 at the origin is checked at x 1 and 798
        // and y 1 and 62, as QRect's right and bottom are the last pixels inside.
        const QRect inner = part.box.adjusted(1, 1, -1, -1);
        // The bounds are tested before the pixel is read, so a window smaller than the page, or a
        // null picture, gives false.
        for (const QPoint& corner : { inner.topLeft(), inner.topRight(), inner.bottomLeft(), inner.bottomRight() })
            if (!window.rect().contains(corner) || !InkBlocks::isPaper(window.pixel(corner), part.paper))
                return false;
    }
    return true;
}

}

namespace CorpusWebKit {

void capture(RealProgramCorpus& corpus)
{
    const QList<Page> all = pages();
    // All the files are written before surf starts, so each address it is given later already has
    // its page.
    for (const Page& page : all)
        TestEnv::writeFile(corpus.file(page.file), htmlOf(page).toUtf8());
    const auto url = [&](const Page& page) { return QUrl::fromLocalFile(corpus.file(page.file)).toString(); };
    ProgramWindow surf(QStringLiteral("surf"), { url(all.first()) }, corpus.environment());
    // `page` refers to an element of `all`, so comparing addresses finds the first page. surf got
    // that one on its command line; the others are sent through a property of its window.
    for (const Page& page : all) {
        // The next page in the same window, as surf's own address prompt
        // sends it.
        if (&page != &all.first()
            && QProcess::execute("xprop", { "-id", surf.id(), "-f", "_SURF_GO", "8u", "-set", "_SURF_GO", url(page) })
                != 0) {
            // execute() gives a negative number when xprop cannot start or crashes, so that ends
            // here as well as a failure xprop reports itself.
            corpus.fail(QStringLiteral("surf: the page \"%1\" could not be asked for").arg(page.title));
            continue;
        }
        QString why;
        // Anchored at the end alone, so other text may stand before the page's title. This wait
        // has to precede the one for the boxes: the two news pages share boxes and papers, and
        // laidOut() cannot tell one from the other.
        if (!surf.waitUntilPainted(QRegularExpression::escape(page.title) + "$", &why)) {
            corpus.fail(QStringLiteral("surf: ") + why);
            // Without a window id there is nothing to send the next page to, so the remaining
            // pages are given up; otherwise the next one is still tried.
            if (surf.id().isEmpty())
                return;
            continue;
        }
        // The web engine paints the page after the window is shown: the
        // page is there once its boxes are, the same in two pictures.
        const QRect area = surf.area();
        QImage window;
        const bool shown = TestEnv::waitFor([&] {
            const QImage now = ProgramWindow::picture(area);
            // Both tests are needed: equal pictures alone could show a page not yet painted, and
            // matching corners alone a page whose text is still to come.
            const bool same = now == window && laidOut(now, page);
            window = now;
            if (!same)
                TestEnv::spin(50);
            return same;
        });
        if (!shown) {
            corpus.fail(QStringLiteral("surf: the page \"%1\" was never shown as written").arg(page.title));
            continue;
        }
        const QString name = QStringLiteral("surf, %1: ").arg(page.title);
        QStringList everything;
        for (const Part& part : page.parts) {
            // Boxes are relative to the window's content, and adding the area's top left corner
            // moves them to where the window stands on the screen.
            corpus.add(name + part.name, part.box.translated(area.topLeft()), part.lines, page.language);
            everything << part.lines;
        }
        for (const Pick& pick : page.picks) {
            QRect box;
            QStringList lines;
            for (int i : pick.parts) {
                // The union of an empty rectangle with a box is that box, so the first part needs
                // no special case.
                box = box.united(page.parts[i].box);
                lines << page.parts[i].lines;
            }
            // For the bookshop's pick the union runs from y 64 to 599, and this brings the bottom
            // up to 299, the last row of the welcome.
            box.setBottom(page.parts[pick.parts.last()].box.bottom());
            corpus.add(name + pick.name, box.translated(area.topLeft()), lines, page.language);
        }
        // The expected lines follow the order of the parts, so a menu on the left is read to its
        // end before the text beside it.
        corpus.add(name + "the page", area, everything, page.language);
    }
}

}
