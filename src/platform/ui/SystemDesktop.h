#pragma once

#include "platform/ui/Desktop.h"

#include <QObject>

class QFileDialog;

// The desktop's own services behind Desktop: addresses go to the browser the
// desktop names (QDesktopServices), and the file panels are the toolkit's
// own dialog (not the desktop's), shown free-standing, sized for their
// columns and above the program's pinned windows (DialogLevel). Ending the program and the notices belong to the
// program, which finishes this class.
class SystemDesktop : public QObject, public Desktop {
    Q_OBJECT
public:
    explicit SystemDesktop(QObject* parent = nullptr);

    bool openUrl(const QUrl& url) override;
    void chooseFileToOpen(QWidget* over, const FileChoice& choice, Chosen chosen) override;
    void chooseSaveLocation(QWidget* over, const FileChoice& choice, Chosen chosen) override;

    // Gives a file dialog room for its columns: a size that shows the name,
    // size, type and date columns whole (within the screen), the name column
    // taking what is left.
    static void fitColumns(QFileDialog* dialog);
    static constexpr int kDialogWidth = 820;
    static constexpr int kDialogHeight = 500;

signals:
    // A file panel was shown; it answers once it closes.
    void fileDialogOpened(QFileDialog* dialog);

private:
    void choose(QWidget* over, const FileChoice& choice, bool save, Chosen chosen);
};
