#include "app/ToolkitTranslations.h"

#include "platform/core/Log.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace {
QPointer<QTranslator>& installed()
{
    static QPointer<QTranslator> translator;
    return translator;
}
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
    return true;
}

void ToolkitTranslations::uninstall()
{
    if (QTranslator* translator = installed()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}
