// The account server's reply envelope: any body, with any HTTP status, for
// each kind of call. The outcome must be one the callers handle: a success
// carries the JSON object and no message, a failure no JSON, a notice and
// the logged text stay short, and a call never both fails silently and
// leaves the caller waiting.
#include "FuzzSupport.h"
#include "network/FNetworkTool.h"
#include "network/FReplyEnvelope.h"

namespace {

void check(FReplyEnvelope::Call call, const FReplyEnvelope::Received& received)
{
    const FReplyEnvelope e = FReplyEnvelope::read(call, received);
    switch (e.status) {
    case FResponseStatus::success:
        FUZZ_CHECK(e.isJson && e.json.exists());
        FUZZ_CHECK(e.message.isNull());
        FUZZ_CHECK(e.completes && !e.signOut && e.notice.isEmpty() && !e.networkFailure);
        break;
    case FResponseStatus::unusual:
        FUZZ_CHECK(e.isJson && !e.networkFailure);
        FUZZ_CHECK(!e.message.isNull());
        break;
    case FResponseStatus::failure:
        FUZZ_CHECK(!e.isJson && !e.json.exists());
        FUZZ_CHECK(!e.message.isEmpty());
        FUZZ_CHECK(e.notice.isEmpty());
        break;
    }
    // The caller hears of every call that does not end the session.
    FUZZ_CHECK(e.completes || e.signOut);
    FUZZ_CHECK(e.notice.size() <= FReplyEnvelope::maxNoticeChars + 1);
    if (e.isJson) {
        const QString logged = FReplyEnvelope::loggedText(e.json);
        FUZZ_CHECK(logged.toUtf8().size() <= FReplyEnvelope::maxLoggedChars + 64);
        (void)FNetworkTool::uploadedAddress(e.json);
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApp();
    // The first byte picks the HTTP status and whether a transport error came
    // with it; the rest is the body.
    const uint8_t head = size > 0 ? data[0] : 0;
    static const int statuses[] = { 0, 200, 200, 200, 201, 204, 301, 400, 401, 403, 404, 413, 500, 502, 503, 200 };
    FReplyEnvelope::Received received;
    received.httpStatus = statuses[head & 15];
    received.hasResponse = received.httpStatus != 0;
    if (head & 16)
        received.transportError = QStringLiteral("Connection closed");
    received.body = size > 0 ? fuzz::bytes(data + 1, size - 1) : QByteArray();
    check(FReplyEnvelope::Call::request, received);
    check(FReplyEnvelope::Call::imageUpload, received);
    check(FReplyEnvelope::Call::fileUpload, received);
    return 0;
}
