/*
 * Turns the permission backend's status into a text for the user, and requests access for every
 * listed status but authorized.
 */
#include "speech/audio/MicroManagement.h"

#include "platform/core/Log.h"
#include "speech/audio/MicPermission.h"

QString MicroManagement::checkMicrophoneAuthorization()
{
    QString text;
    switch (MicPermission::backend().status()) {
    case MicAuthStatus::notDetermined:
        text = QStringLiteral("没有麦克风权限");
        break;
    case MicAuthStatus::restricted:
        text = QStringLiteral("没有授权麦克风");
        break;
    case MicAuthStatus::denied:
        text = QStringLiteral("没有授权");
        break;
    case MicAuthStatus::authorized:
        Log::line(QStringLiteral("已经授权"));
        return {};
    }
    if (text.isEmpty())
        return {};
    Log::line(text);
    // The answer arrives later on another thread and is only logged; the text returned below
    // describes the state before the request.
    MicPermission::backend().requestAccess([](bool granted) {
        Log::line(QStringLiteral("授权结果 ") + (granted ? QStringLiteral("true") : QStringLiteral("false")));
    });
    return text;
}
