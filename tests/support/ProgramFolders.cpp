/*
 * Keeps the settings, data and runtime files of a started program below one test folder, and reads
 * back the sessions saved in a store. writeSettings(), environment() and pointThisProcessAt()
 * agree on "config" below `home` as the configuration folder, so a change of that path in one
 * needs the same change in the others.
 */
#include "support/ProgramFolders.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace ProgramFolders {

bool writeSettings(const QString& home, const QByteArray& settings)
{
    const QDir dir(home);
    // The folders come first, since open() makes the file but not the folders above it.
    dir.mkpath(QStringLiteral("config/corvel"));
    QFile file(dir.filePath(QStringLiteral("config/corvel/defaults.json")));
    return file.open(QIODevice::WriteOnly) && file.write(settings) == settings.size();
}

QProcessEnvironment environment(const QString& home, const QString& user)
{
    const QDir dir(home);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_STATE_HOME"), dir.filePath(QStringLiteral("state")));
    const QString run = dir.filePath(QStringLiteral("run"));
    QDir().mkpath(run);
    // The XDG rules want the runtime folder open to its owner alone (mode 0700), whatever the
    // umask gave mkpath().
    QFile::setPermissions(run, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), run);
    env.insert(QStringLiteral("USER"), user);
    return env;
}

void pointThisProcessAt(const QString& home)
{
    const QDir dir(home);
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_CACHE_HOME", dir.filePath(QStringLiteral("cache")).toUtf8());
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_STATE_HOME", dir.filePath(QStringLiteral("state")).toUtf8());
}

QJsonArray storedSessions(const QString& folder)
{
    QFile index(folder + QStringLiteral("/index.txt"));
    if (!index.open(QIODevice::ReadOnly))
        return {};
    QJsonArray out;
    const QList<QByteArray> lines = index.readAll().split('\n');
    // The first line of the index is no entry; a later one starts with a file name that ends at a
    // tab, so "a.json\t5" opens a.json. A file that does not open is left out, while one that
    // holds no JSON object adds an empty object.
    for (const QByteArray& line : lines.mid(1)) {
        if (line.isEmpty())
            continue;
        QFile session(folder + QLatin1Char('/') + QString::fromLatin1(line.split('\t').at(0)));
        if (session.open(QIODevice::ReadOnly))
            out.append(QJsonDocument::fromJson(session.readAll()).object());
    }
    return out;
}

}
