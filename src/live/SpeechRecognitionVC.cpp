/*
 * Transcribes speech in one language, joining the window's two pop-ups to the live session it gets
 * from the services. Loading restores the stored sound source and asks for the languages, and the
 * reply fills the language pop-up. A start copies the current choices into a session config. From
 * then on the session's signals bring the text back, and both the text and the end of a session
 * are checked against this window's session id before anything on screen changes.
 */
#include "live/SpeechRecognitionVC.h"

#include "app/PXGlobalOptionManager.h"
#include "kit/LanguagePopUp.h"
#include "kit/LoadingView.h"
#include "kit/ProgressHUD.h"
#include "live/LiveWindowSession.h"
#include "live/OptionPopUpButton.h"
#include "live/rows/TranslateSbCell.h"
#include "network/api/LanguageListRequest.h"
#include "platform/core/Defaults.h"
#include "platform/core/Log.h"
#include "speech/session/LiveSession.h"
#include "speech/session/SubtitleRows.h"

namespace {
// Names under which choices are stored, so changing a string loses what was saved under it. The
// device key holds a pop-up index, the language key a language entry.
const QString kDeviceKey = QStringLiteral("yysbsb_key");
const QString kSizeKey = QStringLiteral("yysbsize_key");
const QString kLanguageKey = QStringLiteral("yysbyyModel");
const QString kDefaultLanguage = QStringLiteral("英语（美国）");
}

SpeechRecognitionVC::SpeechRecognitionVC(LiveServices services, QWidget* parent)
    : LiveToolVC(services,
        { QStringLiteral("语音识别"), QStringLiteral("识别设置"), QStringLiteral("音源设备"), QStringLiteral("语种"),
            120, 200 },
        kSizeKey, parent)
{
    setObjectName(QStringLiteral("SpeechRecognitionVC"));
}

void SpeechRecognitionVC::viewDidLoad()
{
    LiveToolVC::viewDidLoad();
    // The overlay goes up before the request, because handleLanguageList is what takes it down.
    tipView()->showOver(this, QStringLiteral("语言加载中..."));
    requestLanguageList(1);

    deviceBtn()->addItems(deviceArr);
    // The microphone is the choice when nothing usable is stored, so the pop-up and the relay flag
    // are set together before the stored index is read.
    deviceBtn()->setCurrentIndex(1);
    m_services.options.setIsMicRelay(true);
    const QJsonValue device = m_services.defaults.value(kDeviceKey);
    // Only a whole number within the list counts. A stored 0 selects 系统 and turns the relay off; a
    // 2, or a fraction that toInt turns into -1, leaves the microphone chosen.
    if (device.isDouble()) {
        const int index = device.toInt(-1);
        if (index >= 0 && index < deviceArr.size()) {
            deviceBtn()->setCurrentIndex(index);
            m_services.options.setIsMicRelay(index != 0);
        }
    }
    // QComboBox sends activated for a user's choice, not for setCurrentIndex, so the restore above
    // is not written back.
    connect(deviceBtn(), &QComboBox::activated, this, [this] { toSelct(); });
    connect(languageBtn(), &QComboBox::activated, this, [this] { toSelct1(); });

    LiveSession& session = m_services.session;
    connect(&session, &LiveSession::textReceived, this, &SpeechRecognitionVC::receiveText);
    // Only the recognised text is shown; a translation that comes with it is not.
    connect(&session, &LiveSession::resultReceived, this,
        [this](const QString& text, const QString&, bool isFinal) { receiveText(text, isFinal); });
    // The session ended: an interim text that never became a row is stale.
    connect(&session, &LiveSession::ended, this, [this](quint64 id, bool) {
        // The end of a session that is not this window's must leave the line alone, and an id of 0
        // never counts as a match.
        if (id && id == sessionId())
            centerLab()->clear();
    });
}

void SpeechRecognitionVC::receiveText(const QString& text, bool isFinal)
{
    // Text is taken only for this window's own session. The test for 0 comes first because two
    // zero ids would otherwise compare equal with no session there.
    if (!sessionId() || m_services.session.sessionId() != sessionId())
        return;
    // While the session runs, the red line keeps the last interim text
    // until the next one. Once 结束识别 was pressed, the session only waits
    // for its last sentence: that sentence's final text takes the line's
    // place, and no interim text shows any more.
    if (!isFinal) {
        if (isPlaying)
            showInterim(text);
        return;
    }
    // An empty final text adds no row, yet it still clears the line below once the stop was
    // pressed.
    if (!text.isEmpty())
        appendFinalRow(text);
    if (!isPlaying)
        centerLab()->clear();
}

TranscriptCell* SpeechRecognitionVC::makeCell()
{
    return new TranslateSbCell();
}

void SpeechRecognitionVC::handleLanguageList(FResponseStatus status, const Json& json, int)
{
    // Done ahead of the status check so that a failed request does not leave the overlay standing.
    dismissLoadingLater();
    if (status != FResponseStatus::success)
        return;
    leftLanguages = LanguageListRequest::languages(json);
    const int index
        = LanguagePopUp::fill(m_services.defaults, languageBtn(), leftLanguages, kLanguageKey, kDefaultLanguage);
    // With a single language leftModel stays as it was; beginSession then takes the entry from the
    // pop-up.
    if (index >= 0 && leftLanguages.size() >= 2)
        leftModel = leftLanguages[index];
}

void SpeechRecognitionVC::toSelct()
{
    const int index = deviceBtn()->currentIndex();
    if (index < 0 || index >= deviceArr.size())
        return;
    Log::line(QString::number(index));
    // The index is stored for the next load, while the relay flag is what historyTitle and
    // beginSession read.
    m_services.defaults.setValue(kDeviceKey, index);
    m_services.options.setIsMicRelay(index != 0);
}

void SpeechRecognitionVC::toSelct1()
{
    // This only stores the choice. leftModel is left alone until beginSession reads the pop-up
    // again.
    const int index = languageBtn()->currentIndex();
    if (index >= 0 && index < leftLanguages.size())
        LanguageListModel::store(m_services.defaults, kLanguageKey, leftLanguages[index]);
}

void SpeechRecognitionVC::showInterim(const QString& text)
{
    centerLab()->setText(text);
}

void SpeechRecognitionVC::appendFinalRow(const QString& text)
{
    rows()->appendRow(SubtitleRows::makeRow(text, QString()));
    session()->shareRow(text, QString(), true);
}

QString SpeechRecognitionVC::historyTitle() const
{
    return m_services.options.isMicRelay() ? QStringLiteral("语音识别(麦克风)") : QStringLiteral("语音识别(系统)");
}

// Accepts the same two sources in the same order as beginSession: the pop-up's entry, else a
// leftModel set earlier.
bool SpeechRecognitionVC::languagesReady()
{
    const int index = languageBtn()->currentIndex();
    return (index >= 0 && index < leftLanguages.size()) || leftModel.has_value();
}

bool SpeechRecognitionVC::beginSession()
{
    const int index = languageBtn()->currentIndex();
    if (index >= 0 && index < leftLanguages.size())
        leftModel = leftLanguages[index];
    // The last session's interim text does not stand over the new session's
    // empty table.
    centerLab()->clear();
    LiveSessionConfig config;
    config.engine = LiveEngineKind::cloudRecognition;
    config.source = leftModel.value_or(LanguageListModel());
    // Transcription has no second language, so the target repeats the source.
    config.target = config.source;
    config.micRelay = m_services.options.isMicRelay();
    config.historyTitle = historyTitle();
    config.historyType = 0;
    config.applyRowRules = false;
    return session()->start(config);
}
