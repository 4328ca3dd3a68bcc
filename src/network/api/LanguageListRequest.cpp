/*
 * Holds the parts of the language list call and its start; fetch decodes nothing, so its
 * completion has to pass the reply to languages itself.
 */
#include "network/api/LanguageListRequest.h"

namespace LanguageListRequest {

QString path()
{
    return QStringLiteral("/api/language/getlist");
}

QJsonObject parameters(int type, int isOriginal)
{
    return QJsonObject { { QStringLiteral("type"), type }, { QStringLiteral("isOriginal"), isOriginal } };
}

// Looks at no status, so a caller that must tell failure from an empty list checks that first.
QList<LanguageListModel> languages(const Json& reply)
{
    QList<LanguageListModel> list;
    for (const Json& element : reply[QStringLiteral("result")].array())
        list.append(LanguageListModel::initFromJSON(element));
    return list;
}

void fetch(FNetworkTool& network, int type, int isOriginal, FCompletion completion)
{
    network.request(path(), QStringLiteral("GET"), parameters(type, isOriginal), std::move(completion));
}

}
