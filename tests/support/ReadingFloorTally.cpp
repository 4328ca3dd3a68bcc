/*
 * Reads each crop with the program's recogniser and with the plain engine, scores both against the
 * drawn lines, and adds the scores to running totals. Lines lost or merged fail the test crop by
 * crop in read(); the error totals are only compared in expectNoMoreErrorsThanThePlainReading(),
 * so that belongs after the last crop.
 */
#include "support/ReadingFloorTally.h"

#include "platform/core/TesseractRecognizer.h"
#include "support/PlainEngineReading.h"
#include "support/ReadingFloor.h"
#include "support/RecognizedLines.h"

#include <QTextStream>
#include <gtest/gtest.h>

namespace {

QString figures(const ReadingScore& s)
{
    return QStringLiteral("errors %1 (letters %2 words %3 marks %4 punctuation %5 stray lines %6); lines whole %7 "
                          "lost %8 merged %9")
        .arg(s.errors())
        .arg(s.lettersLost)
        .arg(s.wordsWrong)
        .arg(s.strayMarks)
        .arg(s.punctuation)
        .arg(s.strayLines)
        .arg(s.linesWhole)
        .arg(s.linesLost)
        .arg(s.linesMerged);
}

}

void ReadingFloorTally::read(TesseractRecognizer& recognizer, const RecognitionCase& crop, const QString& context)
{
    const QString where = context.isEmpty() ? crop.name : context + QStringLiteral(": ") + crop.name;
    const TextRecognitionResult result = recognizer.recognize(crop.picture, { crop.language });
    // A failed recognition ends read() here, before any total is touched, so the crop is missing
    // from both sides of the comparison. ASSERT_EQ returns without a value, which is why read()
    // must stay void.
    ASSERT_EQ(result.failure, TextRecognitionResult::None)
        << where.toStdString() << ": " << result.description.toStdString();
    const QStringList program = RecognizedLines::of(result);
    const QStringList plain = PlainEngineReading::of(crop.picture, 1, crop.language);
    const ReadingScore ours = ReadingScore::of(crop.lines, program);
    const ReadingScore theirs = ReadingScore::of(crop.lines, plain);
    m_program += ours;
    m_plain += theirs;
    ++m_crops;
    m_lines += int(crop.lines.size());
    const QString readings = QStringLiteral("drawn: %1\nprogram: %2\nplain reading: %3")
                                 .arg(crop.lines.join(QStringLiteral(" | ")), program.join(QStringLiteral(" | ")),
                                     plain.join(QStringLiteral(" | ")));
    const QStringList missing = ReadingFloor::linesLostOrMerged(crop.lines, program, plain);
    m_linesLostOrMerged += int(missing.size());
    // Counts the crop once, however many of its lines are missing.
    m_cropsLostOrMerged += missing.isEmpty() ? 0 : 1;
    // EXPECT, unlike ASSERT, lets the method go on, so the figures below are still counted and
    // printed for a crop that fails.
    EXPECT_TRUE(missing.isEmpty()) << where.toStdString()
                                   << "\nlines the plain reading reads on their own that the program loses or merges:\n"
                                   << missing.join('\n').toStdString() << '\n'
                                   << readings.toStdString();
    const QStringList worse = ReadingFloor::linesReadWorse(crop.lines, program, plain);
    m_linesReadWorse += int(worse.size());
    m_cropsWithMoreErrors += ours.errors() > theirs.errors() ? 1 : 0;
    // Either is enough to print the crop: edits are compared line by line, errors over the crop as
    // a whole.
    if (!worse.isEmpty() || ours.errors() > theirs.errors()) {
        QTextStream out(stdout);
        out << "figures, " << where << ": program " << ours.errors() << " errors, plain reading " << theirs.errors()
            << '\n';
        for (const QString& line : worse)
            out << "  read with more edits: " << line << '\n';
        // replace() changes the string it is called on, so it works on a copy of `readings`.
        out << "  " << QString(readings).replace('\n', QStringLiteral("\n  ")) << '\n';
    }
}

void ReadingFloorTally::expectNoMoreErrorsThanThePlainReading() const
{
    // The unnamed stream is flushed when this statement ends, so the totals are out before the
    // check below can fail.
    QTextStream(stdout) << m_crops << " crops, " << m_lines << " lines\nprogram: " << figures(m_program)
                        << "\nplain reading: " << figures(m_plain) << "\nlines the plain reading reads on their own "
                        << "that the program loses or merges: " << m_linesLostOrMerged << " (in " << m_cropsLostOrMerged
                        << " crops); lines read with more edits than the plain reading: " << m_linesReadWorse
                        << "; crops read with more errors: " << m_cropsWithMoreErrors << '\n';
    // Equal totals pass: 12 against 12 is fine, 13 against 12 fails. Only sums are compared, so a
    // crop read with more errors can be offset by another read with fewer.
    EXPECT_LE(m_program.errors(), m_plain.errors()) << "the program reads the crops with more errors than the plain "
                                                       "reading";
}
