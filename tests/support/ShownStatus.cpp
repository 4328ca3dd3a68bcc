/*
 * Helps tests check a status label as it appears on the screen. One helper answers translation
 * requests with failures for chosen words, another finds the lines of dark text in a picture, and
 * the last checks a label in stages: its place, the room for its text, its pixels on the screen
 * and finally the text read back by the recogniser. A pixel mismatch ends that check early, since
 * reading the wrong picture would only add noise.
 */
#include "support/ShownStatus.h"

#include "platform/core/TesseractRecognizer.h"
#include "support/PictureMatch.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFontMetrics>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The fewest one-character changes that turn one text into the other.
int editDistance(const QString& a, const QString& b)
{
    // Two rows of the Levenshtein table are enough: previous[j] is the distance from the first i -
    // 1 characters of a to the first j of b. For "12" and "13" the rows are 0 1 2, then 1 0 1,
    // then 2 1 1, so the result is 1.
    QList<int> previous(b.size() + 1);
    for (int j = 0; j <= b.size(); ++j)
        previous[j] = j;
    for (int i = 1; i <= a.size(); ++i) {
        QList<int> row(b.size() + 1);
        row[0] = i;
        for (int j = 1; j <= b.size(); ++j)
            row[j] = std::min({ previous[j] + 1, row[j - 1] + 1, previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1) });
        previous = row;
    }
    return previous[b.size()];
}

QString describe(const QRect& r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

}

ScriptedHttpPeer::Responder ShownStatus::failingLines(const QStringList* failing)
{
    // The list is captured by pointer, so a test can change it between requests, but it must
    // outlive the responder. Both answers have status 200; a failure shows only in the body, which
    // has "message" in place of "translated_text".
    return [failing](const RecordedRequest& request) -> std::optional<ScriptedReply> {
        if (!request.path.startsWith(QStringLiteral("/translation_")))
            return std::nullopt;
        const QString text = QJsonDocument::fromJson(request.body).object().value("text").toString();
        for (const QString& word : *failing)
            if (text.contains(word, Qt::CaseInsensitive))
                return ScriptedReply::json(QJsonObject { { "message", "busy" } });
        return ScriptedReply::json(QJsonObject { { "translated_text", "译文" } });
    };
}

QList<QRect> ShownStatus::inkLines(const QImage& picture, const QRect& area)
{
    QList<QRect> lines;
    QRect line;
    const QRect within = area.intersected(picture.rect());
    // Runs one row past the bottom, where the inner loop is skipped and the row stays null, so
    // that a line touching the edge is still closed. With ink in rows 3 to 5 and 8 to 9 of an area
    // ending at 9, lines are added at y = 6 and y = 10.
    for (int y = within.top(); y <= within.bottom() + 1; ++y) {
        QRect row;
        for (int x = within.left(); y <= within.bottom() && x <= within.right(); ++x)
            if (qGray(picture.pixel(x, y)) < 128)
                row |= QRect(x, y, 1, 1);
        if (!row.isNull()) {
            line |= row;
        } else if (!line.isNull()) {
            lines.append(line);
            line = QRect();
        }
    }
    return lines;
}

void ShownStatus::expectWholeOnScreen(QLabel* label, const QRect& screen, const QRect& picture,
    const QList<QRect>& lines, const QString& name, const ScreenGrab& grab)
{
    ASSERT_NE(label, nullptr);
    // In global coordinates, so screen, picture and lines must be global too; inkLines() gives
    // positions within its picture.
    const QRect shown(label->mapToGlobal(QPoint(0, 0)), label->size());
    const std::string where = describe(shown).toStdString();
    EXPECT_TRUE(screen.contains(shown)) << where << " on " << describe(screen).toStdString();
    if (!picture.isNull()) {
        EXPECT_FALSE(shown.intersects(picture)) << where << " over the picture " << describe(picture).toStdString();
    }
    for (const QRect& line : lines)
        EXPECT_FALSE(shown.intersects(line)) << where << " over the line " << describe(line).toStdString();

    // The frame holds the whole text as the label lays it out.
    const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
    const QRect contents = label->contentsRect();
    const QRect text = label->fontMetrics().boundingRect(contents, flags, label->text());
    EXPECT_TRUE(contents.contains(text)) << "text " << describe(text).toStdString() << " in "
                                         << describe(contents).toStdString();

    // The screen shows the label as it draws itself: nothing covers or cuts it.
    const QImage drawn = label->grab().toImage();
    const QRect onScreen = shown.intersected(screen);
    QImage seen;
    const bool same = TestEnv::waitFor([&] {
        // A label that hangs over the edge cannot pass: at x 1900 and 100 wide on a screen 1920
        // wide, onScreen is only 20 wide and differs from shown. The latest grab stays in seen for
        // the steps below.
        seen = grab(onScreen);
        return onScreen == shown && PictureMatch::matchingShare(seen, drawn, 8) > 0.99;
    });
    // Saved before the check so that a failed run leaves its picture behind; the same name
    // overwrites an earlier one.
    seen.save(QDir(TestEnv::outputDir()).filePath(name + ".png"));
    EXPECT_TRUE(same) << "the screen shows " << PictureMatch::matchingShare(seen, drawn, 8) * 100
                      << " % of the label at " << where;
    if (!same)
        return;

    // Read back from the screen with the program's recogniser: the count
    // as it stands, and the whole text but for a glyph or two the recogniser
    // may take for another (blanks and the width of its marks aside).
    TesseractRecognizer recognizer;
    const TextRecognitionResult read = recognizer.recognize(seen, { QStringLiteral("zh-Hans"), true, true, true });
    QString readText;
    for (const TextObservation& line : read.observations)
        readText += line.text.value_or(QString());
    // NFKC turns full-width forms into plain ones, such as "３" into "3", so both texts are
    // compared in one form.
    const auto plain = [](const QString& text) {
        return text.normalized(QString::NormalizationForm_KC).remove(QRegularExpression(QStringLiteral("\\s")));
    };
    const QString expected = plain(label->text());
    // Takes the text up to the first number and one character beyond: "Failed12of40" gives
    // "Failed12o". That last character keeps 12 from matching 120, and a text whose only number
    // stands at its end gives no match.
    const QString count = QRegularExpression(QStringLiteral("\\D*\\d+\\D")).match(expected).captured();
    // Checked by itself because an empty string is contained in any text, so the next check would
    // pass.
    EXPECT_FALSE(count.isEmpty()) << expected.toStdString();
    EXPECT_TRUE(plain(readText).contains(count)) << plain(readText).toStdString();
    // The two edits allowed here come after the exact check of the count, so they cannot excuse a
    // misread number there.
    EXPECT_LE(editDistance(plain(readText), expected), 2) << plain(readText).toStdString();
}
