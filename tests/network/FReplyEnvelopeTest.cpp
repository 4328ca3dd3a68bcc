/*
 * Feeds made-up replies straight into the function that reads a reply and checks what it decides:
 * the status and message for the caller, whether the completion runs, whether the session ends,
 * and which notice is shown. No server or session is set up; two small helpers build each reply
 * from a status code, a body and a transport error.
 */
#include "network/FReplyEnvelope.h"

#include <gtest/gtest.h>

namespace {
using Call = FReplyEnvelope::Call;

FReplyEnvelope::Received http(int status, const QByteArray& body, const QString& error = QString())
{
    return { true, status, body, error };
}

// The leading false marks that no response arrived at all, unlike a response with an error status,
// and only such a reply sets networkFailure in the rows below.
FReplyEnvelope::Received none(const QString& error)
{
    return { false, 0, QByteArray(), error };
}
}

// One row per kind of reply: what the caller gets and what the client does
// besides, for a plain call and for both kinds of upload.
TEST(FReplyEnvelope, OutcomeOfEachKindOfReply)
{
    // In the sign-out rows a plain request still completes, while an upload does not. Their notice
    // stays empty, as signOut carries the reason. A 401 is decided by its status code, whereas the
    // 500 with a JSON body is judged by that body and ends as unusual, not failure. The shorter
    // text 其他设备登录 also counts, so the message need not match the longer one in full.
    struct Row {
        const char* name;
        Call call;
        FReplyEnvelope::Received received;
        FResponseStatus status;
        bool completes;
        std::optional<SignOutReason> signOut;
        QString notice;
        bool networkFailure;
    } rows[] = {
        { "success", Call::request, http(200, R"({"isSucceed":"true","result":1})"), FResponseStatus::success, true,
            std::nullopt, "", false },
        { "a number is not a request's success", Call::request, http(200, R"({"isSucceed":1})"),
            FResponseStatus::unusual, true, std::nullopt, "", false },
        { "a number is a file upload's success", Call::fileUpload, http(200, R"({"isSucceed":1})"),
            FResponseStatus::success, true, std::nullopt, "", false },
        { "an image upload wants true", Call::imageUpload, http(200, R"({"isSucceed":1})"), FResponseStatus::unusual,
            true, std::nullopt, "", false },
        { "a Boolean true is a success", Call::imageUpload, http(200, R"({"isSucceed":true})"),
            FResponseStatus::success, true, std::nullopt, "", false },
        { "unusual with a message", Call::request, http(200, R"({"isSucceed":"false","message":"验证码错误"})"),
            FResponseStatus::unusual, true, std::nullopt, "验证码错误", false },
        { "signed in elsewhere", Call::request, http(200, R"({"message":"账号在其他设备登录"})"),
            FResponseStatus::unusual, true, SignOutReason::signedInElsewhere, "", false },
        { "upload signed in elsewhere calls nothing back", Call::fileUpload, http(200, R"({"message":"其他设备登录"})"),
            FResponseStatus::unusual, false, SignOutReason::signedInElsewhere, "", false },
        { "401 without JSON", Call::request, http(401, "denied", "Host requires authentication"),
            FResponseStatus::failure, true, SignOutReason::rejected, "", false },
        { "401 upload calls nothing back", Call::imageUpload, http(401, ""), FResponseStatus::failure, false,
            SignOutReason::rejected, "", false },
        { "500 with JSON is read as JSON", Call::request, http(500, R"({"message":"busy"})", "Internal"),
            FResponseStatus::unusual, true, std::nullopt, "busy", false },
        { "no response", Call::request, none("Connection refused"), FResponseStatus::failure, true, std::nullopt, "",
            true },
        { "no response to an image upload shows no network notice", Call::imageUpload, none("refused"),
            FResponseStatus::failure, true, std::nullopt, "", false },
        { "HTML page", Call::request, http(200, "<html></html>"), FResponseStatus::failure, true, std::nullopt, "",
            false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const FReplyEnvelope e = FReplyEnvelope::read(row.call, row.received);
        EXPECT_EQ(e.status, row.status);
        EXPECT_EQ(e.completes, row.completes);
        EXPECT_EQ(e.signOut, row.signOut);
        EXPECT_EQ(e.notice, row.notice);
        EXPECT_EQ(e.networkFailure, row.networkFailure);
        // Success has a null message; failure has no JSON but some message, so the caller still
        // gets a text that explains it.
        if (e.status == FResponseStatus::success) {
            EXPECT_TRUE(e.message.isNull());
        }
        if (e.status == FResponseStatus::failure) {
            EXPECT_FALSE(e.json.exists());
            EXPECT_FALSE(e.message.isEmpty());
        }
    }
}

TEST(FReplyEnvelope, FailureMessageIsTheTransportErrorOrNamesTheStatus)
{
    // The transport error wins when there is one. Without it the message is built from the status
    // code, so an empty body with status 200 names HTTP 200.
    EXPECT_EQ(FReplyEnvelope::read(Call::request, http(502, "bad", "Bad gateway")).message, "Bad gateway");
    EXPECT_EQ(FReplyEnvelope::read(Call::request, http(200, "")).message, "The reply is not JSON (HTTP 200)");
}

TEST(FReplyEnvelope, LongMessagesAreCutForTheNoticeNotForTheCaller)
{
    // Each of these characters takes three bytes in UTF-8, so the 5000 characters become 15000
    // bytes in the body.
    const QString longText(5000, QChar(0x4E2D));
    const QByteArray body = R"({"message":")" + longText.toUtf8() + R"("})";
    const FReplyEnvelope e = FReplyEnvelope::read(Call::request, http(200, body));
    EXPECT_EQ(e.message, longText);
    // The notice ends up one character over its limit, and the logged text, measured in bytes, may
    // exceed its own by up to 32.
    EXPECT_EQ(e.notice.size(), FReplyEnvelope::maxNoticeChars + 1);
    EXPECT_LE(FReplyEnvelope::loggedText(e.json).toUtf8().size(), FReplyEnvelope::maxLoggedChars + 32);
}
