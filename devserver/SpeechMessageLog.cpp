/*
 * Holds one process-wide append handle. A failed open leaves the previous state untouched, so
 * without an earlier success write() quietly does nothing; each line is flushed at once, so a
 * crash loses no finished line.
 */
#include "SpeechMessageLog.h"

#include <QFile>
#include <QJsonDocument>
#include <memory>

namespace {
std::unique_ptr<QFile>& file()
{
    static std::unique_ptr<QFile> f;
    return f;
}
}

void SpeechMessageLog::open(const QString& fileName)
{
    auto f = std::make_unique<QFile>(fileName);
    if (!f->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    file() = std::move(f);
}

bool SpeechMessageLog::enabled()
{
    return bool(file());
}

void SpeechMessageLog::write(const QJsonObject& line)
{
    if (!file())
        return;
    file()->write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
    file()->flush();
}
