#pragma once

#include "network/FResponseStatus.h"
#include "platform/core/Json.h"
#include "records/SignOutReason.h"

#include <QByteArray>
#include <QString>
#include <optional>

// What one reply of the account server means: the outcome the caller's
// completion gets, and what the client does besides (a notice, the network
// notice, a forced sign-out). Reading a reply touches nothing else, so that
// any body the server sends can be checked on its own.
struct FReplyEnvelope {
    // The kind of call: uploads of pictures and files test success apart.
    enum class Call { request, imageUpload, fileUpload };

    // What came back. hasResponse is false when no HTTP answer arrived (the
    // transport failed, or the reply was too large to read).
    struct Received {
        bool hasResponse = false;
        int httpStatus = 0;
        QByteArray body;
        QString transportError;
    };

    FResponseStatus status = FResponseStatus::failure;
    bool isJson = false;
    Json json; // undefined unless the body was JSON
    QString message; // null on success; the server's "message" or the failure's description
    bool completes = true; // whether the caller's completion runs
    std::optional<SignOutReason> signOut; // a sign-out the reply forces, after the completion
    QString signOutText; // why, in the server's words (capped); empty when it gave none
    QString notice; // a short notice to show (capped), empty for none
    bool networkFailure = false; // show the network notice

    static constexpr int maxNoticeChars = 200;
    static constexpr int maxLoggedChars = 4096;

    static FReplyEnvelope read(Call call, const Received& received);

    // The JSON as the log shows it: secrets masked, cut after maxLoggedChars bytes.
    static QString loggedText(const Json& json);
    // A text cut to limit characters, an ellipsis marking the cut.
    static QString capped(const QString& text, int limit);
};
