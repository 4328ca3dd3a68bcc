#pragma once

#include "records/LanguageListModel.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class Json;
class LiveTextTranslator;
class SubtitleRows;

// The translation of one session's recognised texts into its rows, for the
// engines that deliver text without a translation. The engine's texts come
// in spoken order: a sentence's interim texts, then its final text, then
// the next sentence's. Each sentence is one row from its first text on, so
// the rows are in spoken order, and each text and each translation goes to
// its own sentence's row whatever order the answers come in:
// - the row shows the sentence's newest text at once, and the translation
//   of the newest of its texts answered so far; an answer for a text older
//   than one already shown changes nothing, and once the final text's
//   translation is in (or has failed) no interim answer changes the row;
// - a final text is sent at once; an interim text is sent when no other
//   interim text of its sentence is on its way and fewer than kInterimRoom
//   texts of the session are (so interims never hold a final up in the
//   transport's queue); an interim text that a newer one replaced before
//   it could go is not sent;
// - a final text whose translation fails (no answer, or an answer without
//   a translation: none, an empty one) leaves the row with its recognised
//   text and no translation, marked untranslated, and failed() says so;
//   an interim answer without a translation changes nothing.
// The live share hears what the translations bring, in spoken order: each
// interim translation that lands on its sentence's row (the text it
// translates with that translation) once every earlier sentence is
// finished, and each finished sentence once, its final text with its
// translation (none when that failed), as a sentence. A recognised text
// alone is not shared; of the interim translations that land while an
// earlier sentence is unfinished, the newest is heard.
//
// GUI thread only. An answer that comes after finishAll(), or after this
// object is gone, changes nothing.
class SentenceTranslations : public QObject {
    Q_OBJECT
public:
    static constexpr int kInterimRoom = 4;

    SentenceTranslations(std::shared_ptr<LiveTextTranslator> translator, SubtitleRows* rows, LanguageListModel source,
        LanguageListModel target, QObject* parent = nullptr);
    ~SentenceTranslations() override;

    // One recognised text of the engine; an empty one is ignored.
    void add(const QString& text, bool isFinal);
    // Whether a final text still waits for its translation.
    bool waiting() const { return m_finalsWaiting > 0; }
    // Whether the sentence of the row with this index holds its final text
    // and that text's translation is still on its way.
    bool awaitsTranslation(qint64 sentenceIndex) const;
    // The session ends: every sentence is finished as it stands. One whose
    // newest text has no translation yet (a final still on its way, an
    // interim text the engine never finished) is marked untranslated; no
    // answer changes a row afterwards.
    void finishAll();

    // How many texts were sent.
    int posts() const { return m_posts; }

signals:
    // A sentence's translation failed: the service's message when it gave
    // one, else empty.
    void failed(const QString& reason);
    // No final text waits for its translation any more.
    void settled();

private:
    struct Sentence;
    using SentenceRef = std::shared_ptr<Sentence>;

    void send(const SentenceRef& sentence);
    void sendInterim();
    void answer(const SentenceRef& sentence, int text, const QString& sentText, bool isFinal, const Json& reply);
    void finish(Sentence& sentence);
    // Puts the sentence's row into the rows.
    void show(const Sentence& sentence);
    // Tells the share what it has not heard yet, in spoken order.
    void share();

    std::shared_ptr<LiveTextTranslator> m_translator;
    QPointer<SubtitleRows> m_rows;
    const LanguageListModel m_source;
    const LanguageListModel m_target;
    // The sentence still being spoken (its final text has not come).
    SentenceRef m_open;
    // The sentences whose finished row the share has not heard yet, in
    // spoken order (the open one among them).
    QList<SentenceRef> m_unshared;
    int m_onItsWay = 0;
    int m_finalsWaiting = 0;
    int m_posts = 0;
    bool m_ended = false;
};
