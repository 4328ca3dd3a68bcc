/*
 * Turns a version model into the alert's text and controls, and runs one shared copy action for
 * every control that is clicked. Until a model is set, clicks do nothing. The model also decides
 * how the alert ends once the copy is confirmed.
 */
#include "home/VersionForceAlertView.h"

#include "kit/ClickRecognizer.h"
#include "kit/CustomButton.h"
#include "kit/HomeLayerView.h"
#include "kit/ImageView.h"
#include "kit/TipAlertView.h"
#include "platform/core/Queue.h"
#include "platform/ui/Desktop.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>

VersionForceAlertView::VersionForceAlertView(Desktop& desktop, QWidget* parent)
    : VersionAlertFrame(QStringLiteral("发现新版本"), QStringLiteral("复制下载链接"), parent)
    , m_desktop(desktop)
{
    ClickRecognizer::attach(closeImg(), [this](ClickRecognizer&) { didTap1(); });
    ClickRecognizer::attach(sureBtn(), [this](ClickRecognizer&) { didTap1(); });
}

void VersionForceAlertView::setModel(const std::optional<VersionModel>& model)
{
    m_model = model;
    applyModel();
}

void VersionForceAlertView::applyModel()
{
    if (!m_model)
        return;
    const bool newer = m_model->isNewerThanRunning();
    tipLab()->setText(m_model->content);
    iconImg()->setImageName(QStringLiteral("tishi_r"));
    // A model that is not newer still changes the text and the icon, but leaves the close icon and
    // the background as they were.
    if (!newer)
        return;
    closeImg()->setHidden(m_model->isForce);
    // The flag keeps a later model from attaching a second recognizer, which would run the copy
    // action twice per click. Once armed, the background stays armed.
    if (!m_model->enable && !m_backgroundArmed) {
        m_backgroundArmed = true;
        ClickRecognizer::attach(sharedView(), [this](ClickRecognizer&) { didTap1(); });
    }
}

void VersionForceAlertView::didTap1()
{
    if (!m_model)
        return;
    QGuiApplication::clipboard()->setText(m_model->package);
    TipAlertView::of(*this).showMessage(this, QStringLiteral("复制成功"), QStringLiteral("确定"));
    // Taken now, so a model assigned during the 500 ms wait cannot change how this click ends.
    const bool force = m_model->isForce;
    Queue::after(500, this, [this, force] {
        if (force) {
            m_desktop.quit();
        } else {
            removeFromSuperview();
        }
    });
}
