// Draws the corpus of real programs' windows (tests/support/RealProgramCorpus)
// and saves its crops to a folder (tests/support/CorpusFolder), so that a
// bench, or a reader built from another commit, reads the same crops again
// without the programs. Runs on the X server of $PX_WM_DISPLAY (or
// $DISPLAY) under scripts/test-env, or with --sway in the Wayland session of
// scripts/wayland-env:
//
//   scripts/test-env build/tests/save_real_program_corpus FOLDER
//   scripts/wayland-env build/tests/save_real_program_corpus --sway FOLDER
//
// A folder that already holds crops keeps them, but for those of the same
// names, which the new ones replace.
#include "support/CorpusFolder.h"
#include "support/RealProgramCorpus.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QFileInfo>
#include <QTextStream>
#include <algorithm>

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const bool sway = arguments.removeAll(QStringLiteral("--sway")) > 0;
    QTextStream err(stderr);
    if (arguments.size() != 1) {
        err << "usage: save_real_program_corpus [--sway] FOLDER\n";
        return 2;
    }
    if (!sway && !qEnvironmentVariableIsEmpty("PX_WM_DISPLAY"))
        qputenv("DISPLAY", qgetenv("PX_WM_DISPLAY"));
    qputenv("QT_QPA_PLATFORM", "xcb");
    TestEnv::prepareProcess(argc, argv);
    QApplication app(argc, argv);
    const QString folder = arguments.first();
    QList<RecognitionCase> crops;
    QString why;
    if (QFileInfo::exists(folder + QStringLiteral("/corpus.json")))
        crops = CorpusFolder::load(folder, &why);
    RealProgramCorpus corpus;
    if (sway)
        corpus.captureOnSway();
    else
        corpus.captureOnX11();
    for (const QString& problem : corpus.problems())
        err << "problem: " << problem << '\n';
    for (const RecognitionCase& crop : corpus.crops()) {
        const auto same
            = std::find_if(crops.begin(), crops.end(), [&](const RecognitionCase& c) { return c.name == crop.name; });
        if (same != crops.end())
            *same = crop;
        else
            crops << crop;
    }
    if (!CorpusFolder::save(crops, folder, &why)) {
        err << why << '\n';
        return 1;
    }
    err << corpus.crops().size() << " crops saved to " << folder << ", " << crops.size() << " in all\n";
    return corpus.problems().isEmpty() ? 0 : 1;
}
