/*
 * Sends recognised text to the translation service and offers a check for the replies.
 * translateSentence builds the address, cleans the text and posts it; the reply reaches the
 * receiver unjudged, and isUsableReply tells whether it holds a translation. The host is worked
 * out from the stored settings at each call, so a changed choice applies from the next sentence.
 */
#include "speech/operator/OperatorTranslation.h"

#include "network/FNetworkTool.h"
#include "platform/core/Defaults.h"
#include "platform/core/Endpoints.h"
#include "platform/core/Log.h"
#include "records/SecretNodeList.h"

#include <QJsonObject>
#include <QRegularExpression>

OperatorTranslation::OperatorTranslation(const Endpoints& endpoints, Defaults& defaults, FNetworkTool& network)
    : m_endpoints(endpoints)
    , m_defaults(defaults)
    , m_network(network)
{
}

QString OperatorTranslation::host() const
{
    return SecretNodeList::operatorUsesAlternativeHosts(SecretNodeList::stored(m_defaults))
        ? m_endpoints.translateAltURL
        : m_endpoints.translateURL;
}

QString OperatorTranslation::base() const
{
    return host() + QStringLiteral("/translation");
}

QString OperatorTranslation::mapCode(const QString& code)
{
    // The comparison is exact, so "zh-Hant" or "zh-cn" goes out unchanged.
    if (code == QLatin1String("zh-Hans") || code == QLatin1String("zh-CN"))
        return QStringLiteral("zh");
    return code;
}

QString OperatorTranslation::address(const QString& sourceCode, const QString& targetCode) const
{
    // From "zh-Hans" to "en" the address ends in "/translation_zh_en".
    return base() + QLatin1Char('_') + mapCode(sourceCode) + QLatin1Char('_') + mapCode(targetCode);
}

QString OperatorTranslation::stripPunctuationSpaces(const QString& pattern, const QString& text)
{
    const QRegularExpression regex(pattern);
    if (!regex.isValid()) {
        Log::line(QStringLiteral("Error when create regex!"));
        return QString();
    }
    // The matches are collected from the untouched text before any replacement shifts positions.
    QStringList matches;
    auto it = regex.globalMatch(text);
    while (it.hasNext())
        matches.append(it.next().captured(0));
    QString result = text;
    // In "Hi,  all. Ok" the matches are ",  " and ". ", which become "," and ".", giving
    // "Hi,all.Ok".
    for (const QString& piece : matches)
        result.replace(piece, piece.trimmed());
    return result;
}

void OperatorTranslation::translateSentence(
    const QString& text, const QString& sourceCode, const QString& targetCode, bool isFinal, Receiver receive) const
{
    const QString url = address(sourceCode, targetCode);
    QJsonObject body;
    body.insert(QStringLiteral("text"), stripPunctuationSpaces(QString::fromLatin1(cleaningPattern), text));
    // A translation changes nothing on the server: it may go again when its
    // connection ends under it.
    m_network.requestRepeatable(url, QStringLiteral("POST"), body,
        [isFinal, receive = std::move(receive)](FResponseStatus, const Json& json, const QString&) {
            // The status is not passed on, so the receiver has to judge by the JSON alone.
            if (receive)
                receive(json, isFinal);
        });
}

bool OperatorTranslation::isUsableReply(const Json& reply)
{
    const Json translation = reply["translated_text"];
    // A translation of blanks only gives false, while " Hello " gives true; trimming serves the
    // test and leaves the reply as it is.
    return reply.isObject() && translation.isString() && !translation.string().trimmed().isEmpty();
}
