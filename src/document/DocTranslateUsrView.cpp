/*
 * Sets up the shared usage guide with the document panel's picture, its height and the first
 * scroll position.
 */
#include "document/DocTranslateUsrView.h"

#include "platform/core/Log.h"

#include <QLabel>

DocTranslateUsrView::DocTranslateUsrView(QWidget* parent)
    : UsageGuideView({ QStringLiteral("wd_user"), kPictureHeight, 500, Qt::ScrollBarAsNeeded, kOpenAtY, true }, parent)
{
    tip1Lab()->setWordWrap(true);
}

void DocTranslateUsrView::bgTap()
{
    Log::line(QStringLiteral("111"));
}
