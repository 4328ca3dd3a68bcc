#pragma once

#include "kit/BaseViewController.h"
#include "records/ContactServiceModel.h"

#include <QList>
#include <QString>
#include <functional>

class ContactTipView;
class LoginLeftView;
class RemoteImageLoader;

// The support lines of a sign-in screen's left panel, filled from the
// server's contact entries (those of type 2, in reply order): with at least
// three, the e-mail line reads "邮箱： " + the first value, the WeChat line
// "微信： " + the second, "点击查看" opens the contact card, and the card's
// picture is loaded through `images` from the third value. With fewer
// nothing changes.
namespace ContactLines {
void fill(RemoteImageLoader& images, LoginLeftView* panel, ContactTipView* card,
    const QList<ContactServiceModel>& entries, const QString& placeholder, std::function<void()> showCard);
}
