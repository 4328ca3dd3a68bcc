#pragma once

#include "platform/core/Json.h"
#include "records/LanguageListModel.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class FNetworkTool;
enum class FResponseStatus;

// The language lists of a live window: asks the server for one list at a
// time, hands each reply to the window while the window lives, and lets the
// window's loading overlay go 0.7 s after each reply. The requests go
// through the REST client given.
class LanguageListLoader {
public:
    using Reply = std::function<void(FResponseStatus status, const Json& json, int isOriginal)>;

    // `dismissOverlay` takes the overlay away unless something else (a start
    // or stop transition) holds it by then.
    LanguageListLoader(FNetworkTool& network, QObject* window, std::function<void()> dismissOverlay);
    LanguageListLoader(const LanguageListLoader&) = delete;
    LanguageListLoader& operator=(const LanguageListLoader&) = delete;

    // Asks for the source (isOriginal 1) or target (2) list of a list type.
    void request(int type, int isOriginal, Reply reply) const;
    void dismissOverlayLater() const;
    // A reply: the overlay goes later; the languages of a successful reply,
    // in server order.
    std::optional<QList<LanguageListModel>> receive(FResponseStatus status, const Json& json) const;

private:
    FNetworkTool& m_network;
    const QPointer<QObject> m_window;
    const std::function<void()> m_dismissOverlay;
};
