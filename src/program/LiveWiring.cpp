#include "program/LiveWiring.h"

#include "app/AppDelegate.h"
#include "app/MainWindowCloser.h"
#include "kit/ProgressHUD.h"
#include "live/LiveToolVC.h"
#include "live/PXTranslatePagerVC.h"
#include "network/FNetworkTool.h"
#include "platform/core/Defaults.h"
#include "platform/core/Endpoints.h"
#include "platform/core/Log.h"
#include "platform/core/Queue.h"
#include "speech/audio/MicroManagement.h"
#include "speech/audio/PXAudioDeviceManager.h"
#include "speech/audio/PXRecorderManager.h"
#include "speech/audio/RecordingTool.h"
#include "speech/cloud/WRSDKEJManager.h"
#include "speech/cloud/WRSDKManager.h"
#include "speech/operator/OrvTool.h"
#include "speech/session/LiveSession.h"
#include "speech/session/LiveSessionParts.h"
#include "speech/share/SubtitleTool.h"
#include "speech/share/WsClient.h"

#include <QPointer>
#include <utility>

namespace LiveWiring {

void wire()
{
    LiveSession::shared().setParts(LiveSessionParts::real({ Endpoints::instance(), Defaults::instance(),
        FNetworkTool::shared(), PXAudioDeviceManager::shared(), PXRecorderManager::shared(), RecordingTool::shared(),
        WRSDKManager::shared(), WRSDKEJManager::shared(), OrvTool::shared(), SubtitleTool::shared() }));
    PXTranslatePagerVC::setMicrophoneCheck([] {
        const QString text = MicroManagement::checkMicrophoneAuthorization();
        if (!text.isEmpty())
            ProgressHUD::shared().showNotice(text);
    });
    PXTranslatePagerVC::setLiveShare([](std::function<void(bool)> done) {
        SubtitleTool& share = SubtitleTool::shared();
        const std::shared_ptr<WsClient> socket = share.socket();
        if (socket && socket->isConnected()) {
            done(true);
            return;
        }
        // The first report of the connection (made or refused) answers
        // this click.
        auto pending = std::make_shared<std::function<void(bool)>>(std::move(done));
        share.socketisConnectedRelay = [pending](bool connected) {
            Log::line(
                QStringLiteral("字幕分享连接：") + (connected ? QStringLiteral("已连接") : QStringLiteral("已断开")));
            if (!*pending)
                return;
            Queue::main([answer = std::exchange(*pending, {}), connected] { answer(connected); });
        };
        share.translateSubject = [](const QString& text) { Log::line(QStringLiteral("字幕分享返回：") + text); };
        share.connect();
    });
}

void watchUnseenSession(LiveToolVC* tool)
{
    QPointer<LiveToolVC> watched(tool);
    QObject::connect(tool, &LiveToolVC::runsUnseenChanged, tool, [watched](bool unseen) {
        MainWindowCloser* closer = AppDelegate::shared().closer();
        if (!closer || !watched)
            return;
        if (unseen)
            closer->showUnseenSession(watched->toolName(), [watched] {
                if (watched)
                    watched->stopRunningSession();
            });
        else
            closer->clearUnseenSession();
    });
    // A session stopped from elsewhere (sign-out, quit) or a window that
    // goes away leaves no notice behind.
    QObject::connect(&LiveSession::shared(), &LiveSession::ended, tool, [watched](quint64 id, bool) {
        MainWindowCloser* closer = AppDelegate::shared().closer();
        if (closer && watched && watched->runsUnseen() && id == watched->sessionId())
            closer->clearUnseenSession();
    });
    QObject::connect(tool, &QObject::destroyed, [] {
        if (MainWindowCloser* closer = AppDelegate::shared().closer())
            closer->clearUnseenSession();
    });
}

}
