#pragma once

#include <QImage>
#include <QStringList>

// The text engine's own reading of a picture as it is, the floor the
// program's recognition is held to: the picture in grey, scaled up by a
// whole factor (smooth) and read at 96 dpi times that factor, its layout
// found by the engine (automatic page segmentation), in the language set
// the program reads the language in (TesseractRecognizer::languageSet, with
// English beside other languages). Per line
// the engine finds, its words joined by single blanks, less those it has
// no idea of (below 10% confidence: a guess, such as a word read together
// with a cursor block beside it); lines without a letter or digit are left
// out; blanks between two CJK characters are dropped as the program drops
// them. An engine is loaded once per process and language set and reads on
// the calling thread; empty when it cannot be loaded.
namespace PlainEngineReading {
QStringList of(const QImage& picture, int scale = 1, const QString& language = QStringLiteral("en-US"));
}
