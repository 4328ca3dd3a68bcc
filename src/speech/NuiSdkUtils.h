#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

// Packs the speech gateway's token and connection parameters into the
// parameter dictionaries of a speech SDK, and prepares a folder for voice files.
class NuiSdkUtils {
public:
    // The user's documents folder.
    static QString dirDoc();
    // Creates "voices" inside the documents folder and returns its path.
    static QString createDir();
    // A token for the access key, or the empty text.
    static QString generateToken(const QString& accessKeyId, const QString& accessSecret);
    // Sets "app_key" and "token" when a token comes back; else logs and leaves
    // the dictionary as it was.
    static void getTicket(QVariantMap& dictionary);
    // Sets "url", "app_key", "ak_id", "ak_secret" and "sdk_code".
    static void getAuthTicket(QVariantMap& dictionary);
    // The gateway host's first IPv4 address in dotted form.
    static std::optional<QString> getDirectIp();
    // "wss://<gateway host>:443/ws/v1"
    static QString gatewayUrl();
};
