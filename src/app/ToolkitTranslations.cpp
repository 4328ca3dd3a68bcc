/*
 * Loads Qt's own catalogue and adds a second translator that redirects one context to it. Both
 * hang below the application object: the catalogue is its child, and the helper is the catalogue's
 * child, so deleting the catalogue removes both.
 */
#include "app/ToolkitTranslations.h"

#include "platform/core/Log.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace {
QPointer<QTranslator>& installed()
{
    // The pointer clears itself when the application deletes its children, so a later application
    // object can install again.
    static QPointer<QTranslator> translator;
    return translator;
}

// The file dialog's type names ("Folder", "%1 File") are asked for under a
// context the catalogue does not hold; it has the same words under the
// file dialog's own context.
class FileTypeWords : public QTranslator {
public:
    FileTypeWords(const QTranslator* catalogue, QObject* parent)
        : QTranslator(parent)
        , m_catalogue(catalogue)
    {
    }
    // No file is loaded into this translator, so the base class would report it as empty.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* disambiguation, int n) const override
    {
        Q_UNUSED(disambiguation)
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0 || !m_catalogue)
            return QString();
        return m_catalogue->translate("QFileDialog", source, nullptr, n);
    }

private:
    QPointer<const QTranslator> m_catalogue;
};
}

bool ToolkitTranslations::install()
{
    if (installed())
        return true;
    if (!QCoreApplication::instance())
        return false;
    auto* translator = new QTranslator(QCoreApplication::instance());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(catalogue(), folder) || !QCoreApplication::installTranslator(translator)) {
        Log::line(QStringLiteral("toolkit translation %1 not found in %2").arg(catalogue(), folder));
        delete translator;
        return false;
    }
    installed() = translator;
    // Qt searches the latest installed translator first, so this one is asked before the
    // catalogue.
    QCoreApplication::installTranslator(new FileTypeWords(translator, translator));
    return true;
}

void ToolkitTranslations::uninstall()
{
    if (QTranslator* translator = installed()) {
        for (QTranslator* words : translator->findChildren<QTranslator*>())
            QCoreApplication::removeTranslator(words);
        QCoreApplication::removeTranslator(translator);
        // Also deletes the helpers and nulls the shared pointer, so install() can run again.
        delete translator;
    }
}
