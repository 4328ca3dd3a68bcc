#pragma once

#include <QString>
#include <QStringList>

// The tesseract command line, one thread (OMP_THREAD_LIMIT=1), reading the
// text of a picture file with a language set's models (English unless
// given: "chi_sim+eng"); its time in ms. The figure the program's own
// recognition is held against. With `lines`, the lines it read that hold a
// letter or digit.
double tesseractCommandLineMs(
    const QString& file, QStringList* lines = nullptr, const QString& languages = QStringLiteral("eng"));
