#include "support/CorpusFileChooser.h"

#include "support/InkBlocks.h"
#include "support/ProgramWindow.h"
#include "support/RealProgramCorpus.h"
#include "support/TestEnv.h"

#include <QDateTime>
#include <QDir>
#include <utime.h>

namespace {

constexpr QRgb kWhite = qRgb(255, 255, 255);

// The line between the places and the list: the first column, left of
// the middle, that is ink over most of the window's height.
int paneEdge(const QImage& window)
{
    for (int x = 40; x < window.width() / 2; ++x) {
        int ink = 0;
        for (int y = 0; y < window.height(); ++y)
            ink += InkBlocks::isPaper(window.pixel(x, y), kWhite) ? 0 : 1;
        if (ink * 10 >= window.height() * 7)
            return x;
    }
    return -1;
}

}

namespace CorpusFileChooser {

void capture(RealProgramCorpus& corpus)
{
    // The folders and the file, last changed on a day long past (the list
    // shows the year of a date of another year).
    const QString folder = corpus.file("home/Documents");
    const QStringList folders = { "holiday-photos", "garden-plans", "recipes", "tax-2023" };
    for (const QString& name : folders)
        QDir().mkpath(folder + '/' + name);
    const QByteArray text = "Books to read this summer, one a week.\n";
    TestEnv::writeFile(folder + "/reading-list.txt", text);
    const qint64 then = QDateTime(QDate(2023, 5, 12), QTime(10, 0)).toSecsSinceEpoch();
    const utimbuf times { then, then };
    for (const QString& name : folders + QStringList { "reading-list.txt" })
        if (::utime(QFile::encodeName(folder + '/' + name).constData(), &times) != 0) {
            corpus.fail(QStringLiteral("yad --file: the date of %1 could not be set").arg(name));
            return;
        }
    // Started in the folder, as from a file manager: the chooser lists the
    // folder it was started in among its places.
    const QString title = QStringLiteral("Open a file");
    ProgramWindow yad(QStringLiteral("sh"),
        { "-c", "cd \"$0\" && exec yad --file --title=\"$1\" --filename=\"$0/\" --width=720 --height=420", folder,
            title },
        corpus.environment());
    QString why;
    if (!yad.waitUntilPainted(QStringLiteral("^%1$").arg(title), &why)) {
        corpus.fail(QStringLiteral("yad --file: ") + why);
        return;
    }
    const QRect area = yad.area();
    const QImage window = ProgramWindow::picture(area);
    const int edge = paneEdge(window);
    // Right of the places: the path bar, the header and rows, the buttons.
    const QList<QRect> right = edge < 0
        ? QList<QRect>()
        : InkBlocks::of(window, QRect(edge + 1, 0, window.width() - edge - 1, window.height()), kWhite, 6);
    const QList<QRect> places
        = edge < 0 ? QList<QRect>() : InkBlocks::of(window, QRect(0, 0, edge, window.height()), kWhite, 30);
    if (right.size() < 4 || places.size() != 1) {
        corpus.fail(QStringLiteral("yad --file: the places and the list were not found (%1 parts right of %2)")
                        .arg(right.size())
                        .arg(edge));
        return;
    }
    QRect list;
    for (qsizetype i = 1; i + 1 < right.size(); ++i)
        list = list.united(right[i]);
    const QString date = QStringLiteral("12 May 2023");
    const QStringList rows = { "Name Size Type Modified", "garden-plans " + date, "holiday-photos " + date,
        QStringLiteral("reading-list.txt %1 bytes Text %2").arg(text.size()).arg(date), "recipes " + date,
        "tax-2023 " + date };
    const QStringList placeNames = { "Recent", "Home", "Desktop", "Documents", "Other Locations" };
    const QString path = QStringLiteral("home Documents");
    const QString buttons = QStringLiteral("Cancel OK");
    const auto around = [&](const QRect& r) {
        return r.adjusted(-6, -6, 6, 6).intersected(window.rect()).translated(area.topLeft());
    };
    corpus.add("yad --file: the list of files", around(list), rows);
    corpus.add("yad --file: the places", around(places.first()), placeNames);
    corpus.add("yad --file: the path bar", around(right.first()), { path });
    corpus.add("yad --file: the buttons", around(right.last()), { buttons });
    const QStringList all = placeNames + QStringList { path } + rows + QStringList { buttons };
    corpus.add("yad --file: the window", area, all);
    corpus.add("yad --file: the whole window with its frame", yad.frame(), QStringList { title } + all);
}

}
