// Text recognition over the table of screen crops the recogniser is judged
// by (tests/support/RecognitionCase), over a corpus of real programs'
// windows saved to a folder (tests/support/RealProgramCorpus, written by
// save_real_program_corpus) and over windows drawn at random saved to a
// folder (tests/support/RandomWindows, saved by the test
// X11Apart_RandomWindowReading with PX_RANDOM_WINDOW_SAVE=FOLDER), crop by
// crop in one run, each crop in its own language, for several versions of
// the recogniser beside the tesseract command line and the engine's plain
// reading (tests/support/PlainEngineReading) reading the same crop as it is:
//
//   bench_recognition_table --corpus FOLDER --random FOLDER --readers NAME=PATH,NAME=PATH
//
// This build's recogniser reads in the bench's process; each --readers
// entry is a reader built from another commit (bench/RecognitionReader.cpp,
// built by bench/build-recognition-readers) that reads the same crops as
// PNG files in a process of its own. Per crop and reader: the lines read
// whole, lost, merged with a neighbour, the first letters lost, the words
// read wrong, the stray marks (words where none were drawn), the
// punctuation read otherwise than drawn, the stray lines, and the time of
// the reading (the engine warm; the command line's time is its whole run,
// the model's load included), and the lines read worse than the plain
// reading: L+W, L the lines the plain reading reads on their own that the
// reading loses or merges with a neighbour (ReadingFloor::linesLostOrMerged),
// W the other lines it reads with more edits (ReadingFloor::linesReadWorse).
// This build's reading is marked where it reads a crop worse than the
// command line or an earlier version. Totals per set of crops follow, with
// this build's totals as counters.
#include "BenchMain.h"
#include "TesseractCommandLine.h"
#include "platform/core/TesseractRecognizer.h"
#include "support/CorpusFolder.h"
#include "support/PlainEngineReading.h"
#include "support/ReadingFloor.h"
#include "support/ReadingScore.h"
#include "support/RecognitionCase.h"
#include "support/RecognizedLines.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

const QString kThisBuild = QStringLiteral("this build");
const QString kCommandLine = QStringLiteral("command line");
const QString kPlain = QStringLiteral("plain reading");
const QStringList kSets = { QStringLiteral("table"), QStringLiteral("corpus"), QStringLiteral("random") };

struct Crop {
    QString set;
    RecognitionCase c;
    QString file;
};

struct Reading {
    QStringList lines;
    double ms = 0;
};

struct Reader {
    QString name;
    // Empty: this build, in the bench's process.
    QString program;
    QList<Reading> readings;
};

QString cells(const ReadingScore& score)
{
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
        .arg(score.linesWhole, 5)
        .arg(score.linesLost, 4)
        .arg(score.linesMerged, 4)
        .arg(score.lettersLost, 4)
        .arg(score.wordsWrong, 5)
        .arg(score.strayMarks, 5)
        .arg(score.punctuation, 5)
        .arg(score.strayLines, 5);
}

const QString kHeader = QStringLiteral("whole lost merg lett wrong marks punct lines  plain");

// The lines a reading reads worse than the plain reading: those lost or
// merged that the plain reading reads on their own, and the others read
// with more edits.
struct WorseThanPlain {
    int lostOrMerged = 0;
    int moreEdits = 0;

    static WorseThanPlain of(const QStringList& expected, const QStringList& read, const QStringList& plain)
    {
        const int lost = int(ReadingFloor::linesLostOrMerged(expected, read, plain).size());
        // A line lost or merged is read with more edits too.
        return { lost, int(ReadingFloor::linesReadWorse(expected, read, plain).size()) - lost };
    }
    QString cell() const { return QStringLiteral("%1+%2").arg(lostOrMerged).arg(moreEdits); }
    WorseThanPlain& operator+=(const WorseThanPlain& other)
    {
        lostOrMerged += other.lostOrMerged;
        moreEdits += other.moreEdits;
        return *this;
    }
};

