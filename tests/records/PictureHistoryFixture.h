#pragma once

#include "platform/core/Defaults.h"
#include "records/PictureHistoryStore.h"
#include "records/UserBaseModel.h"
#include "support/PictureRecords.h"
#include "support/TestEnv.h"

#include <QDir>
#include <gtest/gtest.h>

// Fresh settings, an empty picture folder and a signed-in user (id 61),
// whose picture history is "imageHistorys61".
class PictureHistory : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestEnv::resetDefaults(defaults);
        QDir(PictureHistoryStore::folder()).removeRecursively();
        UserBaseModel user;
        user.userId = "61";
        UserBaseModel::store(defaults, user);
    }

    Defaults defaults;
};
