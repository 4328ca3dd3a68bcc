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
    const QJsonValue safe = Log::redacted(params);
    Log::line(QString::fromUtf8(QJsonDocument(safe.toObject()).toJson(QJsonDocument::Compact)));
    Log::addSecret("tkn-value-2");
    Log::line("header Authorization: Bearer abc.def.ghi and tkn-value-2");
    Log::setCapture(nullptr);

    const QString all = captured.join('\n');
    for (const char* secret : { "pa55word", "tkn-value-1", "k-secret", "abc.def.ghi", "tkn-value-2" })
        EXPECT_FALSE(all.contains(secret)) << secret;
    EXPECT_TRUE(all.contains("alice"));
    EXPECT_TRUE(all.contains("Bearer ***"));
}

TEST(Log, MasksSecretQueryParametersInAnyLine)
{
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