// Whether one reading of a crop is worse than another on any count: more
// lines lost or merged, or more errors.
bool worse(const ReadingScore& a, const ReadingScore& b)
{
    return a.linesLost > b.linesLost || a.linesMerged > b.linesMerged || a.errors() > b.errors();
}

QList<Reading> readInProcess(const QList<Crop>& crops)
{
    TesseractRecognizer recognizer;
    for (const Crop& crop : crops)
        recognizer.warmUp(TesseractRecognizer::languageSet(crop.c.language, true));
    QList<Reading> readings;
    for (const Crop& crop : crops) {
        QElapsedTimer clock;
        clock.start();
        const TextRecognitionResult result = recognizer.recognize(crop.c.picture, { crop.c.language });
        Reading reading;
        reading.ms = double(clock.nsecsElapsed()) / 1e6;
        reading.lines = RecognizedLines::of(result);
        readings << reading;
    }
    return readings;
}

// A reader of another build, over all the crops' files in one process; an
// empty list when it fails.
QList<Reading> readWithReader(const QString& program, const QList<Crop>& crops, QString* why)
{
    QStringList files;
    QStringList arguments;
    QString language = QStringLiteral("en-US");
    for (const Crop& crop : crops) {
        if (crop.c.language != language) {
            language = crop.c.language;
            arguments << QStringLiteral("--language") << language;
        }
        files << crop.file;
        arguments << crop.file;
    }
    QProcess reader;
    reader.setStandardErrorFile(QProcess::nullDevice());
    reader.start(program, arguments);
    // Only a guard against a reader that hangs.
    if (!reader.waitForFinished(60 * 60 * 1000) || reader.exitCode() != 0) {
        reader.kill();
        reader.waitForFinished();
        *why = QStringLiteral("%1 failed: %2").arg(program, reader.errorString());
        return {};
    }
    QHash<QString, Reading> byFile;
    for (const QByteArray& line : reader.readAllStandardOutput().split('\n')) {
        const QJsonObject answer = QJsonDocument::fromJson(line).object();
        if (answer.isEmpty())
            continue;
        Reading reading;
        reading.ms = answer.value("ms").toDouble();
        for (const QJsonValue& text : answer.value("lines").toArray())
            reading.lines << text.toString();
        byFile.insert(answer.value("file").toString(), reading);
    }
    QList<Reading> readings;
    for (const QString& file : files) {
        if (!byFile.contains(file)) {
            *why = QStringLiteral("%1 gave no reading of %2").arg(program, file);
            return {};
        }
        readings << byFile.value(file);
    }
    return readings;
}

QList<Reading> readWithCommandLine(const QList<Crop>& crops)
{
    QList<Reading> readings;
    for (const Crop& crop : crops) {
        Reading reading;
        reading.ms = tesseractCommandLineMs(
            crop.file, &reading.lines, TesseractRecognizer::languageSet(crop.c.language, true));
        // Without the blanks it puts between two Chinese or Japanese
        // characters, as the other readings.
        for (QString& line : reading.lines)
            line = TesseractRecognizer::joinCjk(line);
        readings << reading;
    }
    return readings;
}

// The engine's plain reading, in the bench's process; each language's
// engine loaded before the first reading.
QList<Reading> readPlainly(const QList<Crop>& crops)
{
    QImage blank(64, 32, QImage::Format_RGB32);
    blank.fill(Qt::white);
    for (const Crop& crop : crops)
        PlainEngineReading::of(blank, 1, crop.c.language);
    QList<Reading> readings;
    for (const Crop& crop : crops) {
        QElapsedTimer clock;
        clock.start();
        Reading reading;
        reading.lines = PlainEngineReading::of(crop.c.picture, 1, crop.c.language);
        reading.ms = double(clock.nsecsElapsed()) / 1e6;
        readings << reading;
    }
    return readings;
}

