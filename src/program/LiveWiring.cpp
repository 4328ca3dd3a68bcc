#include "program/LiveWiring.h"

#include "kit/ProgressHUD.h"
#include "live/PXTranslatePagerVC.h"
#include "platform/core/Log.h"
#include "speech/LiveSession.h"
#include "speech/LiveSessionParts.h"
#include "speech/MicroManagement.h"
#include "speech/SubtitleTool.h"

namespace LiveWiring {

void wire()
{
    LiveSession::shared().setParts(LiveSessionParts::real());
    PXTranslatePagerVC::setMicrophoneCheck([] {
        const QString text = MicroManagement::checkMicrophoneAuthorization();
        if (!text.isEmpty())
            ProgressHUD::shared().showNotice(text);
    });
    PXTranslatePagerVC::setLiveShare(
        [] {
            SubtitleTool& share = SubtitleTool::shared();
            share.connect();
            share.socketisConnectedRelay = [](bool connected) {
                Log::line(QStringLiteral("字幕分享连接：")
                    + (connected ? QStringLiteral("已连接") : QStringLiteral("已断开")));
            };
            share.translateSubject = [](const QString& text) { Log::line(QStringLiteral("字幕分享返回：") + text); };
        },
        [](const QString& message) { SubtitleTool::shared().write(message); });
}

}
