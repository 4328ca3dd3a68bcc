#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QUrl;
class QWidget;

// What the screens ask of the desktop around them: a web address opened in
// the user's browser, a file chosen to open or a place chosen to save one,
// the program ended, a short notice shown over a window. The program hands
// its one desktop to the screens that need it; tests hand in a fake.
class Desktop {
public:
    // How a file panel is set up.
    struct FileChoice {
        // The panel's title; empty: the toolkit's own.
        QString title;
        // The name filters as the panel lists them ("图片 (*.png *.jpg)" or
        // "*.png"); empty: every file.
        QStringList filters;
        // The folder the panel opens in; empty: the toolkit's choice.
        QString folder;
        // Save panels: the name in the name field, and the extension given
        // to a typed name that has none.
        QString suggestedName;
        QString defaultSuffix;
    };
    // The chosen path; none when the user cancelled. Called once, after the
    // panel closed, on the GUI thread.
    using Chosen = std::function<void(const std::optional<QString>& path)>;

    virtual ~Desktop() = default;

    // Hands the address to the user's browser; false when none took it.
    virtual bool openUrl(const QUrl& url) = 0;
    // A free-standing (not modal) panel over `over`'s window for one
    // existing file.
    virtual void chooseFileToOpen(QWidget* over, const FileChoice& choice, Chosen chosen) = 0;
    // A free-standing (not modal) panel over `over`'s window for a file to
    // write.
    virtual void chooseSaveLocation(QWidget* over, const FileChoice& choice, Chosen chosen) = 0;
    // Ends the program (the program's ordered shutdown).
    virtual void quit() = 0;
    // A short notice that hides itself, over `over` (none: the main window).
    virtual void showNotice(const QString& text, QWidget* over) = 0;

    // The filter that lists files of these extensions ("png" → "*.png").
    static QString extensionFilter(const QStringList& extensions);
};
