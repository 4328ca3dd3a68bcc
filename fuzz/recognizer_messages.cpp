// The recognisers' websocket messages: the operator recogniser's text frames
// ({"text", "type"}) and its key reply, and the real-time transcription
// service's JSON events, read both through the model and through the
// socket's own handler (which starts the recorder and reports texts).
#include "FuzzSupport.h"
#include "records/LanguageListModel.h"
#include "speech/operator/OperatorRecognizerEngine.h"
#include "speech/share/standalone/PXAliSocket.h"
#include "speech/share/standalone/PXResultCallBackModel.h"
#include "speech/share/standalone/PXSocketCallBackStyle.h"

#include <QJsonDocument>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApp();
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));

    if (const auto frame = OperatorRecognizerEngine::readFrame(text))
        FUZZ_CHECK(!frame->text.isNull());
    (void)OperatorRecognizerEngine::asrKey(text);

    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (doc.isObject()) {
        const PXResultCallBackModel model = PXResultCallBackModel::fromJson(doc.object());
        if (model.header)
            (void)socketCallBackStyleFromName(model.header->name);
    }

    // The recorder is never started: the socket's own start is replaced below.
    static auto* recorders = new PXRecorderManager();
    PXAliSocket socket(*recorders);
    socket.from = LanguageListModel();
    int reported = 0;
    socket.translateResultSubject = [&reported](const QString&, int kind) {
        FUZZ_CHECK(kind == 0 || kind == 1);
        ++reported;
    };
    socket.startRecorder = [] {};
    socket.handleText(text);
    FUZZ_CHECK(reported <= 1);
    return 0;
}
