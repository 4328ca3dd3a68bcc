#include "speech/PXAudioDeviceManager.h"

#include "platform/core/Log.h"
#include "platform/core/PulseConnection.h"

#include <QElapsedTimer>

PXAudioDeviceManager& PXAudioDeviceManager::shared()
{
    static PXAudioDeviceManager manager;
    return manager;
}

PXAudioDeviceManager::PXAudioDeviceManager()
{
    QElapsedTimer timer;
    timer.start();
    PulseConnection pulse;
    PulseConnection::ServerInfo info;
    if (pulse.connect(400) && pulse.serverInfo(info, std::max<int>(50, 480 - int(timer.elapsed())))) {
        m_defaultOutput = info.defaultSink;
        m_defaultInput = info.defaultSource;
        m_answered = true;
        Log::line(QStringLiteral("default output: %1, default input: %2").arg(m_defaultOutput, m_defaultInput));
    } else {
        Log::line(QStringLiteral("no sound server answered; audio devices are not recorded"));
    }
}
