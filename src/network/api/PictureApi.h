#pragma once

#include "network/FNetworkTool.h"

#include <QImage>
#include <QString>

// The picture translation call of the account server: the picture goes up as
// JPEG with the source and target codes in the query. Its method and path are
// spelt here only; the completion is the REST client's and runs once, on the
// GUI thread.
class PictureApi {
public:
    // With maxBytes set, the picture is made smaller until it fits.
    static void translate(FNetworkTool& network, const QImage& picture, const QString& from, const QString& to,
        qint64 maxBytes, FCompletion completion);

    // The call's path and query; each code is percent-encoded.
    static QString translatePath(const QString& from, const QString& to);
};
