/*
 * Requests language lists through the REST client and passes each answer back to a window that may
 * have closed in the meantime. The callbacks copy the guarded window pointer and the functions
 * they need, so none of them depends on the loader still being there.
 */
#include "live/LanguageListLoader.h"

#include "network/FNetworkTool.h"
#include "network/api/LanguageListRequest.h"
#include "platform/core/Queue.h"

namespace {
constexpr int kLoadingDismissMs = 700;
}

LanguageListLoader::LanguageListLoader(FNetworkTool& network, QObject* window, std::function<void()> dismissOverlay)
    : m_network(network)
    , m_window(window)
    , m_dismissOverlay(std::move(dismissOverlay))
{
}

void LanguageListLoader::request(int type, int isOriginal, Reply reply) const
{
    LanguageListRequest::fetch(m_network, type, isOriginal,
        [window = m_window, reply = std::move(reply), isOriginal](
            FResponseStatus status, const Json& json, const QString&) {
            if (window && reply)
                reply(status, json, isOriginal);
        });
}

void LanguageListLoader::dismissOverlayLater() const
{
    if (!m_window)
        return;
    Queue::after(kLoadingDismissMs, m_window.data(), [window = m_window, dismiss = m_dismissOverlay] {
        if (window && dismiss)
            dismiss();
    });
}

std::optional<QList<LanguageListModel>> LanguageListLoader::receive(FResponseStatus status, const Json& json) const
{
    // Scheduled before the status is tested, so that a failed reply frees the overlay too. The
    // caller tells a failure, nullopt, from a successful reply with its list.
    dismissOverlayLater();
    if (status != FResponseStatus::success)
        return std::nullopt;
    return LanguageListRequest::languages(json);
}
