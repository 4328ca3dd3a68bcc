#pragma once

#include "document/DocumentPollClock.h"
#include "network/FResponseStatus.h"
#include "records/DocumentTranslationModel.h"
#include "records/LanguageListModel.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class Defaults;
class Json;

// The document translation behind the panel and the stand-alone screen: the
// two language lists and the remembered pair, the upload of one document,
// the user's last-document record and the status poll (every 10 s, at most
// three requests a poll). Its owner shows what it reports through the hooks;
// the remembered languages and the record are kept in the settings it hands in.
//
// A status reply is applied only to the job and the user it was asked for:
// a late reply for an earlier document, or one that arrives after another
// user signed in, changes no record and ends no poll.
class DocumentTranslationFlow : public QObject {
    Q_OBJECT
public:
    enum Kind { Source = 1, Target = 2 };

    struct Settings {
        QString leftKey; // defaults key of the remembered source
        QString rightKey; // defaults key of the remembered target
        QString leftDefault; // title selected when no source is remembered
        QString rightDefault; // title selected when no target is remembered
    };

    static constexpr int kPollIntervalMs = 10000;
    static constexpr int kPollRequests = 3;
    static constexpr int kErrorMs = 1500;
    static constexpr int kCopiedMs = 1000;
    static constexpr int kPollEndMs = 3000;

    // The poll's clocks come from clocks (none: Qt timers).
    DocumentTranslationFlow(
        Defaults& defaults, Settings settings, QObject* parent = nullptr, DocumentPollClock::Factory clocks = {});
    ~DocumentTranslationFlow() override;

    // Hooks the owner fills.
    std::function<void(int kind)> languagesChanged; // refill that pop-up
    std::function<void()> recordChanged; // show the stored record again
    std::function<void(bool uploading)> uploadingChanged; // the loading overlay
    std::function<void(const QString& text, int ms)> notice;

    // State, named as the screens name it.
    QString fileName;
    int realaodCount = 0;
    QString status = QStringLiteral("NotStarted");
    QString filePath; // job id being polled
    QString translatePath;
    QList<LanguageListModel> leftLanguages;
    QList<LanguageListModel> rightLanguages;
    std::optional<LanguageListModel> leftModel;
    std::optional<LanguageListModel> rightModel;

    bool isPolling() const { return m_clock != nullptr; }
    bool isUploading() const { return m_uploading; }

    // Language lists.
    void loadLanguages(int kind);
    void languagesReceived(FResponseStatus status, const Json& json, int kind);
    const QList<LanguageListModel>& languages(int kind) const;
    // Where the languages are remembered, and the titles selected when
    // none is.
    const Settings& settings() const { return m_settings; }
    Defaults& defaults() const { return m_defaults; }
    // After the owner filled a pop-up and selected index (-1: nothing): the
    // source side takes its entry when its list holds two or more, the
    // target side when it holds one or more.
    void filled(int kind, int selectedIndex);
    // The user chose an entry: taken and remembered at once.
    void choose(int kind, int index);
    bool hasLanguagePair() const { return leftModel && rightModel; }

    // Upload of the chosen document. Without a language pair nothing is
    // sent and the notice asks for one; an unreadable file ends the upload
    // with a notice.
    void uploadDocument(const QString& path);
    void uploadFinished(FResponseStatus status, const Json& json, const QString& message);
    void saveDocumentRecord();

    // Polling and status.
    void pollTick();
    void requestStatus();
    void statusReceived(FResponseStatus status, const Json& json, const QString& jobId, const QString& recordKey);
    // Writes the last reply's status and address into the stored record when
    // that record is still the job's and the user is still the one asked for.
    bool updateStoredRecord(const QString& jobId, const QString& recordKey);
    // Polls the stored record's job again (three requests, as after an
    // upload); while a poll runs, one more request.
    void refresh();
    // The stored record's download address to the clipboard, and the notice.
    void copyLink();

    std::optional<DocumentTranslationModel> storedRecord() const;
    static QString mimeTypeForExtension(const QString& extension);
    // Why a file of this extension and size may not be sent, in the panel's
    // own words ("txt最大为1M", ...); empty when it is within the limits.
    static QString sizeProblem(const QString& extension, qint64 bytes);
    // What the user is told when a poll ends without a final status: the
    // job still running (a reply said so) or no reply at all.
    static QString pollEndText(bool answered);

private:
    void sendUpload(const QByteArray& data, const QString& name, const QString& mimeType);
    void startPoll();
    void startPollClock();
    void endPoll();
    void setUploading(bool on);
    void tell(const QString& text, int ms);

    Defaults& m_defaults;
    Settings m_settings;
    DocumentPollClock::Factory m_clocks;
    std::unique_ptr<DocumentPollClock> m_clock;
    bool m_uploading = false;
    bool m_pollAnswered = false; // a status reply came during the running poll
};
