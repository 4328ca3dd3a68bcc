/*
 * Builds the texts shown when the one-copy channel fails and puts one on screen. The two text
 * methods only compose strings, so the caller picks one and hands it to show, which logs it and
 * blocks until the box closes.
 */
#include "app/InstanceNotice.h"

#include "platform/core/AppInfo.h"
#include "platform/core/Log.h"

#include <QMessageBox>

namespace {
// The path as one word of a shell command.
QString shellWord(const QString& path)
{
    QString quoted = path;
    // Inside single quotes a shell reads everything literally except the quote itself, so each one
    // closes the word, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}
}

QString InstanceNotice::blockedText(const QList<SingleInstance::Obstacle>& obstacles)
{
    using Kind = SingleInstance::Obstacle::Kind;
    QStringList found;
    QStringList commands;
    for (const SingleInstance::Obstacle& obstacle : obstacles) {
        switch (obstacle.kind) {
        case Kind::folder:
            found << QStringLiteral("• %1：该文件夹其他用户也可以进入，不能使用").arg(obstacle.path);
            commands << QStringLiteral("chmod 700 ") + shellWord(obstacle.path);
            break;
        case Kind::otherUser:
            found << QStringLiteral("• %1：属于另一个用户（可能是用 sudo 启动本程序时留下的）").arg(obstacle.path);
            commands << QStringLiteral("sudo rm -r ") + shellWord(obstacle.path);
            break;
        case Kind::somethingElse:
            found << QStringLiteral("• %1：不是本程序的文件").arg(obstacle.path);
            commands << QStringLiteral("rm -r ") + shellWord(obstacle.path);
            break;
        // This kind and the next add no command; if no other kind occurs, the list stays empty and
        // the terminal paragraph is left out.
        case Kind::pathTooLong:
            found << QStringLiteral("• %1：路径太长，程序无法在此建立连接").arg(obstacle.path);
            break;
        case Kind::cannotCreate:
            // Passing both values in one arg call fills them in a single pass, so a "%2" within
            // the path stays as it is.
            found << QStringLiteral("• %1：无法创建（%2），请检查该文件夹是否可写").arg(obstacle.path, obstacle.detail);
            break;
        }
    }
    QString text = QStringLiteral("无法确认是否已有%1在运行：程序用来互相联系的位置都被占用。\n\n%2")
                       .arg(AppInfo::displayName(), found.join(QLatin1Char('\n')));
    if (!commands.isEmpty())
        text += QStringLiteral("\n\n删除或修正后再启动即可，例如在终端中运行：\n") + commands.join(QLatin1Char('\n'));
    text += QStringLiteral("\n\n本次仍会启动，但再次启动时可能会打开第二个程序。");
    return text;
}

QString InstanceNotice::noAnswerText()
{
    return QStringLiteral(
        "%1已在运行，但没有响应。\n\n请稍候片刻再试；如果仍然没有响应，请结束正在运行的%1后重新启动。")
        .arg(AppInfo::displayName());
}

void InstanceNotice::show(const QString& text)
{
    // Logged first, because exec returns only after the user closes the box.
    Log::line(QStringLiteral("single instance notice: ") + text);
    QMessageBox box(QMessageBox::Warning, AppInfo::displayName(), text, QMessageBox::Ok);
    box.exec();
}
