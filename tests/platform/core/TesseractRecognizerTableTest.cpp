// The recogniser over a table of screen crops (see RecognitionCase), held
// against the tesseract command line reading each crop as it is: no line
// is lost (the text of every paper of a window is read, a sidebar's, a
// header's, a status bar's), every line keeps its first letter and its
// punctuation, no mark comes out as a line of its own (the bands of
// desktop the picks took along, a cursor, a window's buttons included),
// and no crop reads worse than on the command line.
#include "platform/core/TesseractRecognizer.h"
#include "support/CommandLineReading.h"
#include "support/ReadingScore.h"
#include "support/RecognitionCase.h"
#include "support/RecognizedLines.h"

#include <gtest/gtest.h>

TEST(TesseractRecognizerTable, NoLineIsLostEveryFirstLetterIsKeptAndNoCropReadsWorseThanOnTheCommandLine)
{
    const QList<RecognitionCase> cases = RecognitionCase::table();
    QList<QImage> pictures;
    for (const RecognitionCase& c : cases)
        pictures << c.picture;
    const QList<QStringList> commandLine = readWithCommandLine(pictures);
    ASSERT_EQ(commandLine.size(), cases.size()) << "the tesseract command line did not run";
    TesseractRecognizer recognizer;
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const RecognitionCase& c = cases[i];
        SCOPED_TRACE(c.name.toStdString());
        const TextRecognitionResult result = recognizer.recognize(c.picture, { "en-US" });
        ASSERT_EQ(result.failure, TextRecognitionResult::None) << result.description.toStdString();
        const QStringList read = RecognizedLines::of(result);
        const ReadingScore ours = ReadingScore::of(c.lines, read);
        const ReadingScore theirs = ReadingScore::of(c.lines, commandLine[i]);
        EXPECT_EQ(ours.linesLost, 0) << "read: " << read.join(" | ").toStdString();
        EXPECT_EQ(ours.lettersLost, 0) << "read: " << read.join(" | ").toStdString();
        EXPECT_EQ(ours.punctuation, 0) << "read: " << read.join(" | ").toStdString();
        EXPECT_EQ(ours.strayLines, 0) << "read: " << read.join(" | ").toStdString();
        EXPECT_LE(ours.errors(), theirs.errors()) << "read: " << read.join(" | ").toStdString()
                                                  << "\ncommand line: " << commandLine[i].join(" | ").toStdString();
    }
}
