/*
 * Pairs the settings with a per-user key name for each kind of record. The name is fixed when the
 * builder runs, so a key held across a change of user still names the earlier user's data.
 */
#include "records/UserKeys.h"

namespace PersistKeys {
RecordKey<TranslateSettingModel> translateSettingKey(Defaults& defaults)
{
    return { &defaults, perUserKey(defaults, translateSetting) };
}

SavedSessionKey historyListKey(Defaults& defaults)
{
    return { &defaults, perUserKey(defaults, historys) };
}

ListKey<PictureHistoryModel> pictureHistoryKey(Defaults& defaults)
{
    return { &defaults, perUserKey(defaults, imageHistorys) };
}

RecordKey<DocumentTranslationModel> documentHistoryKey(Defaults& defaults)
{
    return { &defaults, perUserKey(defaults, docmentHistorys) };
}
}
