/*
 * Loads a bundled HTML page into a text browser that fills the view. The two subclasses differ
 * only in the resource path they pass up, so layout, margin and key handling are shared. The page
 * is read once, in the constructor.
 */
#include "app/WebViewVC.h"

#include "app/Web1ViewVC.h"
#include "platform/ui/Anchors.h"

#include <QFile>
#include <QKeyEvent>
#include <QTextBrowser>

DocumentViewVC::DocumentViewVC(const QString& resource, QWidget* parent)
    : ViewController(parent)
{
    setPreferredContentSize(QSize(500, 800));
    auto* browser = new QTextBrowser(this);
    browser->setObjectName(QStringLiteral("document"));
    browser->setOpenExternalLinks(false);
    browser->setFrameShape(QFrame::NoFrame);
    // The text keeps off the window's edges.
    browser->document()->setDocumentMargin(kTextMargin);
    QFile file(resource);
    // If the resource can't be opened the browser stays empty and no error is shown.
    if (file.open(QIODevice::ReadOnly))
        browser->setHtml(QString::fromUtf8(file.readAll()));
    Anchors::make(browser).edges(this);
}

void DocumentViewVC::keyPressEvent(QKeyEvent* event)
{
    // Esc closes the document's window, as it closes the cards.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && window() != this) {
        // Reached only when the view sits inside another window; as a top-level widget it leaves
        // Esc to the base class.
        window()->close();
        return;
    }
    ViewController::keyPressEvent(event);
}

WebViewVC::WebViewVC(QWidget* parent)
    : DocumentViewVC(QStringLiteral(":/docs/agreement.html"), parent)
{
}

Web1ViewVC::Web1ViewVC(QWidget* parent)
    : DocumentViewVC(QStringLiteral(":/docs/policy.html"), parent)
{
}
