#pragma once

#include "network/FNetworkTool.h"

#include <QImage>
#include <QJsonObject>
#include <QString>

// The support calls of the account server: the feedback picture upload, the
// feedback message and the configuration groups. Each call's method and path
// are spelt here only; the completion is the REST client's and runs once, on
// the GUI thread.
class SupportApi {
public:
    // The outcome of an upload with the address the server gave it (empty
    // when it gave none: a success without an address is a failed upload).
    using AddressCompletion = std::function<void(FResponseStatus, const QString& address, const QString& message)>;

    // Uploads a feedback picture (JPEG).
    static void uploadAsset(FNetworkTool& network, const QImage& image, AddressCompletion completion);
    // POST a feedback message.
    static void addMessage(FNetworkTool& network, const QJsonObject& body, FCompletion completion);
    // GET one configuration group ("CONTACT", "WEBSITE").
    static void sysConfig(FNetworkTool& network, const QString& code, FCompletion completion);

    static QString uploadAssetPath();
    static QString addMessagePath();
    static QString sysConfigPath();
};
