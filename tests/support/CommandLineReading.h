#pragma once

#include <QImage>
#include <QList>
#include <QStringList>

// The English text the tesseract command line reads in pictures, each saved
// as it is (no margin, no scaling) and all read by one run on one thread:
// per picture, its lines that hold a letter or digit. A picture the run
// could not read has no lines; none at all when the run failed.
QList<QStringList> readWithCommandLine(const QList<QImage>& pictures);
