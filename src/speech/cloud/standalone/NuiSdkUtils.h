// Not opened by the program: kept for the parameter packing of the unstarted speech gateway client; only tests use it.
#pragma once

#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

class QObject;

// Packs the speech gateway's token and connection parameters into the
// parameter dictionaries of a speech SDK, and prepares a folder for voice
// files. The gateway is the host each call is given.
class NuiSdkUtils {
public:
    // The user's documents folder.
    static QString dirDoc();
    // Creates "voices" inside the documents folder and returns its path.
    static QString createDir();
    // Asks for a token for the access key without waiting; done gets it, or
    // the empty text, on the context's thread (the GUI thread without one).
    // Dropped when context (when given) is destroyed first.
    static void generateToken(const QString& gatewayHost, const QString& accessKeyId, const QString& accessSecret,
        QObject* context, std::function<void(const QString& token)> done);
    // Gives done the dictionary with "app_key" and "token" set when a token
    // comes back; else logs and gives it as it was.
    static void getTicket(const QString& gatewayHost, const QVariantMap& dictionary, QObject* context,
        std::function<void(const QVariantMap& dictionary)> done);
    // Sets "url", "app_key", "ak_id", "ak_secret" and "sdk_code".
    static void getAuthTicket(const QString& gatewayHost, QVariantMap& dictionary);
    // Looks up the gateway host without waiting; done gets its first IPv4
    // address in dotted form, or none, on the context's thread (the GUI
    // thread without one). Dropped when context (when given) is destroyed
    // first.
    static void getDirectIp(
        const QString& gatewayHost, QObject* context, std::function<void(std::optional<QString> address)> done);
    // "wss://<gateway host>:443/ws/v1"
    static QString gatewayUrl(const QString& gatewayHost);
};
