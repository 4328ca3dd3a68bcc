#pragma once

#include <QString>

// The tesseract command line, one thread (OMP_THREAD_LIMIT=1), reading the
// English text of a picture file; its time in ms. The figure the program's
// own recognition is held against.
double tesseractCommandLineMs(const QString& file);
