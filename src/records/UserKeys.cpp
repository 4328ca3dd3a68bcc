#include "records/UserKeys.h"

namespace PersistKeys {
RecordKey<TranslateSettingModel> translateSettingKey()
{
    return { perUserKey(translateSetting) };
}

SavedSessionKey historyListKey()
{
    return { perUserKey(historys) };
}

ListKey<PictureHistoryModel> pictureHistoryKey()
{
    return { perUserKey(imageHistorys) };
}

RecordKey<DocumentTranslationModel> documentHistoryKey()
{
    return { perUserKey(docmentHistorys) };
}
}
