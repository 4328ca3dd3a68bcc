#include "platform/core/SecretStore.h"

#include "platform/core/Log.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace {

const QString kService = QStringLiteral("corvel");

// Runs a keychain job to its end, or gives up after a short wait so that a
// missing or hanging secret service never freezes the program.
bool runJob(QKeychain::Job* job, int timeoutMs = 3000)
{
    QEventLoop loop;
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job->start();
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return finished;
}

class KeychainBackend final : public SecretBackend {
public:
    bool available() override
    {
        // Writing and reading back a probe entry tells whether a keyring answers.
        auto* job = new QKeychain::ReadPasswordJob(kService);
        job->setAutoDelete(false);
        job->setInsecureFallback(false);
        job->setKey(QStringLiteral("probe"));
        const bool finished = runJob(job);
        const auto error = job->error();
        delete job;
        return finished && (error == QKeychain::NoError || error == QKeychain::EntryNotFound);
    }
    std::optional<QString> read(const QString& key) override
    {
        auto* job = new QKeychain::ReadPasswordJob(kService);
        job->setAutoDelete(false);
        job->setInsecureFallback(false);
        job->setKey(key);
        const bool finished = runJob(job);
        std::optional<QString> out;
        if (finished && job->error() == QKeychain::NoError)
            out = job->textData();
        delete job;
        return out;
    }
    bool write(const QString& key, const QString& value) override
    {
        auto* job = new QKeychain::WritePasswordJob(kService);
        job->setAutoDelete(false);
        job->setInsecureFallback(false);
        job->setKey(key);
        job->setTextData(value);
        const bool finished = runJob(job);
        const bool ok = finished && job->error() == QKeychain::NoError;
        delete job;
        return ok;
    }
    void remove(const QString& key) override
    {
        auto* job = new QKeychain::DeletePasswordJob(kService);
        job->setAutoDelete(false);
        job->setInsecureFallback(false);
        job->setKey(key);
        runJob(job);
        delete job;
    }
};

class MemoryBackend final : public SecretBackend {
public:
    bool available() override { return true; }
    std::optional<QString> read(const QString& key) override
    {
        const auto it = m_values.constFind(key);
        if (it == m_values.constEnd())
            return std::nullopt;
        return it.value();
    }
    bool write(const QString& key, const QString& value) override
    {
        m_values.insert(key, value);
        return true;
    }
    void remove(const QString& key) override { m_values.remove(key); }

private:
    QHash<QString, QString> m_values;
};

class UnavailableBackend final : public SecretBackend {
public:
    bool available() override { return false; }
    std::optional<QString> read(const QString&) override { return std::nullopt; }
    bool write(const QString&, const QString&) override { return false; }
    void remove(const QString&) override {}
};

}

SecretStore& SecretStore::instance()
{
    static SecretStore store;
    return store;
}

void SecretStore::setBackend(std::unique_ptr<SecretBackend> backend)
{
    m_backend = std::move(backend);
    m_available.reset();
    m_cache.clear();
}

SecretBackend* SecretStore::backend()
{
    if (!m_backend)
        m_backend = makeKeychainBackend();
    return m_backend.get();
}

bool SecretStore::available()
{
    if (!m_available.has_value()) {
        m_available = backend()->available();
        if (!*m_available)
            Log::line(QStringLiteral("keyring not available; secrets are not kept"));
    }
    return *m_available;
}

std::optional<QString> SecretStore::read(const QString& key)
{
    const auto cached = m_cache.constFind(key);
    if (cached != m_cache.constEnd())
        return cached.value();
    std::optional<QString> value;
    if (available())
        value = backend()->read(key);
    if (value)
        Log::addSecret(*value);
    m_cache.insert(key, value);
    return value;
}

bool SecretStore::write(const QString& key, const QString& value)
{
    Log::addSecret(value);
    if (!available() || !backend()->write(key, value)) {
        m_cache.remove(key);
        return false;
    }
    m_cache.insert(key, value);
    return true;
}

void SecretStore::remove(const QString& key)
{
    m_cache.insert(key, std::nullopt);
    if (available())
        backend()->remove(key);
}

void SecretStore::clearCache()
{
    m_cache.clear();
}

std::unique_ptr<SecretBackend> SecretStore::makeKeychainBackend() { return std::make_unique<KeychainBackend>(); }
std::unique_ptr<SecretBackend> SecretStore::makeMemoryBackend() { return std::make_unique<MemoryBackend>(); }
std::unique_ptr<SecretBackend> SecretStore::makeUnavailableBackend() { return std::make_unique<UnavailableBackend>(); }
