#pragma once

#include "speech/SharedClosure.h"
#include "speech/share/WsClient.h"

#include <QString>
#include <functional>

// Handlers of a long-lived socket that reports its state through relay (true
// once connected, false on a disconnect, an error or a cancel) and each text
// frame through subject, logging every event. lost, when set, runs on each
// of the three losses before relay hears false.
WsClient::Handlers relaySocketHandlers(
    SharedClosure<bool>& relay, SharedClosure<const QString&>& subject, std::function<void()> lost = {});
