/*
 * Writes crops out as numbered pictures with a JSON index, and rebuilds the list from that index
 * in the same order. The index is written last, after each picture it names has been saved. Both
 * ways stop at the first failure and put the reason in why.
 */
#include "support/CorpusFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
const QString kIndex = QStringLiteral("corpus.json");
}

namespace CorpusFolder {

bool save(const QList<RecognitionCase>& crops, const QString& folder, QString* why)
{
    const QDir dir(folder);
    if (!QDir().mkpath(folder)) {
        *why = QStringLiteral("cannot make %1").arg(folder);
        return false;
    }
    QJsonArray index;
    for (qsizetype i = 0; i < crops.size(); ++i) {
        // Numbered from 1 and padded to three digits: index 0 gives 001.png, index 11 gives
        // 012.png, and index 999 simply grows to 1000.png.
        const QString file = QStringLiteral("%1.png").arg(i + 1, 3, 10, QLatin1Char('0'));
        if (!crops[i].picture.save(dir.filePath(file))) {
            *why = QStringLiteral("cannot write %1").arg(dir.filePath(file));
            return false;
        }
        index.append(QJsonObject { { "name", crops[i].name }, { "picture", file },
            { "lines", QJsonArray::fromStringList(crops[i].lines) }, { "language", crops[i].language } });
    }
    QFile out(dir.filePath(kIndex));
    // The flush is checked too, since a write may only fill the file's buffer and a full disk show
    // up later.
    if (!out.open(QIODevice::WriteOnly) || out.write(QJsonDocument(index).toJson()) < 0 || !out.flush()) {
        *why = QStringLiteral("cannot write %1").arg(out.fileName());
        return false;
    }
    return true;
}

QList<RecognitionCase> load(const QString& folder, QString* why)
{
    const QDir dir(folder);
    QFile in(dir.filePath(kIndex));
    if (!in.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("cannot read %1").arg(in.fileName());
        return {};
    }
    QList<RecognitionCase> crops;
    // An index that is not valid JSON gives an empty array, so it ends at the check for no crops
    // below.
    for (const QJsonValue& value : QJsonDocument::fromJson(in.readAll()).array()) {
        const QJsonObject crop = value.toObject();
        // Only the index's own files, never a path that leads elsewhere.
        const QString file = QFileInfo(crop.value("picture").toString()).fileName();
        RecognitionCase c { crop.value("name").toString(), {}, QImage(dir.filePath(file)) };
        for (const QJsonValue& line : crop.value("lines").toArray())
            c.lines << line.toString();
        // A corpus written before crops named their language is English.
        c.language = crop.value("language").toString(QStringLiteral("en-US"));
        // One unreadable picture drops the crops already read, so the caller gets the full set or
        // nothing.
        if (c.picture.isNull()) {
            *why = QStringLiteral("cannot read the picture %1").arg(dir.filePath(file));
            return {};
        }
        crops << c;
    }
    if (crops.isEmpty())
        *why = QStringLiteral("no crops in %1").arg(in.fileName());
    return crops;
}

}
