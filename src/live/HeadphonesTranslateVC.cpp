/*
 * Runs the headphones translation window: it loads the two language lists, starts a session with
 * the chosen pair and speaks the final translations. Lists arrive in handleLanguageList(), which
 * fills the pop-ups and keeps a model for each side as a fallback. Session results come in through
 * a signal and pass to a one-thread pool, so speaking does not hold up the window. An interruption
 * only sets a flag, which sessionEnded() turns into a notice after silencing the speech.
 */
#include "live/HeadphonesTranslateVC.h"

#include "app/PXGlobalOptionManager.h"
#include "kit/LanguagePair.h"
#include "kit/LoadingView.h"
#include "kit/MCGCDTimer.h"
#include "kit/ProgressHUD.h"
#include "live/LiveWindowSession.h"
#include "live/OptionPopUpButton.h"
#include "live/rows/TranslateEjCell.h"
#include "network/api/LanguageListRequest.h"
#include "speech/cloud/HeadphonesEngine.h"
#include "speech/cloud/WRSDKEJManager.h"
#include "speech/session/LiveSession.h"
#include "speech/session/SubtitleRows.h"

#include <QThreadPool>

namespace {
// The language choices and the size are stored under these names; a changed name no longer finds
// the earlier choice.
const QString kSourceKey = QStringLiteral("ejLeftModel");
const QString kTargetKey = QStringLiteral("ejRightModel");
const QString kSizeKey = QStringLiteral("ej_translate_size_key");
}

LanguagePair HeadphonesTranslateVC::languagePair()
{
    // Built anew for each call with both rules set, so filling a pop-up and storing a choice use
    // the same key and default name.
    LanguagePair pair(m_services.defaults, languageLeftBtn(), languageRightBtn());
    pair.setRules(LanguagePair::source, { kSourceKey, QStringLiteral("英语（美国）") });
    pair.setRules(LanguagePair::target, { kTargetKey, QStringLiteral("简体中文") });
    return pair;
}

HeadphonesTranslateVC::HeadphonesTranslateVC(LiveServices services, WRSDKEJManager& speaker, QWidget* parent)
    // The source pop-up is wider than the speech-recognition window's sound
    // source pop-up, so that names such as "英语（美国）" show whole; the
    // shorter captions leave the row as wide as there.
    : LiveToolVC(services,
        { QStringLiteral("耳机翻译"), QStringLiteral("翻译设置"), QStringLiteral("原语言"), QStringLiteral("译语言"),
            150, 170 },
        kSizeKey, parent)
    , m_speaker(speaker)
    , m_speech(new QThreadPool(this))
{
    setObjectName(QStringLiteral("HeadphonesTranslateVC"));
    // One translation is spoken at a time, in the order they came.
    m_speech->setMaxThreadCount(1);
}

HeadphonesTranslateVC::~HeadphonesTranslateVC()
{
    // Drops the translations still queued, then blocks until the one being spoken returns, so no
    // speaking task runs on while the window is torn down.
    m_speech->clear();
    m_speech->waitForDone();
}

void HeadphonesTranslateVC::viewDidLoad()
{
    LiveToolVC::viewDidLoad();
    tipView()->showOver(this, QStringLiteral("语言加载中..."));
    // 1 asks for the source list and 2 for the target list; the number comes back as isOriginal.
    requestLanguageList(1);
    requestLanguageList(2);
    m_services.options.setIsMicRelay(true);
    // QComboBox emits activated only for a user's choice, so filling the lists from code does not
    // come through here.
    connect(languageLeftBtn(), &QComboBox::activated, this, [this] { toSelct(); });
    connect(languageRightBtn(), &QComboBox::activated, this, [this] { toSelct1(); });

    // Rows follow the interpreting rules (each row change is shared); each
    // final translation is spoken.
    connect(&m_services.session, &LiveSession::resultReceived, this,
        [this](const QString&, const QString& translation, bool isFinal) {
            // Interim results would be spoken again and again as the sentence grows, and the
            // session's signal can also carry results of a session this window did not start.
            if (isFinal && session()->isOwnSession())
                speakTranslation(translation);
        });
}

