/*
 * Builds, edits and searches the installation's one stored list of service nodes. A start-up reply
 * replaces the list as a whole, while a node the user chose is worked into what is stored by
 * reading, changing and writing back the list. The searches work on a list passed in and read no
 * settings themselves.
 */
#include "records/SecretNodeList.h"

#include "platform/core/AESCode.h"
#include "platform/core/Defaults.h"
#include "platform/core/Json.h"
#include "records/PersistKeys.h"

QList<SecretListModel> SecretNodeList::stored(const Defaults& defaults)
{
    return defaults.list<SecretListModel>(PersistKeys::secretList);
}

void SecretNodeList::store(Defaults& defaults, const QList<SecretListModel>& nodes)
{
    defaults.setList(PersistKeys::secretList, nodes);
}

QList<SecretListModel> SecretNodeList::fromStartupReply(const Json& reply)
{
    const qint64 local = reply["local"].toInt();
    QList<SecretListModel> nodes;
    for (const Json& element : reply["result"].array()) {
        SecretListModel node = SecretListModel::initFromJSON(element);
        // With a top-level local of 1, a node with isHeight 1 becomes alternativeName(), while one
        // with isHeight 0 keeps the name it was sent with.
        if (node.isHeight == 1)
            node.name = local != 0 ? alternativeName() : mainlandName();
        // Overwrites any local the element itself carried, so operatorUsesAlternativeHosts() gets
        // the reply's value whichever target-1 node comes first.
        node.local = local;
        nodes.append(node);
    }
    return nodes;
}

void SecretNodeList::storeStartupReply(Defaults& defaults, const Json& reply)
{
    store(defaults, fromStartupReply(reply));
}

void SecretNodeList::expectStartupReply()
{
    AESCode::prepare();
}

QList<SecretListModel> SecretNodeList::withChosenNode(QList<SecretListModel> nodes, const SecretListModel& chosen)
{
    if (nodes.isEmpty()) {
        nodes.append(chosen);
        return nodes;
    }
    for (SecretListModel& node : nodes) {
        // Stops at the first match: for isHeight values 0, 1, 1 and a chosen 1, the second entry
        // is replaced and the third stays.
        if (node.isHeight == chosen.isHeight) {
            node = chosen;
            return nodes;
        }
    }
    // Without a match the list keeps its length: values 0, 0 and a chosen 1 become 1, 0.
    nodes.first() = chosen;
    return nodes;
}

void SecretNodeList::storeChosenNode(Defaults& defaults, const SecretListModel& chosen)
{
    store(defaults, withChosenNode(stored(defaults), chosen));
}

std::optional<SecretListModel> SecretNodeList::firstWithIsHeight(const QList<SecretListModel>& nodes, qint64 isHeight)
{
    for (const SecretListModel& node : nodes) {
        if (node.isHeight == isHeight)
            return node;
    }
    return std::nullopt;
}

std::optional<SecretListModel> SecretNodeList::firstOperatorNode(const QList<SecretListModel>& nodes)
{
    for (const SecretListModel& node : nodes) {
        if (node.target == 1)
            return node;
    }
    return std::nullopt;
}

bool SecretNodeList::operatorUsesAlternativeHosts(const QList<SecretListModel>& nodes)
{
    const std::optional<SecretListModel> node = firstOperatorNode(nodes);
    return node && node->local != 0;
}
