#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QFileDialog;
class QWidget;

// The open and save panels: a file dialog (Qt's own, not the desktop's)
// shown modeless, its answer handed to a completion on the GUI thread.
// Tests install a responder that answers in place of the dialog.
namespace FilePanel {

struct Request {
    bool save = false;
    QStringList fileTypes; // extensions without the dot; empty: any file
    QString proposedName; // save panels: the name in the name field
};

// Paths chosen (one at most); an empty list means the user cancelled.
using OpenCompletion = std::function<void(const QStringList& paths)>;
// The chosen path; empty when the user cancelled.
using SaveCompletion = std::function<void(const QString& path)>;

// One file (no folders); fileTypes filter what the panel lists.
void chooseFile(QWidget* parent, const QStringList& fileTypes, OpenCompletion completion);
// A save panel; a name without an extension gets the first file type.
void chooseSaveLocation(
    QWidget* parent, const QStringList& fileTypes, const QString& proposedName, SaveCompletion completion);

// Test double: every later panel is answered by the responder (on the next
// turn of the event loop) instead of showing a dialog. An empty list
// cancels; no responder puts the real dialogs back.
using Responder = std::function<QStringList(const Request& request)>;

// Gives a file dialog of ours room for its columns: a size that shows the
// name, size, type and date columns whole (within the screen), the name
// column taking what is left.
void fitColumns(QFileDialog* dialog);
inline constexpr int kDialogWidth = 820;
inline constexpr int kDialogHeight = 500;

void setResponder(Responder responder);
bool hasResponder();
}
