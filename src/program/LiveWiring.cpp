/*
 * Connects the live tools to the services that Program owns. It gives the live session its working
 * parts, builds the hooks and service set that the live windows are created with, and keeps the
 * tray's notice of a session in step with the tool window that runs it. The closures hold a
 * reference to the Program and look up what they need when they run, so they must not be called
 * after it is gone.
 */
#include "program/LiveWiring.h"

#include "app/AppDelegate.h"
#include "app/MainWindowCloser.h"
#include "kit/ProgressHUD.h"
#include "live/LiveToolVC.h"
#include "live/PXTranslatePagerVC.h"
#include "platform/core/Log.h"
#include "platform/core/Queue.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WindowHost.h"
#include "program/Program.h"
#include "speech/audio/MicroManagement.h"
#include "speech/session/LiveSession.h"
#include "speech/session/LiveSessionParts.h"
#include "speech/share/SubtitleTool.h"
#include "speech/share/WsClient.h"

#include <QPointer>
#include <utility>

namespace LiveWiring {

// ProgramWiring::wire calls this ahead of its own once-only check, so wiring the same program
// again sets the parts again.
void wire(Program& program)
{
    program.liveSession().setParts(
        LiveSessionParts::real({ program.endpoints(), program.defaults(), program.network(), program.soundServer(),
            program.audioRouting(), program.recorders(), program.recordings(), program.speechManager(),
            program.headphonesSpeechManager(), program.operatorRecognizer(), program.liveShare() }));
}

PXTranslatePagerVC::Hooks pagerHooks(Program& program)
{
    PXTranslatePagerVC::Hooks hooks;
    hooks.microphoneCheck = [&program] {
        // An empty text means there is nothing to tell. The notice names no window, so the
        // program's own desktop shows it over the main one.
        const QString text = MicroManagement::checkMicrophoneAuthorization();
        if (!text.isEmpty())
            program.desktop().showNotice(text, nullptr);
    };
    hooks.liveShare = [&program](std::function<void(bool)> done) {
        SubtitleTool& share = program.liveShare();
        // The copy keeps the socket alive during the check; it may be null.
        const std::shared_ptr<WsClient> socket = share.socket();
        if (socket && socket->isConnected()) {
            done(true);
            return;
        }
        // The first report of the connection (made or refused) answers
        // this click.
        auto pending = std::make_shared<std::function<void(bool)>>(std::move(done));
        // The handlers are set before connect(), so a report made during that call is not missed.
        share.socketisConnectedRelay = [pending](bool connected) {
            Log::line(
                QStringLiteral("字幕分享连接：") + (connected ? QStringLiteral("已连接") : QStringLiteral("已断开")));
            // The relay stays in place after the click is answered; later reports find the
            // callback empty and are only logged.
            if (!*pending)
                return;
            // The exchange empties the callback before the answer is queued, so a second report
            // that arrives in between cannot answer twice.
            Queue::main([answer = std::exchange(*pending, {}), connected] { answer(connected); });
        };
        share.translateSubject = [](const QString& text) { Log::line(QStringLiteral("字幕分享返回：") + text); };
        share.connect();
    };
    return hooks;
}

LiveServices services(Program& program)
{
    return { program.liveSession(), program.options(), program.userSession(), program.network(), program.recorders(),
        program.notificationCenter(), program.defaults(), program.timers(), &program.desktop() };
}

void watchUnseenSession(Program& program, LiveToolVC* tool)
{
    // The stop action handed to the closer can outlive the tool; the guarded pointer turns null
    // then and the action does nothing.
    QPointer<LiveToolVC> watched(tool);
    QObject::connect(tool, &LiveToolVC::runsUnseenChanged, tool, [&program, watched](bool unseen) {
        MainWindowCloser* closer = program.appDelegate().closer();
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
    QObject::connect(&program.liveSession(), &LiveSession::ended, tool, [&program, watched](quint64 id, bool) {
        MainWindowCloser* closer = program.appDelegate().closer();
        // Both the speech recognition and the headphones tool listen to the one live session; the
        // id check lets only the tool whose session ended clear the notice.
        if (closer && watched && watched->runsUnseen() && id == watched->sessionId())
            closer->clearUnseenSession();
    });
    QObject::connect(tool, &QObject::destroyed, [&program] {
        if (MainWindowCloser* closer = program.appDelegate().closer())
            closer->clearUnseenSession();
    });
}

}
