#pragma once

#include <QHash>
#include <QString>
#include <memory>
#include <optional>

// Where secrets live at rest: the desktop keyring. Values are cached in
// memory after the first read so that callers can treat them like any other
// stored string.
class SecretBackend {
public:
    virtual ~SecretBackend() = default;
    // False when no keyring answers; the caller then decides on a fallback.
    virtual bool available() = 0;
    virtual std::optional<QString> read(const QString& key) = 0;
    virtual bool write(const QString& key, const QString& value) = 0;
    virtual void remove(const QString& key) = 0;
};

class SecretStore {
public:
    static SecretStore& instance();

    // Replaces the backend (tests use an in-memory one or an unavailable one).
    void setBackend(std::unique_ptr<SecretBackend> backend);
    bool available();

    std::optional<QString> read(const QString& key);
    bool write(const QString& key, const QString& value);
    void remove(const QString& key);
    void clearCache();

    static std::unique_ptr<SecretBackend> makeKeychainBackend();
    static std::unique_ptr<SecretBackend> makeMemoryBackend();
    static std::unique_ptr<SecretBackend> makeUnavailableBackend();

private:
    SecretBackend* backend();
    std::unique_ptr<SecretBackend> m_backend;
    std::optional<bool> m_available;
    QHash<QString, std::optional<QString>> m_cache;
};
