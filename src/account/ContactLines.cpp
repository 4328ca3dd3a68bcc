/*
 * Writes the server's contact entries into the left panel and the contact card by position: 0
 * e-mail, 1 WeChat, 2 picture address. The size check at the top covers all three reads.
 */
#include "account/ContactLines.h"

#include "account/LoginLeftView.h"
#include "kit/ClickRecognizer.h"
#include "kit/ContactTipView.h"
#include "kit/RemoteImageLoader.h"

#include <QImage>
#include <QLabel>

namespace ContactLines {

void fill(RemoteImageLoader& images, LoginLeftView* panel, ContactTipView* card,
    const QList<ContactServiceModel>& entries, const QString& placeholder, std::function<void()> showCard)
{
    if (entries.size() < 3)
        return;
    panel->tip8Lab()->setText(QStringLiteral("邮箱： ") + entries.at(0).value);
    panel->tip9Lab()->setText(QStringLiteral("微信： ") + entries.at(1).value);
    QLabel* link = panel->tip11Lab();
    // A repeated fill must not attach a second recognizer, or one click would call showCard twice;
    // the first showCard stays in use.
    if (ClickRecognizer::countOn(link) == 0) {
        link->setCursor(Qt::PointingHandCursor);
        ClickRecognizer::attach(link, [showCard = std::move(showCard)](ClickRecognizer&) { showCard(); });
    }
    if (placeholder.isEmpty())
        images.setImage(card->iconImg(), entries.at(2).value, QImage());
    else
        images.setImage(card->iconImg(), entries.at(2).value, placeholder);
}

}
