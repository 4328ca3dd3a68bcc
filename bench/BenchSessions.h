#pragma once

#include "records/PXHistoryListModel.h"

#include <QList>

// `count` saved sessions as a year of use leaves them: three transcript lines
// each, the two kinds of title, and saving times spread over the year so
// that sorting has work to do.
QList<PXHistoryListModel> benchSessions(int count);
