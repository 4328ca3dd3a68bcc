// Every stored record's decoder, and the decoders of the server replies that
// become records, on any JSON value (and on each element of an array, each
// member of an object). A record that decodes must store and read back
// unchanged; a record read from a reply must store and read back unchanged.
#include "FuzzSupport.h"
#include "platform/core/Json.h"
#include "records/DocumentTranslationModel.h"
#include "records/LanguageListModel.h"
#include "records/PXHistoryListModel.h"
#include "records/PXTranslationHistoryDetailsModel.h"
#include "records/PictureHistoryModel.h"
#include "records/SecretListModel.h"
#include "records/SecretNodeList.h"
#include "records/SystemSysSwitchModel.h"
#include "records/TranslateSettingModel.h"
#include "records/TranslationHistoryDetailsCommnetModel.h"
#include "records/UserBaseModel.h"

namespace {

// Compares the two decoded records, not the JSON: toJson may write something other than the input,
// for instance without members the decoder ignores, and that is no failure. A value that does not
// decode ends the check quietly.
template <class T> void storedRecord(const QJsonValue& value)
{
    const std::optional<T> record = T::fromJson(value);
    if (!record)
        return;
    const std::optional<T> again = T::fromJson(record->toJson());
    // Checked first, since the next line dereferences the optional.
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == *record);
}

template <class T> void replyRecord(const Json& json)
{
    // initFromJSON gives a record for any reply rather than an optional, so there is no early
    // return here: even a reply of the wrong shape must yield a record that fromJson accepts.
    const T record = T::initFromJSON(json);
    const std::optional<T> stored = T::fromJson(record.toJson());
    FUZZ_CHECK(stored.has_value());
    FUZZ_CHECK(*stored == record);
}

void everyDecoder(const Json& json)
{
    const QJsonValue& value = json.value();
    storedRecord<DocumentTranslationModel>(value);
    storedRecord<LanguageListModel>(value);
    storedRecord<PXHistoryListModel>(value);
    storedRecord<PXTranslationHistoryDetailsModel>(value);
    storedRecord<PictureHistoryModel>(value);
    storedRecord<SecretListModel>(value);
    storedRecord<SystemSysSwitchModel>(value);
    storedRecord<TranslateSettingModel>(value);
    storedRecord<TranslationHistoryDetailsCommnetModel>(value);
    storedRecord<UserBaseModel>(value);
    replyRecord<LanguageListModel>(json);
    replyRecord<SecretListModel>(json);
    replyRecord<SystemSysSwitchModel>(json);
    replyRecord<UserBaseModel>(json);
    // Each node is checked as a stored record of its own; a reply that gives no nodes passes.
    for (const SecretListModel& node : SecretNodeList::fromStartupReply(json)) {
        const std::optional<SecretListModel> stored = SecretListModel::fromJson(node.toJson());
        FUZZ_CHECK(stored.has_value() && *stored == node);
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApp();
    bool ok = false;
    const Json json = Json::parse(fuzz::bytes(data, size), &ok);
    if (!ok)
        return 0;
    everyDecoder(json);
    // Goes one level down only. For {"a":{"b":1}} the decoders run on the whole object and on
    // {"b":1}, but not on 1; for [[1],2] they run on the array, on [1] and on 2.
    if (json.isArray() || json.isObject()) {
        const QList<Json> parts = json.isArray() ? json.array() : QList<Json>();
        for (const Json& part : parts)
            everyDecoder(part);
        const QJsonObject object = json.object();
        for (auto it = object.begin(); it != object.end(); ++it)
            everyDecoder(Json(it.value()));
    }
    return 0;
}
