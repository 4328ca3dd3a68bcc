#include "app/WebViewVC.h"

#include "app/Web1ViewVC.h"
#include "platform/ui/Anchors.h"

#include <QFile>
#include <QTextBrowser>

DocumentViewVC::DocumentViewVC(const QString& resource, QWidget* parent)
    : ViewController(parent)
{
    setPreferredContentSize(QSize(500, 800));
    auto* browser = new QTextBrowser(this);
    browser->setObjectName(QStringLiteral("document"));
    browser->setOpenExternalLinks(false);
    QFile file(resource);
    if (file.open(QIODevice::ReadOnly))
        browser->setHtml(QString::fromUtf8(file.readAll()));
    Anchors::make(browser).edges(this);
}

WebViewVC::WebViewVC(QWidget* parent)
    : DocumentViewVC(QStringLiteral(":/docs/agreement.html"), parent)
{
}

Web1ViewVC::Web1ViewVC(QWidget* parent)
    : DocumentViewVC(QStringLiteral(":/docs/policy.html"), parent)
{
}
