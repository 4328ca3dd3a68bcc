#include "support/CorpusMail.h"

#include "support/InkBlocks.h"
#include "support/ProgramWindow.h"
#include "support/RealProgramCorpus.h"
#include "support/TestEnv.h"

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QLocale>
#include <algorithm>
#include <functional>
#include <optional>

namespace {

struct Letter {
    QString from;
    QString address;
    QString subject;
    QString date;
    QString text;
};

const QList<Letter> kLetters = {
    { "Ben Lund", "ben@example.org", "Seed order for the spring", "Mon, 3 Mar 2025 10:15:00 +0000",
        "The seed trays arrive on Friday." },
    { "Carla Diaz", "carla@example.org", "Garden club meeting", "Tue, 4 Mar 2025 09:40:00 +0000",
        "We meet at the library at six." },
    { "Riverside Books", "shop@example.org", "Your order has shipped", "Wed, 5 Mar 2025 14:02:00 +0000",
        "Your parcel is on its way." },
};

bool same(QRgb a, QRgb b)
{
    return std::max({ qAbs(qRed(a) - qRed(b)), qAbs(qGreen(a) - qGreen(b)), qAbs(qBlue(a) - qBlue(b)) }) <= 3;
}

// White, or a list's tint of every other row.
bool light(QRgb pixel)
{
    return std::min({ qRed(pixel), qGreen(pixel), qBlue(pixel) }) >= 225;
}

// A colour a picked row is painted in: darker than the window's greys.
bool strong(QRgb pixel)
{
    return std::min({ qRed(pixel), qGreen(pixel), qBlue(pixel) }) < 200;
}

// The window's own colour, which its lists share: its commonest colour
// that is not white.
QRgb windowColour(const QImage& window)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < window.height(); ++y)
        for (int x = 0; x < window.width(); ++x)
            if (!same(window.pixel(x, y), qRgb(255, 255, 255)))
                ++counts[window.pixel(x, y)];
    QRgb commonest = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(commonest))
            commonest = it.key();
    return commonest;
}

// The share of a row's pixels between two columns that are of a kind.
double share(const QImage& window, int y, int left, int right, const std::function<bool(QRgb)>& kind)
{
    int count = 0;
    for (int x = left; x <= right; ++x)
        count += kind(window.pixel(x, y)) ? 1 : 0;
    return double(count) / (right - left + 1);
}

// The white box (the letter's view) at a point of its white: along the
// point's row, its white pixels; up and down, the rows mostly white, text
// and all.
QRect whiteBoxAt(const QImage& window, const QPoint& at)
{
    const auto white = [](QRgb p) { return std::min({ qRed(p), qGreen(p), qBlue(p) }) >= 252; };
    int left = at.x();
    while (left > 0 && white(window.pixel(left - 1, at.y())))
        --left;
    int right = at.x();
    while (right + 1 < window.width() && white(window.pixel(right + 1, at.y())))
        ++right;
    const auto inside = [&](int y) { return share(window, y, left, right, white) >= 0.6; };
    int top = at.y();
    while (top > 0 && inside(top - 1))
        --top;
    int bottom = at.y();
    while (bottom + 1 < window.height() && inside(bottom + 1))
        ++bottom;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// The picked rows of the lists: bands of rows painted in one strong colour
// over at least `least` pixels (the picked row's text breaks a few of its
// rows).
QList<QRect> pickedRows(const QImage& window, int least)
{
    struct Band {
        QRect box;
        QRgb colour;
    };
    QList<Band> bands;
    for (int y = 0; y < window.height(); ++y)
        for (int x = 0; x < window.width();) {
            const QRgb colour = window.pixel(x, y);
            int end = x;
            while (end + 1 < window.width() && same(window.pixel(end + 1, y), colour))
                ++end;
            const QRect run(x, y, end - x + 1, 1);
            if (run.width() >= least && strong(colour)) {
                const auto band = std::find_if(bands.begin(), bands.end(), [&](const Band& b) {
                    return y - b.box.bottom() <= 12 && same(b.colour, colour) && run.left() <= b.box.right()
                        && run.right() >= b.box.left();
                });
                if (band != bands.end())
                    band->box = band->box.united(run);
                else
                    bands.append({ run, colour });
            }
            x = end + 1;
        }
    QList<QRect> picked;
    for (const Band& b : bands)
        if (b.box.height() >= 8)
            picked << b.box;
    return picked;
}

// The bottom of the list's tinted row nearest above its picked row (the
// list tints every other row): none when there is none close.
std::optional<int> tintedRowAbove(const QImage& window, const QRect& picked, QRgb own)
{
    const auto tinted = [&](int y) {
        const QRgb tint = window.pixel(picked.left() + 2, y);
        if (!light(tint) || same(tint, own) || same(tint, qRgb(255, 255, 255)))
            return false;
        return share(window, y, picked.left(), picked.right(), [&](QRgb p) { return same(p, tint); }) >= 0.8;
    };
    for (int y = picked.top() - 1; y > std::max(0, picked.top() - 3 * picked.height()); --y)
        if (tinted(y))
            return y;
    return std::nullopt;
}

}

