#pragma once

#include "records/PXHistoryListModel.h"

#include <QList>

// `count` saved sessions as a long use leaves them: three transcript lines
// each, the two kinds of title, session i named 1700000000 + i. Their
// saving times are now; a caller sets its own.
QList<PXHistoryListModel> manySessions(int count);
