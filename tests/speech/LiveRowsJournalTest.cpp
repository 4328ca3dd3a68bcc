#include "speech/session/LiveRowsJournal.h"

#include "support/TestEnv.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

PXTranslationHistoryDetailsModel row(const QString& text, const QString& translation)
{
    PXTranslationHistoryDetailsModel r;
    r.time = QStringLiteral("2024-05-01 10:00:00");
    r.timeStr = 1714557600.5;
    r.sourceText = text;
    r.resultText = translation;
    return r;
}

QStringList texts(const QList<PXTranslationHistoryDetailsModel>& rows)
{
    QStringList out;
    for (const PXTranslationHistoryDetailsModel& r : rows)
        out << r.sourceText + QLatin1Char('|') + r.resultText;
    return out;
}

void appendBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

}

// Rows come back in order, whole (every field as saved); a row that comes
// again at its position replaces the earlier one.
TEST(LiveRowsJournal, KeepsEachRowAsItComesAndReplacesARowThatComesAgain)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("recording-1.rows");
    PXTranslationHistoryDetailsModel first = row("第一句", "first");
    first.index = 3;
    first.segId = 7;
    {
        LiveRowsJournal journal(path);
        journal.append(0, row("第一", "fir"));
        journal.append(0, first);
        journal.append(1, row("第二句", "second"));
        journal.close();
        EXPECT_EQ(journal.counts().lines, 3);
        EXPECT_EQ(journal.counts().bytes, QFileInfo(path).size());
        EXPECT_EQ(journal.counts().failed, 0);
    }
    const QList<PXTranslationHistoryDetailsModel> rows = LiveRowsJournal::read(path);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], first);
    EXPECT_EQ(rows[1], row("第二句", "second"));
    struct stat info { };
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// A process killed in the middle of a write leaves part of a line: the
// lines before it read, and so does whatever does not read in between.
TEST(LiveRowsJournal, SkipsACutLastLineAndLinesThatDoNotRead)
{
    const QByteArray one = LiveRowsJournal::line(0, row("A", "a"));
    const QByteArray two = LiveRowsJournal::line(1, row("B", "b"));
    const struct {
        const char* name;
        QByteArray bytes;
        QStringList expected;
    } cases[] = {
        { "a cut last line", one + two + two.left(two.size() / 2), { "A|a", "B|b" } },
        { "a last line without its line feed", one + two.chopped(1), { "A|a" } },
        { "a line that is not JSON", one + "{\"at\":1,\"row\"\n" + two, { "A|a", "B|b" } },
        { "a line without a row", one + "{\"at\":1}\n" + two, { "A|a", "B|b" } },
        { "a position that is not a whole number",
            one + LiveRowsJournal::line(0, row("X", "x")).replace("\"at\":0", "\"at\":0.5") + two, { "A|a", "B|b" } },
        { "a negative position", one + LiveRowsJournal::line(0, row("X", "x")).replace("\"at\":0", "\"at\":-1") + two,
            { "A|a", "B|b" } },
        { "a position past the end goes after the last row", one + LiveRowsJournal::line(9, row("C", "c")),
            { "A|a", "C|c" } },
        { "an empty file", QByteArray(), {} },
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath("journal.rows");
        QFile::remove(path);
        appendBytes(path, c.bytes);
        EXPECT_EQ(texts(LiveRowsJournal::read(path)), c.expected);
    }
    EXPECT_TRUE(LiveRowsJournal::read(dir.filePath("none.rows")).isEmpty());
}

// The disk fills up in the middle of a line: what went in of it is taken
// back, so the rows written once there is room again still read.
TEST(LiveRowsJournal, ARowThatCannotBeWrittenWholeLeavesNoPartOfIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("recording-2.rows");
    const QByteArray firstLine = LiveRowsJournal::line(0, row("A", "a"));
    rlimit before {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // The signal a write past the limit raises would end the process.
    void (*handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    LiveRowsJournal journal(path);
    journal.append(0, row("A", "a"));
    ASSERT_TRUE(TestEnv::waitFor([&] { return journal.counts().lines == 1; }));
    // Room for a few bytes more than the first line.
    rlimit full = before;
    full.rlim_cur = rlim_t(firstLine.size() + 10);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    journal.append(1, row("B", "b"));
    const bool failed = TestEnv::waitFor([&] { return journal.counts().failed == 1; });
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, handler);
    ASSERT_TRUE(failed);
    EXPECT_EQ(QFileInfo(path).size(), firstLine.size());
    journal.append(1, row("C", "c"));
    journal.close();
    EXPECT_EQ(texts(LiveRowsJournal::read(path)), (QStringList { "A|a", "C|c" }));
}
