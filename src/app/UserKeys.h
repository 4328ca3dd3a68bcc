#pragma once

#include "app/DocumentTranslationModel.h"
#include "app/PXHistoryListModel.h"
#include "app/PersistKeys.h"
#include "app/PictureHistoryModel.h"
#include "app/TranslateSettingModel.h"
#include "app/TypedKey.h"

// Typed keys of the per-user records. Each builder reads the stored user at
// the moment it is called: ask again for every read or write.
namespace PersistKeys {
RecordKey<TranslateSettingModel> translateSettingKey();
ListKey<PXHistoryListModel> historyListKey();
ListKey<PictureHistoryModel> pictureHistoryKey();
RecordKey<DocumentTranslationModel> documentHistoryKey();
}
