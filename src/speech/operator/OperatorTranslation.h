#pragma once

#include "platform/core/Json.h"

#include <QString>
#include <functional>

// The operator's text translation: one POST of {"text"} per recognised text
// to <host>/translation_<from>_<to>, answered with {"text",
// "translated_text"}. The host is the default one unless the first stored
// node of the operator's own services selects the alternative host.
class OperatorTranslation {
public:
    // A recognised text's punctuation loses the spaces that follow it.
    static constexpr const char* cleaningPattern = "[\\p{P}] +";

    static QString host();
    // host + "/translation"
    static QString base();
    // "zh-Hans" and "zh-CN" become "zh"; every other code stays as it is.
    static QString mapCode(const QString& code);
    // base + "_" + mapped source + "_" + mapped target
    static QString address(const QString& sourceCode, const QString& targetCode);

    // Replaces every match of the pattern (a punctuation mark and the spaces
    // after it) by the match without its surrounding white space; an
    // invalid pattern gives the empty text.
    static QString stripPunctuationSpaces(const QString& pattern, const QString& text);

    using Receiver = std::function<void(const Json& reply, bool isFinal)>;
    // Posts the cleaned text through the REST client (any thread); receive
    // runs on the GUI thread with the reply's JSON, undefined when no reply came.
    static void translateSentence(
        const QString& text, const QString& sourceCode, const QString& targetCode, bool isFinal, Receiver receive);

    // Whether a reply may change a row: a JSON object with "text" or
    // "translated_text" as a string.
    static bool isUsableReply(const Json& reply);
};
