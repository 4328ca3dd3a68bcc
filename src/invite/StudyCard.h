#pragma once

#include "network/FResponseStatus.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class FNetworkTool;
class ImageView;
class Json;
class QWidget;
struct Endpoints;

// What every page and card of the study-card programme shares: the three
// account-server calls, the share link of a card number, the QR picture of
// a text and the product web site entry.
namespace StudyCard {

// "http://" + the share host + "/#/?studentCode=" + the number, joined as
// they are: no escaping, no trimming.
QString studyCardShareLink(const Endpoints& endpoints, const QString& studentCode);

// The QR code of the text (UTF-8, level L) as a side x side picture with
// sharp modules; null when no code can be made.
QImage qrCodeImage(const QString& text, int side);
// Puts the code into the view; when none can be made the view shows no code.
void showQRCode(ImageView* view, const QString& text, int side);

// The first entry's "value" of a "WEBSITE" reply's "result"; nothing when
// the list is missing or empty.
std::optional<QString> websiteAddress(const Json& reply);

// The calls, through the typed clients over the given REST client; each
// handler runs only on success and only while the owner exists; the notices
// their replies bring go over the owner's window.
void requestInfo(FNetworkTool& network, QObject* owner, std::function<void(const Json& reply)> onSuccess);
void requestUserList(FNetworkTool& network, QObject* owner, int pageIndex, int pageSize,
    std::function<void(const Json& reply)> onSuccess);
void requestBind(
    FNetworkTool& network, QObject* owner, const QString& code, std::function<void(const Json& reply)> onSuccess);
void requestWebsite(FNetworkTool& network, QObject* owner, std::function<void(const Json& reply)> onSuccess);

}
