/*
 * Builds the enlarged picture view and handles its clicks. The dimmed layer is created first and
 * so lies under the picture box, while the close icon is a child of that box. Saving passes the
 * shown image to PictureSaver, whose callback may come after this view is gone, so it holds only a
 * guarded pointer.
 */
#include "picture/LookPictrueAlertView.h"

#include "kit/ClickRecognizer.h"
#include "kit/HomeLayerView.h"
#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "kit/TipAlertView.h"
#include "kit/ViewExtensions.h"
#include "picture/PictureSaver.h"
#include "platform/ui/Anchors.h"

#include <QPointer>
#include <QTimer>

LookPictrueAlertView::LookPictrueAlertView(Desktop& desktop, QWidget* parent)
    : OverlayView(parent)
    , m_desktop(desktop)
    , m_sharedView(new HomeLayerView(this))
    , m_iconImg(new ImageView(this))
    , m_closeImg(new ImageView(QStringLiteral("close_b"), m_iconImg))
{
    m_sharedView->setLayerColor(backdropColor());
    m_sharedView->setCornerRadius(10);
    ViewExt::setLayerBackgroundColor(m_iconImg, Qt::white);
    ViewExt::setCornerRadiusEx(m_iconImg, 10);
    Anchors::make(m_sharedView).edges(this);
    Anchors::make(m_iconImg).center(this).size(700, 500);
    Anchors::make(m_closeImg).right(m_iconImg, -10).top(m_iconImg, 10).size(20, 20);
    ClickRecognizer::attach(m_sharedView, [this](ClickRecognizer&) { didTap1(); });
    ClickRecognizer::attach(m_closeImg, [this](ClickRecognizer&) { didTap1(); });
    ClickRecognizer::attach(m_iconImg, [this](ClickRecognizer&) { didTap2(); });
}

// Shared by the dimmed layer and the close icon.
void LookPictrueAlertView::didTap1()
{
    removeFromSuperview();
}

void LookPictrueAlertView::didTap2()
{
    // A plain this would dangle if the view were closed before the save reports back.
    QPointer<LookPictrueAlertView> self(this);
    PictureSaver::savePng(m_desktop, this, m_iconImg->image(), QString(), [self](bool written, const QString&) {
        if (!self)
            return;
        if (!written) {
            TipAlertView::of(*self).showMessage(self, QStringLiteral("保存失败"), QStringLiteral("确定"));
            return;
        }
        // Success is shown half a second after the callback, failure at once. With self as the
        // timer's context, the timer does not fire once the view is destroyed.
        QTimer::singleShot(500, self, [self] {
            if (self)
                TipAlertView::of(*self).showSuccess(self, QStringLiteral("导出成功"), QStringLiteral("确定"));
        });
    });
}
