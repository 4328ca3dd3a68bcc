#include "speech/session/LiveRowsJournal.h"

#include "support/NamedPipe.h"
#include "support/TestEnv.h"
#include "support/UserFileAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <functional>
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
    const QList<PXTranslationHistoryDetailsModel> rows = LiveRowsJournal::read(path).rows;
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
        EXPECT_EQ(texts(LiveRowsJournal::read(path).rows), c.expected);
    }
    EXPECT_TRUE(LiveRowsJournal::read(dir.filePath("none.rows")).rows.isEmpty());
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
    EXPECT_EQ(texts(LiveRowsJournal::read(path).rows), (QStringList { "A|a", "C|c" }));
}

// Whatever stands at the journal's name and does not open as a regular
// file of ours reads as such, at once and without rows: another user's file
// without permissions, a named pipe (which an open would wait on for ever),
// a folder, a link. Only a missing file reads as absent.
TEST(LiveRowsJournal, AFileThatDoesNotOpenAsAJournalIsToldAndNeverWaitedOn)
{
    using State = LiveRowsJournal::Reading::State;
    QTemporaryDir dir;
    const QString good = dir.filePath("good.rows");
    TestEnv::writeFile(good, LiveRowsJournal::line(0, row("A", "a")));
    const struct {
        const char* name;
        std::function<void(const QString&)> make;
        State state;
    } cases[] = {
        { "missing", [](const QString&) {}, State::absent },
        { "another user's, without permissions",
            [&](const QString& path) {
                TestEnv::writeFile(path, LiveRowsJournal::line(0, row("A", "a")));
                ASSERT_TRUE(UserFileAccess::makeForeign(path));
            },
            State::unreadable },
        { "a named pipe", [](const QString& path) { ASSERT_TRUE(NamedPipe::make(path)); }, State::unreadable },
        { "a folder", [](const QString& path) { ASSERT_TRUE(QDir().mkdir(path)); }, State::unreadable },
        { "a link to a journal", [&](const QString& path) { ASSERT_TRUE(QFile::link(good, path)); },
            State::unreadable },
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString("recording-%1.rows").arg(++n));
        ASSERT_NO_FATAL_FAILURE(c.make(path));
        LiveRowsJournal::Reading reading;
        {
            UserFileAccess asUser;
            ASSERT_TRUE(asUser.active());
            EXPECT_TRUE(NamedPipe::ends(path, [&] { reading = LiveRowsJournal::read(path); }))
                << "the reading waited on the pipe";
        }
        EXPECT_EQ(reading.state, c.state);
        EXPECT_TRUE(reading.rows.isEmpty());
        EXPECT_EQ(reading.problem.isEmpty(), c.state == State::absent) << reading.problem.toStdString();
    }
}

// A journal is read up to kMostBytes: the rows before that point come back
// and the reading says that the file was not read to its end. A line far
// longer than any row is damage: skipped, and the rows after it read. The
// large files are sparse: their damage takes no room on the disk.
TEST(LiveRowsJournal, RowsBeforeDamageReadUpToTheLimitAndAReadingThatStopsSaysSo)
{
    using State = LiveRowsJournal::Reading::State;
    const QByteArray four = LiveRowsJournal::line(0, row("A", "a")) + LiveRowsJournal::line(1, row("B", "b"))
        + LiveRowsJournal::line(2, row("C", "c")) + LiveRowsJournal::line(3, row("D", "d"));
    const QByteArray after = "\n" + LiveRowsJournal::line(4, row("E", "e"));
    constexpr qint64 mb = 1024 * 1024;
    const struct {
        const char* name;
        qint64 holeTo; // the file's zeros reach this size, after the four rows
        QByteArray tail; // written after the hole
        State state;
        QStringList expected;
    } cases[] = {
        { "300 MB of damage after four rows", 300 * mb, {}, State::cut, { "A|a", "B|b", "C|c", "D|d" } },
        { "a row past the limit", 300 * mb, after, State::cut, { "A|a", "B|b", "C|c", "D|d" } },
        { "a row after 20 MB of damage", 20 * mb, after, State::whole, { "A|a", "B|b", "C|c", "D|d", "E|e" } },
        { "the four rows alone", 0, {}, State::whole, { "A|a", "B|b", "C|c", "D|d" } },
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath("journal.rows");
        QFile::remove(path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(four), four.size());
        if (c.holeTo > 0) {
            ASSERT_TRUE(file.resize(c.holeTo));
        }
        ASSERT_TRUE(file.seek(std::max<qint64>(c.holeTo, four.size())));
        ASSERT_EQ(file.write(c.tail), c.tail.size());
        file.close();
        const LiveRowsJournal::Reading reading = LiveRowsJournal::read(path);
        EXPECT_EQ(reading.state, c.state);
        EXPECT_EQ(texts(reading.rows), c.expected);
        EXPECT_EQ(reading.problem.isEmpty(), c.state == State::whole) << reading.problem.toStdString();
    }
}

// A pipe or a link in the journal's place is not written through, and the
// session's thread does not wait on it: the rows are counted as not kept.
TEST(LiveRowsJournal, APipeOrALinkInTheJournalsPlaceIsNotWrittenThrough)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("someone-elses.txt");
    TestEnv::writeFile(target, "kept as it is\n");
    const struct {
        const char* name;
        std::function<bool(const QString&)> make;
    } cases[] = {
        { "a named pipe", [](const QString& path) { return NamedPipe::make(path); } },
        { "a link", [&](const QString& path) { return QFile::link(target, path); } },
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString("recording-%1.rows").arg(++n));
        ASSERT_TRUE(c.make(path));
        LiveRowsJournal::Counts counts;
        EXPECT_TRUE(NamedPipe::ends(path, [&] {
            LiveRowsJournal journal(path);
            journal.append(0, row("A", "a"));
            journal.close();
            counts = journal.counts();
        })) << "the journal waited on the pipe";
        EXPECT_EQ(counts.lines, 0);
        EXPECT_EQ(counts.failed, 1);
        EXPECT_EQ(TestEnv::readFile(target), "kept as it is\n");
    }
}

// A journal holds one session's rows, whose positions start at 0: a file
// left under the same name holds none of the new session's rows afterwards,
// and none of its rows come back with them.
TEST(LiveRowsJournal, ASessionOfTheSameNameStartsItsJournalEmpty)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("recording-1700000000.rows");
    TestEnv::writeFile(
        path, LiveRowsJournal::line(0, row("Earlier", "早")) + LiveRowsJournal::line(1, row("Two", "二")));
    LiveRowsJournal journal(path);
    journal.append(0, row("New", "新"));
    journal.close();
    EXPECT_EQ(texts(LiveRowsJournal::read(path).rows), QStringList { "New|新" });
}
