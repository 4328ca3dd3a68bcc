// The recogniser over the windows of everyday programs (RealProgramCorpus: a
// light browser's pages and a full web engine's, Chinese and Japanese ones
// among them, an editor, GTK and Qt dialogs and lists, GTK's file chooser,
// terminals of several kinds, vim, less and man, a PDF viewer, a
// spreadsheet, a chat and a mail client, title bars under openbox; foot on
// sway), each selection read in its language as the screen tool reads it and held against the text
// engine's plain reading of the same picture (ReadingFloorTally): no line
// the plain reading reads on its own is lost or merged with a neighbour,
// and the selections read with no more errors than the plain reading
// reads them with.
#include "platform/core/TesseractRecognizer.h"
#include "support/CorpusFolder.h"
#include "support/ReadingFloorTally.h"
#include "support/RealProgramCorpus.h"
#include "support/TestEnv.h"
#include "support/WindowManager.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Each crop read by the recogniser and by the plain reading; the crops are
// kept in the test output (a folder CorpusFolder reads) for a look at them.
void expectNoLineThePlainReadingReadsLostOrMerged(const RealProgramCorpus& corpus, const QString& folder)
{
    ASSERT_TRUE(corpus.problems().isEmpty()) << corpus.problems().join('\n').toStdString();
    ASSERT_FALSE(corpus.crops().isEmpty());
    QString why;
    EXPECT_TRUE(CorpusFolder::save(corpus.crops(), QDir(TestEnv::outputDir()).filePath(folder), &why))
        << why.toStdString();
    TesseractRecognizer recognizer;
    ReadingFloorTally tally;
    for (const RecognitionCase& c : corpus.crops()) {
        SCOPED_TRACE(c.name.toStdString());
        tally.read(recognizer, c);
    }
    tally.expectNoMoreErrorsThanThePlainReading();
}

}

// Under openbox (X11Wm_: the frames), every program of the corpus.
TEST(X11Wm_RealProgramReading, NoLineThePlainReadingReadsOnItsOwnIsLostOrMerged)
{
    ASSERT_TRUE(WindowManager::waitUntilRunning()) << WindowManager::missingReason().toStdString();
    RealProgramCorpus corpus;
    corpus.captureOnX11();
    expectNoLineThePlainReadingReadsLostOrMerged(corpus, QStringLiteral("real-program-corpus-x11"));
}

// On sway (scripts/wayland-env), the foot terminal as a user starts it.
TEST(Wayland_RealProgramReading, NoLineThePlainReadingReadsOnItsOwnIsLostOrMerged)
{
    RealProgramCorpus corpus;
    corpus.captureOnSway();
    expectNoLineThePlainReadingReadsLostOrMerged(corpus, QStringLiteral("real-program-corpus-sway"));
}
