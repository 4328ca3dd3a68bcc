#pragma once

#include <QByteArrayView>
#include <optional>
#include <vector>

// The members of a JSON object's text, found without reading their values:
// each member's key (its quoted text) and the text of its value, in the
// order they are written. The text is checked for the object's shape only
// (strings closed, brackets matched, commas and colons in place); what a
// value holds is read by whoever reads it.
namespace JsonMembers {
struct Member {
    QByteArrayView key; // with its quotes, escapes as written
    QByteArrayView value;
};
// None when the text is not one object with nothing after it.
std::optional<std::vector<Member>> of(QByteArrayView text);
}
