#pragma once

#include "network/FNetworkTool.h"

#include <QByteArray>
#include <QString>

// The document translation calls of the account server. Each call's method
// and path are spelt here only; the completion is the REST client's and runs
// once, on the GUI thread.
class DocumentApi {
public:
    // Uploads a document to translate from the source code to the target
    // code; the job id comes in "result".
    static void upload(FNetworkTool& network, const QString& source, const QString& to, const QByteArray& data,
        const QString& fileName, const QString& mimeType, FCompletion completion);
    // GET the state of a translation job.
    static void status(FNetworkTool& network, const QString& jobId, FCompletion completion);

    // The upload's path and query. Each code is percent-encoded: a code with
    // "&", "#" or a space cannot add or cut query parameters (plain codes
    // pass unchanged).
    static QString uploadPath(const QString& source, const QString& to);
    static QString statusPath();
};
