#pragma once

#include "records/DocumentTranslationModel.h"
#include "records/PXHistoryListModel.h"
#include "records/PersistKeys.h"
#include "records/PictureHistoryModel.h"
#include "records/SavedSessionKey.h"
#include "records/TranslateSettingModel.h"
#include "records/TypedKey.h"

// Typed keys of the per-user records. Each builder reads the stored user at
// the moment it is called: ask again for every read or write.
namespace PersistKeys {
RecordKey<TranslateSettingModel> translateSettingKey(Defaults& defaults);
// The saved live sessions, kept in their own files (SavedSessionStore).
SavedSessionKey historyListKey(Defaults& defaults);
ListKey<PictureHistoryModel> pictureHistoryKey(Defaults& defaults);
RecordKey<DocumentTranslationModel> documentHistoryKey(Defaults& defaults);
}
