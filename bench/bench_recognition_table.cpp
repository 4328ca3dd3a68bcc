// Text recognition over the table of screen crops the recogniser is judged
// by (tests/support/RecognitionCase): per crop, the lines read whole, the
// lines lost, the first letters lost, the words read wrong, the stray marks
// (words where none were drawn), the punctuation marks read otherwise than
// drawn and the stray lines of the program's recognition and of the
// tesseract command line reading the same crop as it is, printed as a
// table, with the totals as counters. One iteration reads the whole table.
#include "BenchMain.h"
#include "platform/core/TesseractRecognizer.h"
#include "support/CommandLineReading.h"
#include "support/ReadingScore.h"
#include "support/RecognitionCase.h"

#include <QTextStream>
#include <benchmark/benchmark.h>

namespace {

QString cells(const ReadingScore& score)
{
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
        .arg(score.linesWhole, 5)
        .arg(score.linesLost, 4)
        .arg(score.lettersLost, 4)
        .arg(score.wordsWrong, 5)
        .arg(score.strayMarks, 5)
        .arg(score.punctuation, 5)
        .arg(score.strayLines, 5);
}

void BM_ReadTheTable(benchmark::State& state)
{
    const QList<RecognitionCase> cases = RecognitionCase::table();
    QList<QImage> pictures;
    qsizetype lines = 0;
    for (const RecognitionCase& c : cases) {
        pictures << c.picture;
        lines += c.lines.size();
    }
    TesseractRecognizer recognizer;
    recognizer.warmUp(QStringLiteral("eng"));
    ReadingScore ours;
    ReadingScore theirs;
    int worse = 0;
    for (auto _ : state) {
        const QList<QStringList> commandLine = readWithCommandLine(pictures);
        if (commandLine.size() != cases.size()) {
            state.SkipWithError("the tesseract command line did not run");
            return;
        }
        ours = {};
        theirs = {};
        worse = 0;
        QTextStream out(stdout);
        out << QStringLiteral("%1  %2    %3\n")
                   .arg(QStringLiteral(""), -76)
                   .arg(QStringLiteral("program"), -39)
                   .arg(QStringLiteral("command line"));
        out << QStringLiteral("%1  %2    %2\n")
                   .arg(QStringLiteral("crop"), -76)
                   .arg(QStringLiteral("whole lost lett wrong stray punct lines"));
        for (qsizetype i = 0; i < cases.size(); ++i) {
            const TextRecognitionResult result = recognizer.recognize(cases[i].picture, { "en-US" });
            QStringList read;
            for (const TextObservation& o : result.observations)
                read << o.text.value_or(QString());
            const ReadingScore mine = ReadingScore::of(cases[i].lines, read);
            const ReadingScore reference = ReadingScore::of(cases[i].lines, commandLine[i]);
            ours += mine;
            theirs += reference;
            const bool readWorse = mine.errors() > reference.errors();
            worse += readWorse ? 1 : 0;
            out << QStringLiteral("%1  %2    %3  %4 %5\n")
                       .arg(cases[i].name, -76)
                       .arg(cells(mine), cells(reference),
                           readWorse ? QStringLiteral("worse") : QStringLiteral("     "),
                           read.join(QStringLiteral(" | ")));
        }
        out << QStringLiteral("%1  %2    %3\n").arg(QStringLiteral("total"), -76).arg(cells(ours), cells(theirs));
        out.flush();
    }
    state.counters["crops"] = double(cases.size());
    state.counters["lines"] = double(lines);
    state.counters["lines_whole"] = ours.linesWhole;
    state.counters["lines_lost"] = ours.linesLost;
    state.counters["letters_lost"] = ours.lettersLost;
    state.counters["words_wrong"] = ours.wordsWrong;
    state.counters["stray_marks"] = ours.strayMarks;
    state.counters["punctuation_wrong"] = ours.punctuation;
    state.counters["stray_lines"] = ours.strayLines;
    state.counters["cli_lines_whole"] = theirs.linesWhole;
    state.counters["cli_lines_lost"] = theirs.linesLost;
    state.counters["cli_letters_lost"] = theirs.lettersLost;
    state.counters["cli_words_wrong"] = theirs.wordsWrong;
    state.counters["cli_stray_marks"] = theirs.strayMarks;
    state.counters["cli_punctuation_wrong"] = theirs.punctuation;
    state.counters["cli_stray_lines"] = theirs.strayLines;
    state.counters["crops_read_worse_than_cli"] = worse;
}
BENCHMARK(BM_ReadTheTable)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}

BenchSetup benchSetup()
{
    BenchSetup setup;
    // Recognition on one thread, as in the program.
    setup.early = [](int, char**) -> std::optional<int> {
        TesseractRecognizer::limitThreadsForProcess();
        return std::nullopt;
    };
    // Fonts need the application of a graphical toolkit.
    setup.widgets = true;
    setup.platform = "offscreen";
    setup.forcePlatform = true;
    return setup;
}
