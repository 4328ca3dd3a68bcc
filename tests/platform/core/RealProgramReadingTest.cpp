// The recogniser over the windows of everyday programs (RealProgramCorpus: a
// light browser's pages and a full web engine's, Chinese and Japanese ones
// among them, an editor, GTK and Qt dialogs and lists, GTK's file chooser,
// terminals of several kinds, vim, less and man, a PDF viewer, a
// spreadsheet, a chat and a mail client, title bars under openbox; foot on
// sway), each selection read in its language as the screen tool reads it and
// held against the text engine's plain reading of the same picture
// (PlainEngineReading): no line the plain reading finds is lost, merged with
// a neighbour or read with more errors (ReadingFloor), and no selection
// reads worse as a whole.
#include "platform/core/TesseractRecognizer.h"
#include "support/CorpusFolder.h"
#include "support/CorpusRecognition.h"
#include "support/PlainEngineReading.h"
#include "support/ReadingFloor.h"
#include "support/ReadingScore.h"
#include "support/RealProgramCorpus.h"
#include "support/RecognizedLines.h"
#include "support/TestEnv.h"
#include "support/WindowManager.h"

#include <QDir>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

QString figures(const ReadingScore& s)
{
    return QStringLiteral("whole %1 lost %2 merged %3 letters %4 words %5 marks %6 stray lines %7")
        .arg(s.linesWhole)
        .arg(s.linesLost)
        .arg(s.linesMerged)
        .arg(s.lettersLost)
        .arg(s.wordsWrong)
        .arg(s.strayMarks)
        .arg(s.strayLines);
}

// Each crop read by the recogniser and by the plain reading; the crops are
// kept in the test output (a folder CorpusFolder reads) for a look at them.
void expectNoCropReadWorseThanThePlainReading(const RealProgramCorpus& corpus, const QString& folder)
{
    ASSERT_TRUE(corpus.problems().isEmpty()) << corpus.problems().join('\n').toStdString();
    ASSERT_FALSE(corpus.crops().isEmpty());
    QString why;
    EXPECT_TRUE(CorpusFolder::save(corpus.crops(), QDir(TestEnv::outputDir()).filePath(folder), &why))
        << why.toStdString();
    TesseractRecognizer recognizer;
    ReadingScore ours;
    ReadingScore plain;
    for (const RecognitionCase& c : corpus.crops()) {
        SCOPED_TRACE(c.name.toStdString());
        const TextRecognitionResult& result = CorpusRecognition::of(recognizer, c);
        ASSERT_EQ(result.failure, TextRecognitionResult::None) << result.description.toStdString();
        const QStringList read = RecognizedLines::of(result);
        const QStringList floor = PlainEngineReading::of(c.picture, 1, c.language);
        const ReadingScore mine = ReadingScore::of(c.lines, read);
        const ReadingScore theirs = ReadingScore::of(c.lines, floor);
        ours += mine;
        plain += theirs;
        const std::string readings
            = "\nprogram: " + read.join(" | ").toStdString() + "\nplain reading: " + floor.join(" | ").toStdString();
        const QStringList worse = ReadingFloor::linesReadWorse(c.lines, read, floor);
        EXPECT_TRUE(worse.isEmpty()) << "lines read worse than by the plain reading:\n"
                                     << worse.join('\n').toStdString() << readings;
        EXPECT_LE(mine.linesLost, theirs.linesLost) << readings;
        EXPECT_LE(mine.linesMerged, theirs.linesMerged) << readings;
        EXPECT_LE(mine.errors(), theirs.errors()) << readings;
    }
    QTextStream(stdout) << corpus.crops().size() << " selections; program: " << figures(ours)
                        << "\nplain reading: " << figures(plain) << '\n';
}

}

// Under openbox (X11Wm_: the frames), every program of the corpus.
TEST(X11Wm_RealProgramReading, NoLineThePlainReadingFindsIsLostOrReadWorse)
{
    ASSERT_TRUE(WindowManager::waitUntilRunning()) << WindowManager::missingReason().toStdString();
    const RealProgramCorpus& corpus = RealProgramCorpus::onX11();
    expectNoCropReadWorseThanThePlainReading(corpus, QStringLiteral("real-program-corpus-x11"));
}

// On sway (scripts/wayland-env), the foot terminal as a user starts it.
TEST(Wayland_RealProgramReading, NoLineThePlainReadingFindsIsLostOrReadWorse)
{
    const RealProgramCorpus& corpus = RealProgramCorpus::onSway();
    expectNoCropReadWorseThanThePlainReading(corpus, QStringLiteral("real-program-corpus-sway"));
}