TranscriptCell* HeadphonesTranslateVC::makeCell()
{
    return new TranslateEjCell();
}

void HeadphonesTranslateVC::handleLanguageList(FResponseStatus status, const Json& json, int isOriginal)
{
    // Comes before the status check so that the loading tip goes away after a failed request too.
    dismissLoadingLater();
    if (status != FResponseStatus::success)
        return;
    const QList<LanguageListModel> list = LanguageListRequest::languages(json);
    if (isOriginal == 1) {
        leftLanguages = list;
        const int index = languagePair().fill(LanguagePair::source, leftLanguages);
        // A negative index leaves the earlier model in place. The source side sets its model only
        // from a list of two or more entries, the target side from one.
        if (index >= 0 && leftLanguages.size() >= 2)
            leftModel = leftLanguages[index];
    } else {
        rightLanguages = list;
        const int index = languagePair().fill(LanguagePair::target, rightLanguages);
        if (index >= 0 && !rightLanguages.isEmpty())
            rightModel = rightLanguages[index];
    }
}

void HeadphonesTranslateVC::toSelct()
{
    languagePair().choose(LanguagePair::source, leftLanguages);
}

void HeadphonesTranslateVC::toSelct1()
{
    languagePair().choose(LanguagePair::target, rightLanguages);
}

void HeadphonesTranslateVC::speakTranslation(const QString& translation)
{
    if (translation.isEmpty())
        return;
    // The task gets its own copy of the speaker and runs it on the pool's thread, so the speaker
    // must be callable there. The order holds only if it returns after the speech is over. Without
    // a speaker the translation is dropped.
    std::function<void(const QString&)> speak = m_services.session.parts().speaker;
    if (speak)
        m_speech->start([speak, translation] { speak(translation); });
}

void HeadphonesTranslateVC::waitForSpeech()
{
    m_speech->waitForDone();
}

bool HeadphonesTranslateVC::languagesReady()
{
    const int source = languageLeftBtn()->currentIndex();
    const int target = languageRightBtn()->currentIndex();
    // Either a valid position in the pop-up or a model kept from before is enough for a side.
    const bool hasSource = (source >= 0 && source < leftLanguages.size()) || leftModel.has_value();
    const bool hasTarget = (target >= 0 && target < rightLanguages.size()) || rightModel.has_value();
    return hasSource && hasTarget;
}

bool HeadphonesTranslateVC::beginSession()
{
    const int source = languageLeftBtn()->currentIndex();
    const int target = languageRightBtn()->currentIndex();
    // The pop-up's position at the start wins: index 4 takes the fifth entry, while -1 keeps the
    // model set earlier.
    if (source >= 0 && source < leftLanguages.size())
        leftModel = leftLanguages[source];
    if (target >= 0 && target < rightLanguages.size())
        rightModel = rightLanguages[target];
    // Reset before the start, so that an interruption during it is still noted and one from an
    // earlier session is not.
    m_refused = false;
    LiveSessionConfig config;
    config.engine = LiveEngineKind::headphones;
    config.source = leftModel.value_or(LanguageListModel());
    config.target = rightModel.value_or(LanguageListModel());
    config.micRelay = m_services.options.isMicRelay();
    config.historyTitle = QStringLiteral("耳机翻译");
    config.historyType = 2;
    config.applyRowRules = true;
    return session()->start(config);
}

void HeadphonesTranslateVC::sessionInterrupted()
{
    m_refused = true;
}

void HeadphonesTranslateVC::sessionEnded()
{
    m_services.timers.cancel(QStringLiteral("GCDTimer_timeCut"));
    m_services.timers.cancel(QStringLiteral("GCDTimer_refreshToken"));
    // Nothing more is spoken for a session that has ended.
    m_speech->clear();
    // Follows the clearing of the queue: stopped first, the current speech could make way for the
    // next queued one.
    m_speaker.stopSpeaking();
    if (m_refused) {
        // Cleared before the notice, so one refusal is reported once.
        m_refused = false;
        session()->showNotice(HeadphonesEngine::refusalText());
    }
}