namespace CorpusMail {

void capture(RealProgramCorpus& corpus)
{
    // A mailbox of MH folders and an account that fetches nothing: the
    // client starts on them without its first-start wizard.
    const QString mail = corpus.file("home/Mail");
    for (const char* folder : { "inbox", "sent", "queue", "draft", "trash" })
        QDir().mkpath(mail + '/' + QString::fromLatin1(folder));
    QList<qsizetype> sizes;
    for (qsizetype i = 0; i < kLetters.size(); ++i) {
        const Letter& l = kLetters[i];
        const QByteArray bytes
            = QStringLiteral("From: %1 <%2>\nTo: Anna Berg <anna@example.org>\nSubject: %3\nDate: %4\n"
                             "Message-ID: <%5@example.org>\nMIME-Version: 1.0\n"
                             "Content-Type: text/plain; charset=UTF-8\n\n%6\n")
                  .arg(l.from, l.address, l.subject, l.date)
                  .arg(i + 1)
                  .arg(l.text)
                  .toUtf8();
        TestEnv::writeFile(QStringLiteral("%1/inbox/%2").arg(mail).arg(i + 1), bytes);
        sizes << bytes.size();
    }
    TestEnv::writeFile(corpus.file("home/.claws-mail/accountrc"),
        "[Account: 1]\naccount_name=anna@example.org\nis_default=1\nname=Anna Berg\naddress=anna@example.org\n"
        "protocol=6\nreceive_server=\nsmtp_server=\n");
    TestEnv::writeFile(corpus.file("home/.claws-mail/folderlist.xml"),
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<folderlist>\n"
                       "<folder type=\"mh\" name=\"Mailbox\" path=\"%1\" collapsed=\"0\">\n"
                       "<folderitem type=\"inbox\" name=\"inbox\" path=\"inbox\" />\n"
                       "<folderitem type=\"outbox\" name=\"sent\" path=\"sent\" />\n"
                       "<folderitem type=\"queue\" name=\"queue\" path=\"queue\" />\n"
                       "<folderitem type=\"draft\" name=\"draft\" path=\"draft\" />\n"
                       "<folderitem type=\"trash\" name=\"trash\" path=\"trash\" />\n"
                       "</folder>\n</folderlist>\n")
            .arg(mail)
            .toUtf8());
    TestEnv::writeFile(corpus.file("home/.claws-mail/clawsrc"),
        "[Common]\nmainwin_x=40\nmainwin_y=40\nmainwin_width=960\nmainwin_height=640\n"
        "summary_col_size_subject=220\nsummary_col_size_from=140\nsummary_col_size_date=160\n");
    // The letters' times as they were sent, whatever the machine's zone.
    QProcessEnvironment environment = corpus.environment();
    environment.insert("TZ", "UTC");
    ProgramWindow claws(QStringLiteral("claws-mail"), { "--select", "#mh/Mailbox/inbox/1" }, environment);
    QString why;
    if (!claws.waitUntilPainted(QStringLiteral("^anna@example.org - Claws Mail"), &why)) {
        corpus.fail(QStringLiteral("claws-mail: ") + why);
        return;
    }
    // The letter is opened once the folder is read: its text shows low in
    // the window's right part, the same in two pictures.
    const QRect area = claws.area();
    QImage window;
    const bool opened = TestEnv::waitFor([&] {
        const QImage now = ProgramWindow::picture(area);
        const QRect quarter(now.width() / 3, now.height() * 3 / 5, now.width() * 2 / 3 - 60, now.height() * 2 / 5 - 60);
        const bool same = now == window && !InkBlocks::of(now, quarter, qRgb(255, 255, 255), 10).isEmpty();
        window = now;
        if (!same)
            TestEnv::spin(50);
        return same;
    });
    if (!opened) {
        corpus.fail(QStringLiteral("claws-mail: the letter was never shown"));
        return;
    }
    const QRgb own = windowColour(window);
    // The letter's view; the picked rows of the folders (left) and of the
    // letters; the three letters' rows (the open one last) from the pitch of
    // their rows, from the tinted one to the picked one.
    const QRect letter = whiteBoxAt(window, QPoint(window.width() * 3 / 4, window.height() * 3 / 4));
    QRect pickedFolder;
    QRect pickedLetter;
    for (const QRect& band : pickedRows(window, 150))
        (band.right() < window.width() / 3 ? pickedFolder : pickedLetter) = band;
    const int tint = pickedLetter.isNull() ? -1 : tintedRowAbove(window, pickedLetter, own).value_or(-1);
    const int pitch = tint >= 0 ? pickedLetter.bottom() - tint : 0;
    if (letter.width() < 300 || letter.height() < 100 || pickedFolder.isNull() || pitch < 12 || pitch > 30) {
        corpus.fail(QStringLiteral("claws-mail: the letter, the folders or the letters' list were not found"));
        return;
    }
    const QRect letters(
        QPoint(pickedLetter.left(), tint - 2 * pitch), QPoint(pickedLetter.right(), pickedLetter.bottom() + 2));
    const QRect folders(
        QPoint(0, pickedFolder.top() - pitch), QPoint(pickedFolder.right(), pickedFolder.top() + 5 * pitch));
    const QList<QRect> menu = InkBlocks::of(window, QRect(0, 0, window.width(), 40), own, 3);
    if (menu.isEmpty()) {
        corpus.fail(QStringLiteral("claws-mail: no menu bar found"));
        return;
    }

