#include "platform/core/Defaults.h"

#include "platform/core/Log.h"
#include "platform/core/StoredFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>

namespace {
// Written by an early build; a password never stays in this file.
const QString kLegacyPassword = QStringLiteral("login_pwd");
}

Defaults::Defaults()
{
    load();
}

QString Defaults::filePath() const
{
    return m_path;
}

void Defaults::reload()
{
    load();
}

void Defaults::load()
{
    // ~/.config/<program>/defaults.json (XDG_CONFIG_HOME honoured), whatever
    // the organisation name. A file an earlier build kept in the
    // organisation's subfolder moves here once.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/')
        + QCoreApplication::applicationName();
    m_path = folder + QStringLiteral("/defaults.json");
    const QString legacy
        = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/defaults.json");
    if (legacy != m_path && !QFileInfo::exists(m_path) && QFileInfo::exists(legacy)) {
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (!QFile::rename(legacy, m_path))
            Log::line(QStringLiteral("defaults: cannot move ") + legacy + QStringLiteral(" to ") + m_path);
    }
    m_data = QJsonObject();
    m_keptAside.clear();
    m_writable = true;
    m_failing = false;
    QFile file(m_path);
    if (file.open(QIODevice::ReadOnly)) {
        QJsonParseError error {};
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
        file.close();
        if (error.error == QJsonParseError::NoError && doc.isObject())
            m_data = doc.object();
        else
            keepAside();
    } else if (file.exists()) {
        // There but not readable: leave it, and write nothing over it.
        Log::line(QStringLiteral("defaults: cannot read ") + m_path + QStringLiteral("; running on defaults"));
        m_keptAside = m_path;
        m_writable = false;
    }
    if (m_data.contains(kLegacyPassword)) {
        m_data.remove(kLegacyPassword);
        save();
    }
}

void Defaults::keepAside()
{
    if (const std::optional<QString> target = StoredFile::keepAside(m_path, QStringLiteral("defaults"))) {
        m_keptAside = *target;
        return;
    }
    m_keptAside = m_path;
    m_writable = false;
}

QStringList Defaults::keys() const
{
    return m_data.keys();
}

bool Defaults::save()
{
    if (!m_writable)
        return false;
    StoredFile::Failure failure;
    if (StoredFile::write(m_path, QJsonDocument(m_data).toJson(QJsonDocument::Indented), QStringLiteral("defaults"),
            StoredFile::Sync::now, &failure)) {
        m_failing = false;
        return true;
    }
    if (!m_failing) {
        m_failing = true;
        emit writeFailed(m_path, failure.error);
    }
    return false;
}

std::optional<QString> Defaults::string(const QString& key)
{
    const QJsonValue v = m_data.value(key);
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}

bool Defaults::setString(const QString& key, const QString& value)
{
    return setValue(key, value);
}

bool Defaults::remove(const QString& key)
{
    if (!m_data.contains(key))
        return true;
    m_data.remove(key);
    return save();
}

bool Defaults::contains(const QString& key)
{
    return m_data.contains(key);
}

QJsonValue Defaults::value(const QString& key) const
{
    const auto it = m_data.constFind(key);
    if (it == m_data.constEnd())
        return QJsonValue(QJsonValue::Undefined);
    return it.value();
}

bool Defaults::setValue(const QString& key, const QJsonValue& value)
{
    if (value.isUndefined())
        return remove(key);
    // The same value again writes nothing: a file of many saved sessions is
    // not rewritten for a setting that did not change.
    const auto it = m_data.constFind(key);
    if (it != m_data.constEnd() && it.value() == value)
        return true;
    m_data.insert(key, value);
    return save();
}