// The readers named by --readers NAME=PATH,...; this build; the command
// line; the plain reading.
QList<Reader> readers()
{
    QList<Reader> all;
    for (const QString& entry : Bench::option(QStringLiteral("--readers")).split(',', Qt::SkipEmptyParts)) {
        const qsizetype equals = entry.indexOf('=');
        if (equals > 0)
            all << Reader { entry.left(equals), entry.mid(equals + 1), {} };
    }
    all << Reader { kThisBuild, {}, {} } << Reader { kCommandLine, {}, {} } << Reader { kPlain, {}, {} };
    return all;
}

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_ReadTheTable(benchmark::State& state)
{
    QList<Crop> crops;
    for (const RecognitionCase& c : RecognitionCase::table())
        crops << Crop { QStringLiteral("table"), c, {} };
    for (const QString& set : { QStringLiteral("corpus"), QStringLiteral("random") }) {
        const QString folder = Bench::option("--" + set);
        if (folder.isEmpty())
            continue;
        QString why;
        const QList<RecognitionCase> saved = CorpusFolder::load(folder, &why);
        if (saved.isEmpty()) {
            state.SkipWithError(why.toUtf8().constData());
            return;
        }
        for (const RecognitionCase& c : saved)
            crops << Crop { set, c, {} };
    }
    // Every crop as a PNG file, for the readers of other builds and the
    // command line.
    QTemporaryDir folder;
    for (qsizetype i = 0; i < crops.size(); ++i) {
        crops[i].file = QDir(folder.path()).filePath(QStringLiteral("%1.png").arg(i, 4, 10, QLatin1Char('0')));
        if (!crops[i].c.picture.save(crops[i].file)) {
            state.SkipWithError("cannot write the crops");
            return;
        }
    }
    QList<Reader> all = readers();
    for (auto _ : state) {
        for (Reader& reader : all) {
            QString why;
            if (reader.name == kThisBuild)
                reader.readings = readInProcess(crops);
            else if (reader.name == kCommandLine)
                reader.readings = readWithCommandLine(crops);
            else if (reader.name == kPlain)
                reader.readings = readPlainly(crops);
            else
                reader.readings = readWithReader(reader.program, crops, &why);
            if (reader.readings.size() != crops.size()) {
                state.SkipWithError((reader.name + ": " + why).toUtf8().constData());
                return;
            }
        }
    }
    const qsizetype self = all.size() - 3;
    const qsizetype plain = all.size() - 1;
    QTextStream out(stdout);
    out << QStringLiteral("%1 %2 %3  read\n")
               .arg(QStringLiteral("crop / reader"), -15)
               .arg(kHeader)
               .arg(QStringLiteral("ms"), 8);
    // Per set and reader: the scores, the times, the crops this build reads
    // worse than that reader.
    QHash<QString, ReadingScore> totals;
    QHash<QString, WorseThanPlain> belowPlain;
    QHash<QString, QList<double>> times;
    QHash<QString, QStringList> worseThan;
    QHash<QString, int> lines;
    for (qsizetype i = 0; i < crops.size(); ++i) {
        const Crop& crop = crops[i];
        out << crop.set << ": " << crop.c.name << '\n';
        lines[crop.set] += int(crop.c.lines.size());
        QList<ReadingScore> scores;
        for (const Reader& reader : all)
            scores << ReadingScore::of(crop.c.lines, reader.readings[i].lines);
        QStringList worseNow;
        for (qsizetype r = 0; r < all.size(); ++r)
            if (r != self && worse(scores[self], scores[r])) {
                worseNow << all[r].name;
                worseThan[crop.set + all[r].name] << crop.c.name;
            }
        for (qsizetype r = 0; r < all.size(); ++r) {
            const QString key = crop.set + all[r].name;
            totals[key] += scores[r];
            times[key] << all[r].readings[i].ms;
            const WorseThanPlain below
                = WorseThanPlain::of(crop.c.lines, all[r].readings[i].lines, all[plain].readings[i].lines);
            belowPlain[key] += below;
            out << QStringLiteral("  %1 %2 %3 %4  %5%6\n")
                       .arg(all[r].name, -13)
                       .arg(cells(scores[r]))
                       .arg(below.cell(), 6)
                       .arg(all[r].readings[i].ms, 8, 'f', 1)
                       .arg(all[r].readings[i].lines.join(QStringLiteral(" | ")))
                       .arg(r == self && !worseNow.isEmpty() ? "   <- worse than " + worseNow.join(", ") : QString());
        }
    }
    out << "\ntotals: lines present = drawn lines not lost; plain = lines read worse than the plain reading (lost or "
           "merged + more edits); ms per crop: median and sum\n";
    out << QStringLiteral("%1 %2 %3 %4 %5 %6  this build reads worse\n")
               .arg(QStringLiteral("set / reader"), -20)
               .arg(QStringLiteral("crops"), 5)
               .arg(QStringLiteral("present"), 7)
               .arg(kHeader)
               .arg(QStringLiteral("median"), 7)
               .arg(QStringLiteral("sum"), 9);
    for (const QString& set : kSets) {
        const qsizetype count = std::count_if(crops.begin(), crops.end(), [&](const Crop& c) { return c.set == set; });
        if (count == 0)
            continue;
        for (const Reader& reader : all) {
            const QString key = set + reader.name;
            const ReadingScore& t = totals[key];
            double sum = 0;
            for (double ms : times[key])
                sum += ms;
            out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7  %8\n")
                       .arg(set + " " + reader.name, -20)
                       .arg(count, 5)
                       .arg(QStringLiteral("%1/%2").arg(lines[set] - t.linesLost).arg(lines[set]), 7)
                       .arg(cells(t))
                       .arg(belowPlain[key].cell(), 6)
                       .arg(median(times[key]), 7, 'f', 1)
                       .arg(sum, 9, 'f', 0)
                       .arg(reader.name == kThisBuild ? QString()
                                                      : QStringLiteral("%1 crops").arg(worseThan[key].size()));
        }
    }
    for (const QString& set : kSets)
        for (const Reader& reader : all)
            if (!worseThan[set + reader.name].isEmpty())
                out << "\n"
                    << set << ": this build reads worse than " << reader.name << ":\n  "
                    << worseThan[set + reader.name].join(QStringLiteral("\n  ")) << '\n';
    out.flush();

    for (const QString& set : kSets) {
        if (lines[set] == 0)
            continue;
        const ReadingScore& ours = totals[set + kThisBuild];
        const ReadingScore& theirs = totals[set + kCommandLine];
        const std::string p = set.toStdString() + "_";
        state.counters[p + "lines"] = lines[set];
        state.counters[p + "lines_whole"] = ours.linesWhole;
        state.counters[p + "lines_lost"] = ours.linesLost;
        state.counters[p + "lines_merged"] = ours.linesMerged;
        state.counters[p + "letters_lost"] = ours.lettersLost;
        state.counters[p + "words_wrong"] = ours.wordsWrong;
        state.counters[p + "stray_marks"] = ours.strayMarks;
        state.counters[p + "punctuation_wrong"] = ours.punctuation;
        state.counters[p + "stray_lines"] = ours.strayLines;
        state.counters[p + "cli_lines_lost"] = theirs.linesLost;
        state.counters[p + "cli_stray_lines"] = theirs.strayLines;
        state.counters[p + "crops_read_worse_than_cli"] = double(worseThan[set + kCommandLine].size());
        state.counters[p + "lines_lost_or_merged_below_plain"] = belowPlain[set + kThisBuild].lostOrMerged;
        state.counters[p + "lines_more_edits_than_plain"] = belowPlain[set + kThisBuild].moreEdits;
        state.counters[p + "median_ms"] = median(times[set + kThisBuild]);
        state.counters[p + "cli_median_ms"] = median(times[set + kCommandLine]);
    }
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
    setup.options = { QStringLiteral("--corpus"), QStringLiteral("--random"), QStringLiteral("--readers") };
    return setup;
}
