#pragma once

#include "platform/core/Json.h"

#include <QString>
#include <functional>

class Defaults;
class FNetworkTool;
struct Endpoints;

// The operator's text translation: one POST of {"text"} per recognised text
// to <host>/translation_<from>_<to>, answered with {"text",
// "translated_text"}. The host is the default one of the endpoints unless
// the first node of the operator's own services stored in the settings
// selects the alternative host; the POST goes through the REST client.
class OperatorTranslation {
public:
    OperatorTranslation(const Endpoints& endpoints, Defaults& defaults, FNetworkTool& network);

    // A recognised text's punctuation loses the spaces that follow it.
    static constexpr const char* cleaningPattern = "[\\p{P}] +";

    QString host() const;
    // host + "/translation"
    QString base() const;
    // "zh-Hans" and "zh-CN" become "zh"; every other code stays as it is.
    static QString mapCode(const QString& code);
    // base + "_" + mapped source + "_" + mapped target
    QString address(const QString& sourceCode, const QString& targetCode) const;

    // Replaces every match of the pattern (a punctuation mark and the spaces
    // after it) by the match without its surrounding white space; an
    // invalid pattern gives the empty text.
    static QString stripPunctuationSpaces(const QString& pattern, const QString& text);

    using Receiver = std::function<void(const Json& reply, bool isFinal)>;
    // Posts the cleaned text through the REST client (any thread); receive
    // runs on the GUI thread with the reply's JSON, undefined when no reply came.
    void translateSentence(const QString& text, const QString& sourceCode, const QString& targetCode, bool isFinal,
        Receiver receive) const;

    // Whether a reply may change a row: a JSON object whose
    // "translated_text" is a string with more than white space in it (a
    // text sent is never empty, so an empty translation is a failed one).
    static bool isUsableReply(const Json& reply);

private:
    const Endpoints& m_endpoints;
    Defaults& m_defaults;
    FNetworkTool& m_network;
};
