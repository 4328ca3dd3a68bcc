#pragma once

#include "platform/core/Json.h"
#include "records/LanguageListModel.h"

#include <QString>
#include <functional>

// Translation of one recognised text for the text-only engines. The reply
// runs once on the GUI thread with the reply's JSON (undefined when none
// came).
class LiveTextTranslator {
public:
    using Reply = std::function<void(const Json& reply)>;
    virtual ~LiveTextTranslator() = default;
    virtual void translate(const QString& text, bool isFinal, const LanguageListModel& source,
        const LanguageListModel& target, Reply reply)
        = 0;
};
