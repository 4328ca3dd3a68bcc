#pragma once

#include "network/FNetworkTool.h"
#include "records/LanguageListModel.h"

#include <QJsonObject>
#include <QList>
#include <QString>

// The account server's language list: GET "/api/language/getlist" with the
// tool's list type (4 speech, 5 documents, ...) and the side, "isOriginal"
// 1 for the languages spoken or read, 2 for those translated into.
namespace LanguageListRequest {

QString path();
QJsonObject parameters(int type, int isOriginal);
// The languages of a reply's "result" array in order; none when it has none.
QList<LanguageListModel> languages(const Json& reply);
// Starts the call; the completion runs once, on the GUI thread.
void fetch(FNetworkTool& network, int type, int isOriginal, FCompletion completion);

}
