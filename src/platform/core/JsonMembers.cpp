/*
 * Splits the text of a JSON object into views of its keys and values in one forward pass. A
 * scanner holds the read position, and of() drives it through the object's grammar, noting the
 * position before and after each key and value to cut the views. The views point into the caller's
 * text, so that buffer must outlive the result. The first misfit ends the scan with no members at
 * all.
 */
#include "platform/core/JsonMembers.h"

namespace JsonMembers {

namespace {
    bool isSpace(char c)
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r';
    }

    class Scanner {
    public:
        explicit Scanner(QByteArrayView text)
            : m_text(text)
        {
        }

        void skipSpace()
        {
            while (m_at < m_text.size() && isSpace(m_text[m_at]))
                ++m_at;
        }
        bool atEnd() const { return m_at >= m_text.size(); }
        char peek() const { return atEnd() ? '\0' : m_text[m_at]; }
        bool take(char c)
        {
            if (peek() != c)
                return false;
            ++m_at;
            return true;
        }
        qsizetype at() const { return m_at; }

        // A string from its opening quote to past its closing one.
        bool string()
        {
            if (!take('"'))
                return false;
            while (m_at < m_text.size()) {
                const char c = m_text[m_at++];
                if (c == '"')
                    return true;
                // Skips the escaped character, so \" does not close the string. After a final
                // backslash the position lies one past the end, which the >= in atEnd() allows
                // for.
                if (c == '\\')
                    ++m_at;
                else if (uchar(c) < 0x20)
                    return false;
            }
            return false;
        }

        // One value of any kind, nested ones with their brackets matched.
        bool value()
        {
            const char first = peek();
            if (first == '"')
                return string();
            // A scalar runs up to a space, comma or closing bracket and its spelling is not
            // checked, so a bare word passes too.
            if (first != '{' && first != '[') {
                const qsizetype start = m_at;
                while (m_at < m_text.size()) {
                    const char c = m_text[m_at];
                    if (isSpace(c) || c == ',' || c == '}' || c == ']')
                        break;
                    if (c == '"' || c == '{' || c == '[' || c == ':')
                        return false;
                    ++m_at;
                }
                // False when nothing was read, as in {"a":}.
                return m_at > start;
            }
            // Brackets as a stack of their kinds; strings skipped whole.
            std::vector<char> open;
            while (m_at < m_text.size()) {
                const char c = m_text[m_at];
                if (c == '"') {
                    // Brackets inside a string must not reach the stack: in ["]"] only the last
                    // one closes the array.
                    if (!string())
                        return false;
                    continue;
                }
                ++m_at;
                if (c == '{' || c == '[') {
                    // The stack keeps the closing bracket expected next, so [} fails on comparing
                    // } with ].
                    open.push_back(c == '{' ? '}' : ']');
                } else if (c == '}' || c == ']') {
                    if (open.empty() || open.back() != c)
                        return false;
                    open.pop_back();
                    if (open.empty())
                        return true;
                }
            }
            return false;
        }

    private:
        QByteArrayView m_text;
        qsizetype m_at = 0;
    };
}

std::optional<std::vector<Member>> of(QByteArrayView text)
{
    Scanner s(text);
    std::vector<Member> members;
    s.skipSpace();
    if (!s.take('{'))
        return std::nullopt;
    s.skipSpace();
    if (!s.take('}')) {
        for (;;) {
            s.skipSpace();
            const qsizetype keyStart = s.at();
            if (!s.string())
                return std::nullopt;
            const QByteArrayView key = text.sliced(keyStart, s.at() - keyStart);
            s.skipSpace();
            if (!s.take(':'))
                return std::nullopt;
            s.skipSpace();
            const qsizetype valueStart = s.at();
            if (!s.value())
                return std::nullopt;
            // For {"a": 1} the key starts at 1 and is 3 long with its quotes, and the value starts
            // at 6 and is 1 long. Repeated keys are all kept.
            members.push_back({ key, text.sliced(valueStart, s.at() - valueStart) });
            s.skipSpace();
            if (s.take('}'))
                break;
            // After a comma the loop demands another key, so a trailing comma as in {"a":1,}
            // fails.
            if (!s.take(','))
                return std::nullopt;
        }
    }
    s.skipSpace();
    if (!s.atEnd())
        return std::nullopt;
    return members;
}

}
