#pragma once

#include "support/ReadingScore.h"
#include "support/RecognitionCase.h"

#include <QStringList>

class TesseractRecognizer;

// The program's recognition of crops held against the text engine's plain
// reading of each (PlainEngineReading), both in the crop's language: a
// test's failure for each line the plain reading reads on its own that the
// program loses or merges with a neighbour (ReadingFloor::linesLostOrMerged),
// and, over all the crops, when the program's errors outnumber the plain
// reading's. The lines the program reads with more edits than the plain
// reading (ReadingFloor::linesReadWorse) and the crops it reads with more
// errors are printed as figures only: the two readings trade single
// characters that each is sure of, which no rule at run time can judge
// without the drawn text.
class ReadingFloorTally {
public:
    // Reads the crop both ways and judges it; `context` (a seed that draws
    // the crop again, say) goes with each failure and figure.
    void read(TesseractRecognizer& recognizer, const RecognitionCase& crop, const QString& context = {});
    // Prints the totals and fails the test when the program's errors over
    // all crops read outnumber the plain reading's.
    void expectNoMoreErrorsThanThePlainReading() const;

    int crops() const { return m_crops; }
    int cropsWithLinesLostOrMerged() const { return m_cropsLostOrMerged; }
    int linesLostOrMerged() const { return m_linesLostOrMerged; }
    int linesReadWorse() const { return m_linesReadWorse; }
    int cropsWithMoreErrors() const { return m_cropsWithMoreErrors; }

private:
    ReadingScore m_program;
    ReadingScore m_plain;
    int m_crops = 0;
    int m_lines = 0;
    int m_cropsLostOrMerged = 0;
    int m_linesLostOrMerged = 0;
    int m_linesReadWorse = 0;
    int m_cropsWithMoreErrors = 0;
};
