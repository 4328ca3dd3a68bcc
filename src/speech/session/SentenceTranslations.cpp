#include "speech/session/SentenceTranslations.h"

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "speech/operator/OperatorTranslation.h"
#include "speech/session/LiveTextTranslator.h"
#include "speech/session/SubtitleRows.h"

struct SentenceTranslations::Sentence {
    qint64 index = 0; // the row's sentence index
    QString text; // the newest recognised text
    int texts = 0; // how many texts the sentence has had; the newest is texts - 1
    bool final = false; // the newest text is the final one
    QString source; // the row's recognised text
    QString translation; // the row's translation
    int shown = -1; // the text whose translation the row shows
    // The newest interim translation that landed and the text it
    // translates, while the share has not heard it.
    QString heardText;
    QString heardTranslation;
    bool heardWaiting = false;
    int sent = -1; // the newest text sent
    bool interimOnItsWay = false;
    bool finished = false;
    bool untranslated = false;
};

SentenceTranslations::SentenceTranslations(std::shared_ptr<LiveTextTranslator> translator, SubtitleRows* rows,
    LanguageListModel source, LanguageListModel target, QObject* parent)
    : QObject(parent)
    , m_translator(std::move(translator))
    , m_rows(rows)
    , m_source(std::move(source))
    , m_target(std::move(target))
{
}

SentenceTranslations::~SentenceTranslations() = default;

void SentenceTranslations::add(const QString& text, bool isFinal)
{
    if (m_ended || text.isEmpty() || !m_rows)
        return;
    if (!m_open) {
        m_open = std::make_shared<Sentence>();
        m_open->index = m_rows->startIndex++;
        m_unshared.append(m_open);
    }
    const SentenceRef sentence = m_open;
    sentence->text = text;
    sentence->source = text;
    ++sentence->texts;
    if (isFinal) {
        sentence->final = true;
        m_open.reset();
        ++m_finalsWaiting;
    }
    show(*sentence);
    if (isFinal)
        send(sentence);
    else
        sendInterim();
}

bool SentenceTranslations::awaitsTranslation(qint64 sentenceIndex) const
{
    for (const SentenceRef& sentence : m_unshared) {
        if (sentence->index == sentenceIndex)
            return sentence->final && !sentence->finished;
    }
    return false;
}

void SentenceTranslations::send(const SentenceRef& sentence)
{
    const int text = sentence->texts - 1;
    const bool isFinal = sentence->final;
    sentence->sent = text;
    if (!isFinal)
        sentence->interimOnItsWay = true;
    ++m_onItsWay;
    ++m_posts;
    QPointer<SentenceTranslations> self = this;
    // A text is answered once, whatever the translator does.
    auto answered = std::make_shared<bool>(false);
    m_translator->translate(sentence->text, isFinal, m_source, m_target,
        [self, sentence, text, sentText = sentence->text, isFinal, answered](const Json& reply) {
            if (*answered || !self)
                return;
            *answered = true;
            self->answer(sentence, text, sentText, isFinal, reply);
        });
}

void SentenceTranslations::sendInterim()
{
    const SentenceRef sentence = m_open;
    if (m_ended || !sentence || sentence->interimOnItsWay || sentence->sent >= sentence->texts - 1
        || m_onItsWay >= kInterimRoom)
        return;
    send(sentence);
}

void SentenceTranslations::answer(
    const SentenceRef& sentence, int text, const QString& sentText, bool isFinal, const Json& reply)
{
    --m_onItsWay;
    if (!isFinal)
        sentence->interimOnItsWay = false;
    if (m_ended || sentence->finished) {
        sendInterim();
        return;
    }
    // An answer that holds a translation; one without (an empty one
    // included) failed.
    const bool ok = OperatorTranslation::isUsableReply(reply);
    // An interim answer older than the translation shown changes nothing.
    const bool applies = ok && (isFinal || text > sentence->shown);
    // The service's copy of the text it answers, else the text sent.
    const QString answered
        = reply["text"].isString() && !reply["text"].string().isEmpty() ? reply["text"].string() : sentText;
    if (applies) {
        sentence->shown = text;
        sentence->translation = reply["translated_text"].string();
        // The service's copy stands for the text it answers, never for a
        // newer one.
        if (text == sentence->texts - 1)
            sentence->source = answered;
        if (!isFinal) {
            sentence->heardText = answered;
            sentence->heardTranslation = sentence->translation;
            sentence->heardWaiting = true;
        }
    }
    if (isFinal) {
        if (!ok) {
            Log::line(QStringLiteral("translation failed, the sentence keeps its recognised text"));
            sentence->untranslated = true;
            sentence->translation.clear();
        }
        finish(*sentence);
    } else if (applies) {
        show(*sentence);
        share();
    }
    if (isFinal && !ok) {
        const Json message = reply["message"];
        emit failed(message.isString() ? message.string() : QString());
    }
    sendInterim();
    if (isFinal && !waiting())
        emit settled();
}

void SentenceTranslations::finish(Sentence& sentence)
{
    if (sentence.finished)
        return;
    sentence.finished = true;
    if (sentence.final)
        --m_finalsWaiting;
    show(sentence);
    share();
}

void SentenceTranslations::finishAll()
{
    if (m_ended)
        return;
    m_ended = true;
    m_open.reset();
    bool marked = false;
    const QList<SentenceRef> open = m_unshared;
    for (const SentenceRef& sentence : open) {
        if (sentence->finished)
            continue;
        if (sentence->shown != sentence->texts - 1) {
            sentence->untranslated = true;
            sentence->translation.clear();
            marked = true;
        }
        finish(*sentence);
    }
    m_finalsWaiting = 0;
    if (marked)
        emit failed(QString());
}

void SentenceTranslations::show(const Sentence& sentence)
{
    if (!m_rows)
        return;
    PXTranslationHistoryDetailsModel row = SubtitleRows::makeRow(sentence.source, sentence.translation);
    row.index = sentence.index;
    if (sentence.untranslated)
        row.markUntranslated();
    // A row holds its sentence's final text once that is recognised.
    m_rows->upsertRow(row, sentence.final || sentence.finished);
}

void SentenceTranslations::share()
{
    // The share hears the sentences in spoken order: the finished ones at
    // the front, each once with its final text; then the newest
    // translation that landed for the first unfinished one.
    while (m_rows && !m_unshared.isEmpty()) {
        const SentenceRef next = m_unshared.first();
        if (!next->finished) {
            if (next->heardWaiting) {
                next->heardWaiting = false;
                m_rows->announceChange(next->heardText, next->heardTranslation, false);
            }
            return;
        }
        m_unshared.removeFirst();
        m_rows->announceChange(next->source, next->translation, true);
    }
}
