#pragma once

#include "records/SecretListModel.h"

#include <QJsonValue>
#include <QList>
#include <optional>

class Defaults;
class Json;

// The installation's list of service nodes under "secretList" (not per
// user) and the rules by which it is written and read.
class SecretNodeList {
public:
    static QList<SecretListModel> stored(const Defaults& defaults);
    static void store(Defaults& defaults, const QList<SecretListModel>& nodes);

    // The nodes of a start-up reply: one per element of "result", in order;
    // every node takes the reply's top-level "local", and every node with
    // isHeight 1 is named after the hosts that local selects.
    static QList<SecretListModel> fromStartupReply(const Json& reply);
    // Stores the nodes of a start-up reply, replacing the whole list.
    static void storeStartupReply(Defaults& defaults, const Json& reply);
    // Readies the decryption of the nodes' keys off the calling thread; call
    // when the start-up request is sent, so the reply is stored quickly.
    static void expectStartupReply();

    // The user's choice in the settings: replaces the first node with the
    // same isHeight, else the first node; an empty list takes the node as
    // its only entry. Returns the new list.
    static QList<SecretListModel> withChosenNode(QList<SecretListModel> nodes, const SecretListModel& chosen);
    static void storeChosenNode(Defaults& defaults, const SecretListModel& chosen);

    // Readers: the first node with isHeight 0 (key and region of the
    // headphones engine, the super-precision choice) or 1, and the first
    // node with target 1 (whose local picks the operator's hosts).
    static std::optional<SecretListModel> firstWithIsHeight(const QList<SecretListModel>& nodes, qint64 isHeight);
    static std::optional<SecretListModel> firstOperatorNode(const QList<SecretListModel>& nodes);
    // Whether the operator's services use their alternative hosts: the
    // first target-1 node has a non-zero local; mainland when there is none.
    static bool operatorUsesAlternativeHosts(const QList<SecretListModel>& nodes);

    static QString mainlandName() { return QStringLiteral("中国大陆通用节点"); }
    static QString alternativeName() { return QStringLiteral("港澳台通用节点"); }
};
