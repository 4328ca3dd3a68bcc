#pragma once

#include "support/RecognitionCase.h"

#include <QList>
#include <QString>

// A set of crops kept in a folder, to be read again without the programs
// that drew them (by a bench, or by a reader built from an older commit):
// each crop's picture as a PNG file ("001.png", ...) and an index,
// "corpus.json", of every crop's name, file and lines.
namespace CorpusFolder {
// Writes the crops into the folder (made when missing); false, and why,
// when a file cannot be written.
bool save(const QList<RecognitionCase>& crops, const QString& folder, QString* why);
// The crops of a folder written by save(); empty, and why, when it cannot
// be read.
QList<RecognitionCase> load(const QString& folder, QString* why);
}
