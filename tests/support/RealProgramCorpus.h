#pragma once

#include "support/RecognitionCase.h"

#include <QImage>
#include <QList>
#include <QProcessEnvironment>
#include <QRect>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// Selections of windows that everyday programs installed from Debian draw at
// test time, each with the lines it shows: the text is chosen here, so every
// line is known. On an X server with a window manager (openbox, the frames):
// a light browser and one on a full web engine showing pages of everyday
// layouts (Chinese and Japanese pages among them, read in those languages),
// text editors, GTK and Qt dialogs and lists, GTK's file chooser, terminals
// with their own fonts and themes, vim, less and man in a terminal, a PDF
// viewer, a spreadsheet, a chat client, a mail client, title bars, and a
// whole-screen pick of several windows (one of Chinese labels among them);
// on sway (scripts/wayland-env): the foot terminal. The programs run with
// folders of their own (home, configuration) and never blink their cursors,
// so a window's picture holds still once it is painted.
class RealProgramCorpus {
public:
    RealProgramCorpus();

    // Starts each program once, picks its selections and ends it.
    void captureOnX11();
    void captureOnSway();
    // The corpus of the X server's programs (of sway's), captured at the
    // first call and kept for the process's later tests.
    static const RealProgramCorpus& onX11();
    static const RealProgramCorpus& onSway();

    const QList<RecognitionCase>& crops() const { return m_crops; }
    // What kept a program's selections out (a program missing, a window
    // never shown).
    const QStringList& problems() const { return m_problems; }

    // For the programs' parts of the corpus: a file in the corpus's own
    // folder, the programs' environment, and the crops and problems.
    QString file(const QString& name) const { return m_folder.filePath(name); }
    const QProcessEnvironment& environment() const { return m_environment; }
    // A selection of the screen (screen pixels) and its lines, read in the
    // recognition language given (a code the screen tool sends).
    void add(const QString& name, const QRect& selection, const QStringList& lines,
        const QString& language = QStringLiteral("en-US"));
    void add(const QString& name, const QImage& picture, const QStringList& lines,
        const QString& language = QStringLiteral("en-US"));
    void fail(const QString& why) { m_problems << why; }

private:
    // A corpus captured by one of the capture calls above.
    static std::unique_ptr<RealProgramCorpus> captured(void (RealProgramCorpus::*capture)());

    QTemporaryDir m_folder;
    QProcessEnvironment m_environment;
    QList<RecognitionCase> m_crops;
    QStringList m_problems;
};
