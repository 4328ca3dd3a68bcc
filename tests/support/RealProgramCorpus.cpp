/*
 * Builds a list of program pictures, each with the text lines it shows. The constructor sets up a
 * temporary folder and an environment pointing into it, and then a capture call hands the corpus
 * to each program's part, which gives back its selections through add() and its failures through
 * fail(). onX11() and onSway() each hold a separate corpus, so the two share no folder, crops or
 * problems.
 */
#include "support/RealProgramCorpus.h"

#include "support/CorpusBrowser.h"
#include "support/CorpusChat.h"
#include "support/CorpusDesktop.h"
#include "support/CorpusDialogs.h"
#include "support/CorpusEditors.h"
#include "support/CorpusFileChooser.h"
#include "support/CorpusMail.h"
#include "support/CorpusPdf.h"
#include "support/CorpusSpreadsheet.h"
#include "support/CorpusSway.h"
#include "support/CorpusTerminalPrograms.h"
#include "support/CorpusTerminals.h"
#include "support/CorpusWebKit.h"
#include "support/ProgramWindow.h"
#include "support/TestEnv.h"

#include <QDir>
#include <memory>

RealProgramCorpus::RealProgramCorpus()
    : m_environment(QProcessEnvironment::systemEnvironment())
{
    // The last two folders are where GTK 3 looks for settings.ini and where the keyfile backend of
    // GSettings keeps its file, both under XDG_CONFIG_HOME.
    for (const char* name : { "home", "config", "cache", "data", "config/gtk-3.0", "config/glib-2.0/settings" })
        QDir().mkpath(file(QString::fromLatin1(name)));
    m_environment.insert("HOME", file("home"));
    m_environment.insert("XDG_CONFIG_HOME", file("config"));
    m_environment.insert("XDG_CACHE_HOME", file("cache"));
    m_environment.insert("XDG_DATA_HOME", file("data"));
    // A user's desktop runs in a UTF-8 locale; the terminals' shells too.
    m_environment.insert("LC_ALL", "C.UTF-8");
    m_environment.insert("LANG", "C.UTF-8");
    // A platform plugin chosen for the test process itself would otherwise be inherited by the Qt
    // programs started with this environment.
    m_environment.remove("QT_QPA_PLATFORM");
    // Keeps GTK programs from loading the accessibility bridge.
    m_environment.insert("NO_AT_BRIDGE", "1");
    // GTK's cursor does not blink; GTK programs keep their settings in a
    // key file of their own (no settings daemon).
    TestEnv::writeFile(file("config/gtk-3.0/settings.ini"), "[Settings]\ngtk-cursor-blink=false\n");
    m_environment.insert("GSETTINGS_BACKEND", "keyfile");
}

void RealProgramCorpus::captureOnX11()
{
    CorpusBrowser::capture(*this);
    CorpusWebKit::capture(*this);
    CorpusEditors::capture(*this);
    CorpusDialogs::capture(*this);
    CorpusFileChooser::capture(*this);
    CorpusTerminals::capture(*this);
    CorpusTerminalPrograms::capture(*this);
    CorpusPdf::capture(*this);
    CorpusSpreadsheet::capture(*this);
    CorpusChat::capture(*this);
    CorpusMail::capture(*this);
    CorpusDesktop::capture(*this);
}

void RealProgramCorpus::captureOnSway()
{
    CorpusSway::capture(*this);
}

const RealProgramCorpus& RealProgramCorpus::onX11()
{
    // A static local is initialised once, so later calls return the same corpus, with any problems
    // it recorded; a failed program is not tried again.
    static const std::unique_ptr<RealProgramCorpus> corpus = captured(&RealProgramCorpus::captureOnX11);
    return *corpus;
}

const RealProgramCorpus& RealProgramCorpus::onSway()
{
    static const std::unique_ptr<RealProgramCorpus> corpus = captured(&RealProgramCorpus::captureOnSway);
    return *corpus;
}

std::unique_ptr<RealProgramCorpus> RealProgramCorpus::captured(void (RealProgramCorpus::*capture)())
{
    auto corpus = std::make_unique<RealProgramCorpus>();
    (corpus.get()->*capture)();
    return corpus;
}

void RealProgramCorpus::add(
    const QString& name, const QRect& selection, const QStringList& lines, const QString& language)
{
    add(name, ProgramWindow::picture(selection), lines, language);
}

void RealProgramCorpus::add(
    const QString& name, const QImage& picture, const QStringList& lines, const QString& language)
{
    // A null picture becomes a problem under the case's name and adds no crop, so crops() can hold
    // fewer cases than were asked for.
    if (picture.isNull()) {
        fail(QStringLiteral("%1: no picture of the selection").arg(name));
        return;
    }
    m_crops << RecognitionCase { name, lines, picture, language };
}