    // The newest letter first; the open one read, the others in bold.
    QStringList rows;
    for (qsizetype i = kLetters.size() - 1; i >= 0; --i) {
        const Letter& l = kLetters[i];
        const QDateTime sent = QDateTime::fromString(l.date, Qt::RFC2822Date).toUTC();
        rows << QStringLiteral("%1 %2 %3 %4B")
                    .arg(l.subject, l.from, QLocale::c().toString(sent, QStringLiteral("MM/dd/yy(ddd) HH:mm")))
                    .arg(sizes[i]);
    }
    const Letter& open = kLetters.first();
    const QStringList shown = { QStringLiteral("From: %1 <%2>").arg(open.from, open.address),
        QStringLiteral("To: Anna Berg <anna@example.org>"), "Subject: " + open.subject, "Date: " + open.date,
        open.text };
    const QStringList folderRows
        = { "Mailbox (MH) - - -", "Inbox 2 2 3", "Sent 0 0 0", "Drafts 0 0 0", "Queue 0 0 0", "Trash 0 0 0" };
    const QString menuBar = QStringLiteral("File Edit View Message Tools Configuration Help");
    const auto onScreen = [&](const QRect& r) { return r.intersected(window.rect()).translated(area.topLeft()); };
    corpus.add("claws-mail: the letter", onScreen(letter), shown);
    const QList<QRect> text = InkBlocks::of(window, letter, qRgb(255, 255, 255), 40);
    if (text.size() == 1)
        corpus.add("claws-mail: the letter's headers and text", onScreen(text.first().adjusted(-6, -6, 6, 6)), shown);
    corpus.add("claws-mail: the letters, the open one picked", onScreen(letters), rows);
    corpus.add("claws-mail: the folders with their counts", onScreen(folders), folderRows);
    corpus.add(
        "claws-mail: the menu bar", onScreen(QRect(0, 0, window.width(), menu.first().bottom() + 6)), { menuBar });
    // The title bar as the client titles it (its version in it).
    corpus.add("claws-mail: the title bar",
        QRect(claws.frame().topLeft(), QPoint(claws.frame().right(), area.top() - 1)), { claws.title() });
}

}
