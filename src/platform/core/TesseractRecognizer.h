#pragma once

#include "platform/core/TextRecognizer.h"

#include <QHash>
#include <QMutex>
#include <QStringList>
#include <memory>
#include <thread>
#include <vector>

// Text recognition with tesseract's LSTM models. One engine per language set
// is kept warm after its first use; runs on the same language set take turns
// on it, runs on different sets go in parallel. An engine loads without
// holding the others up: a run never waits for a load on another thread (a
// warm-up, say) but loads its own. Each recognition runs on its calling
// thread, each engine on one thread, and ends early when its request's
// cancel is set; its readings (two of each window of a selection the size
// of a screen that holds windows side by side) are shared with up to
// kMostHelpers more threads (each with an engine of its own, loaded in the
// background when first wanted and kept warm too) while the machine has
// cores that run nothing else.
//
// The engine reads each selection twice. First a picture made ready for it
// (see RecognitionPicture): every area of the picture read against its own
// paper (a header, a sidebar, a status bar, the body of a window, a band of
// desktop), its text made dark on white and its flat paper white; lines,
// cursors and specks that are no text cleared, small screen text scaled up
// and a margin of white added. A line the engine reads across papers of
// widely different levels (a sidebar's item beside the content) is one line
// per paper, so are lines across windows side by side, and a line of marks
// alone is no line. Then the selection as it is, grey, at its own size, as
// the engine reads any picture: the plain reading. The lines sent keep,
// place by place, the better-founded of the two readings (see
// ReadingChoice), so the preparation finds what the plain picture hides;
// last, no line the plain reading finds goes out worse than it reads it
// (see PlainReadingFloor). A selection the size of a screen that holds
// windows side by side is read so part by part (see
// RecognitionPicture::parts). The boxes are mapped back to the whole
// picture the caller gave.
class TesseractRecognizer : public TextRecognizer {
public:
    TesseractRecognizer();
    ~TesseractRecognizer() override;

    TextRecognitionResult recognize(const QImage& image, const TextRecognitionRequest& request) override;
    // Loads the engine of the request's language set.
    void prepare(const TextRecognitionRequest& request) override;

    // The tesseract language set for a recognition code ("zh-Hans" ->
    // "chi_sim+eng"); automatic detection adds English to other languages,
    // since screen text mixes Latin interface words into every language.
    static QString languageSet(const QString& code, bool automaticDetection);
    // Whether the language data of a set is installed.
    static bool hasLanguageData(const QString& set);

    // Keeps every recognition of this process to one thread, whatever the
    // user's environment asks (see TesseractLibrary::limitThreadsForProcess);
    // call it before any other thread starts.
    static void limitThreadsForProcess();

    // Loads the engine of a language set ahead of its first run.
    bool warmUp(const QString& set);

    // Drops single blanks tesseract puts between two CJK characters.
    static QString joinCjk(const QString& line);

    // Engines of a language set besides its first that help read the parts
    // of one selection side by side.
    static constexpr int kMostHelpers = 4;

private:
    struct Engine;
    // An engine of a language set, loaded and set up to read a selection;
    // none, and why, when it cannot be.
    static std::shared_ptr<Engine> loadEngine(const QString& set, QString* error);
    std::shared_ptr<Engine> engineFor(const QString& set, QString* error);
    // A free engine of the set besides the first, locked by the calling
    // thread; none when there is none.
    std::shared_ptr<Engine> helperFor(const QString& set);
    // Loads the set's helpers that are missing, up to `count`, and reads a
    // page with each, on a thread of its own: the run that wants them goes
    // on without them.
    void loadHelpers(const QString& set, int count);

    QMutex m_mutex;
    // Per language set, the engine every run starts on, then its helpers.
    QHash<QString, std::vector<std::shared_ptr<Engine>>> m_engines;
    // Loads helpers; joined when the recogniser goes.
    std::thread m_loader;
    bool m_loadingHelpers = false;
    // The most helpers a run has wanted: a window's selection (two
    // readings) wants one, a whole screen of windows side by side more.
    int m_helpersWanted = 0;
    // Set at the recogniser's end: the loader loads no further engine.
    bool m_ending = false;
};
