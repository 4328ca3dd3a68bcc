/*
 * Checks that secrets are masked before text reaches the log. Three routes are covered:
 * Log::redacted walks a JSON value and masks by field name, Log::line masks registered values and
 * bearer headers in a finished line, and Log::redactText masks query parameters. The first test
 * reads the lines back through a capture callback, while the others compare return values.
 */
#include "platform/core/Log.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <gtest/gtest.h>

TEST(Log, RedactsSecretFieldsAndRegisteredValues)
{
    QStringList captured;
    Log::setCapture([&](const QString& line) { captured << line; });
    const QJsonObject params { { "account", "alice" }, { "password", "pa55word" },
        { "result",
            QJsonObject {
                { "token", "tkn-value-1" }, { "list", QJsonArray { QJsonObject { { "key", "k-secret" } } } } } } };
    // None of these values is registered here, so the field names password, token and key must
    // give them away, also inside a nested object and an array.
    const QJsonValue safe = Log::redacted(params);
    Log::line(QString::fromUtf8(QJsonDocument(safe.toObject()).toJson(QJsonDocument::Compact)));
    // The value must be registered before the line that carries it. The bearer text in that line
    // is not registered and is known by its form.
    Log::addSecret("tkn-value-2");
    Log::line("header Authorization: Bearer abc.def.ghi and tkn-value-2");
    // The callback holds a reference to the local list, so it must be taken out before the list
    // goes out of scope.
    Log::setCapture(nullptr);

    const QString all = captured.join('\n');
    for (const char* secret : { "pa55word", "tkn-value-1", "k-secret", "abc.def.ghi", "tkn-value-2" })
        EXPECT_FALSE(all.contains(secret)) << secret;
    // Without this check, a log that dropped every line would pass the loop above.
    EXPECT_TRUE(all.contains("alice"));
    EXPECT_TRUE(all.contains("Bearer ***"));
}

// A reply may carry JSON as text ("result": "{\"asr_key\": ...}"): secrets
// inside such texts are masked too, at any depth, and texts that are not JSON
// or hold no secret stay as they were.
TEST(Log, MasksSecretsInsideJsonTexts)
{
    struct Case {
        const char* name;
        QJsonValue value;
        const char* secret; // must be gone; null when nothing is secret
        const char* kept; // must still show
    } cases[] = {
        { "result text", QJsonObject { { "result", R"({"asr_key": "dev-asr-77aa", "region": "east"})" } },
            "dev-asr-77aa", "east" },
        { "text in an array", QJsonArray { R"([{"token": "tok-in-array"}, "plain"])" }, "tok-in-array", "plain" },
        { "text in a text",
            QJsonObject { { "data",
                QString::fromUtf8(QJsonDocument(QJsonObject { { "inner", R"({"password": "pw-deep-1"})" } })
                                      .toJson(QJsonDocument::Compact)) } },
            "pw-deep-1", "inner" },
        { "padded text", QJsonObject { { "result", "  {\"key\": \"k-padded-9\"}  " } }, "k-padded-9", "result" },
        { "not JSON", QJsonObject { { "result", "{not json, key: k-visible}" } }, nullptr, "k-visible" },
        { "no secret", QJsonObject { { "result", R"({"status": "1", "url": "http://h/f"})" } }, nullptr, "http://h/f" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonValue safe = Log::redacted(c.value);
        // A QJsonDocument takes an object or an array as its root, so the cases use only these
        // two.
        const QJsonDocument doc = safe.isObject() ? QJsonDocument(safe.toObject()) : QJsonDocument(safe.toArray());
        const QString text = QString::fromUtf8(doc.toJson(QJsonDocument::Compact));
        if (c.secret) {
            EXPECT_FALSE(text.contains(c.secret)) << text.toStdString();
            EXPECT_TRUE(text.contains("***")) << text.toStdString();
        } else {
            // Comparing the whole value also catches a text that was parsed and written back with
            // other spacing.
            EXPECT_EQ(safe, c.value) << "unchanged";
        }
        EXPECT_TRUE(text.contains(c.kept)) << text.toStdString();
    }
}

TEST(Log, MasksSecretQueryParametersInAnyLine)
{
    // A masked value ends at the next & or space, so what follows stays readable. Names match in
    // parts: subscriptionKey, Access-Token and the percent-encoded user[password] are masked, yet
    // countryCode=86 stays although code=9876 does not.
    struct Case {
        const char* line;
        const char* expected;
    } cases[] = {
        { "url: http://h/api?account=al&password=p4ss&x=1", "url: http://h/api?account=al&password=***&x=1" },
        { "error = Error transferring http://h/u?token=abc123 - server replied",
            "error = Error transferring http://h/u?token=*** - server replied" },
        { "url: http://h/a?user%5Bpassword%5D=zz&lang=zh", "url: http://h/a?user%5Bpassword%5D=***&lang=zh" },
        { "url: http://h/a?code=9876", "url: http://h/a?code=***" },
        { "url: http://h/a?mobile=138&type=1", "url: http://h/a?mobile=138&type=1" },
        { "url: http://h/a?refresh_token=r1&Access-Token=a2&x=1",
            "url: http://h/a?refresh_token=***&Access-Token=***&x=1" },
        { "url: http://h/a?countryCode=86&subscriptionKey=s3", "url: http://h/a?countryCode=86&subscriptionKey=***" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Log::redactText(c.line), QString::fromUtf8(c.expected)) << c.line;
}
