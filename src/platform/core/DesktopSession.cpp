/*
 * Reads the kind of session from the environment and Qt's platform name, and builds shell command
 * lines. The functions that take their inputs as arguments hold the rules, and the ones without
 * fetch the inputs and pass them on. chooseWindowSystem() writes a variable that QGuiApplication
 * reads when constructed, while usesPortals() and qtOnWayland() ask for a platform name that is
 * known only after that.
 */
#include "platform/core/DesktopSession.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace DesktopSession {

bool isWayland(const QString& waylandDisplay, const QString& sessionType)
{
    return !waylandDisplay.isEmpty() || sessionType.compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0;
}

bool isWayland()
{
    return isWayland(qEnvironmentVariable("WAYLAND_DISPLAY"), qEnvironmentVariable("XDG_SESSION_TYPE"));
}

QString platformChoice(bool wayland, const QString& userChoice)
{
    if (!wayland || !userChoice.isEmpty())
        return QString();
    // Qt tries the listed plugins from left to right, so the order makes xcb the first choice.
    return QStringLiteral("xcb;wayland");
}

void chooseWindowSystem()
{
    const QString choice = platformChoice(isWayland(), qEnvironmentVariable("QT_QPA_PLATFORM"));
    if (!choice.isEmpty())
        qputenv("QT_QPA_PLATFORM", choice.toLatin1());
}

bool usesPortals()
{
    // Both tests are needed: a plain X11 session runs on xcb too.
    return isWayland() && QGuiApplication::platformName() == QLatin1String("xcb");
}

bool qtOnWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

QString shellWord(const QString& text)
{
    // Characters no POSIX shell reads specially leave the word bare.
    bool plain = !text.isEmpty();
    for (QChar c : text)
        plain = plain
            && ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || QStringLiteral("/._-+,:@%").contains(c));
    // An empty text is not plain, so it becomes '' and still counts as a word.
    if (plain)
        return text;
    // In single quotes only the quote itself needs care: it closes the
    // quotes, comes as \', and opens them again.
    QString quoted = text;
    // For example, it's becomes 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString programCommand(const QString& program, const QString& argument)
{
    // Only the program is quoted; the argument goes in as it is, so callers pass one that the
    // shell reads as a single word.
    return shellWord(program.isEmpty() ? QStringLiteral("corvel") : program) + QLatin1Char(' ') + argument;
}

QString snipCommand()
{
    return programCommand(QCoreApplication::applicationFilePath(), QStringLiteral("--snip"));
}

QString translateRegionCommand()
{
    return programCommand(QCoreApplication::applicationFilePath(), QStringLiteral("--translate-region"));
}

}
