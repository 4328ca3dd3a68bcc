/*
 * Takes one document from a chosen file to a download address: size check, read on a pool thread,
 * upload from the main thread, then timed status requests until a final reply comes or the
 * requests are used up. filePath, the job id, ties the stages together: the upload reply sets it,
 * poll ticks read it, endPoll clears it, and a reply ends the poll only if its job still matches.
 * The stored record outlives the object, so refresh and copyLink work from it. uploadDocument
 * needs a language pair to be set first.
 */
#include "document/DocumentTranslationFlow.h"

#include "document/DocumentPollClock.h"
#include "network/FNetworkTool.h"
#include "network/api/DocumentApi.h"
#include "network/api/LanguageListRequest.h"
#include "platform/core/Defaults.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Queue.h"
#include "records/UserKeys.h"

#include <QClipboard>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonObject>
#include <QMimeDatabase>
#include <QPointer>
#include <QUrl>
#include <chrono>

DocumentTranslationFlow::DocumentTranslationFlow(
    Defaults& defaults, FNetworkTool& network, Settings settings, QObject* parent, DocumentPollClock::Factory clocks)
    : QObject(parent)
    , m_defaults(defaults)
    , m_network(network)
    , m_settings(std::move(settings))
    , m_clocks(std::move(clocks))
{
}

DocumentTranslationFlow::~DocumentTranslationFlow() = default;

// ---- languages -----------------------------------------------------------

void DocumentTranslationFlow::loadLanguages(int kind)
{
    // The reply may come after this object is gone; the guarded pointer is null by then and the
    // reply is dropped.
    QPointer<DocumentTranslationFlow> self(this);
    LanguageListRequest::fetch(
        m_network, 5, kind, [self, kind](FResponseStatus status, const Json& json, const QString&) {
            if (self)
                self->languagesReceived(status, json, kind);
        });
}

void DocumentTranslationFlow::languagesReceived(FResponseStatus status, const Json& json, int kind)
{
    // A failed request leaves the earlier list in place and calls no hook, so the pop-up keeps
    // what it shows.
    if (status != FResponseStatus::success)
        return;
    const QList<LanguageListModel> list = LanguageListRequest::languages(json);
    if (kind == Source)
        leftLanguages = list;
    else if (kind == Target)
        rightLanguages = list;
    else
        return;
    if (languagesChanged)
        languagesChanged(kind);
}

const QList<LanguageListModel>& DocumentTranslationFlow::languages(int kind) const
{
    return kind == Source ? leftLanguages : rightLanguages;
}

void DocumentTranslationFlow::filled(int kind, int selectedIndex)
{
    const QList<LanguageListModel>& list = languages(kind);
    if (selectedIndex < 0 || selectedIndex >= list.size())
        return;
    // Unlike choose, this stores nothing in the defaults. With a single source entry, index 0
    // passes the range check but leftModel keeps its earlier value; a single target entry is
    // taken.
    if (kind == Source && list.size() >= 2)
        leftModel = list.at(selectedIndex);
    else if (kind == Target && !list.isEmpty())
        rightModel = list.at(selectedIndex);
}

void DocumentTranslationFlow::choose(int kind, int index)
{
    const QList<LanguageListModel>& list = languages(kind);
    if (index < 0 || index >= list.size())
        return;
    if (kind == Source) {
        leftModel = list.at(index);
        LanguageListModel::store(m_defaults, m_settings.leftKey, leftModel);
    } else {
        rightModel = list.at(index);
        LanguageListModel::store(m_defaults, m_settings.rightKey, rightModel);
    }
}

// ---- upload --------------------------------------------------------------

QString DocumentTranslationFlow::mimeTypeForExtension(const QString& extension)
{
    if (extension.isEmpty())
        return QStringLiteral("application/octet-stream");
    // The file name is made up: MatchExtension looks at the name alone, so no file is opened. An
    // extension the database does not know gets the generic type.
    const QMimeType type
        = QMimeDatabase().mimeTypeForFile(QStringLiteral("file.") + extension, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return QStringLiteral("application/octet-stream");
    return type.name();
}

QString DocumentTranslationFlow::sizeProblem(const QString& extension, qint64 bytes)
{
    constexpr qint64 mb = 1024 * 1024;
    struct Limit {
        QStringList extensions; // empty: every file
        qint64 bytes;
        const char* words;
    };
    // The order matters: the first limit exceeded supplies the words, so the row for all files
    // comes last. A txt of 1048576 bytes passes and one of 1048577 is refused; a pdf of exactly 10
    // MB passes its own row and then the 40 MB one.
    static const QList<Limit> limits {
        { { QStringLiteral("txt") }, 1 * mb, "txt最大为1M" },
        { { QStringLiteral("html"), QStringLiteral("htm") }, 5 * mb, "html最大为5M" },
        { { QStringLiteral("doc"), QStringLiteral("docx"), QStringLiteral("ppt"), QStringLiteral("pptx"),
              QStringLiteral("xls"), QStringLiteral("xlsx"), QStringLiteral("pdf"), QStringLiteral("xliff"),
              QStringLiteral("xlf") },
            10 * mb, "word、ppt、excel、pdf、xliff单个文件最大为10M" },
        { {}, 40 * mb, "文件大小限制40M以内" },
    };
    const QString lower = extension.toLower();
    for (const Limit& limit : limits) {
        if (!limit.extensions.isEmpty() && !limit.extensions.contains(lower))
            continue;
        if (bytes > limit.bytes)
            return QStringLiteral("文件过大，") + QString::fromUtf8(limit.words);
    }
    return QString();
}

QString DocumentTranslationFlow::pollEndText(bool answered)
{
    return answered ? QStringLiteral("文件仍在翻译中，请稍后点击刷新查看")
                    : QStringLiteral("未能获取翻译状态，请稍后点击刷新重试");
}

void DocumentTranslationFlow::uploadDocument(const QString& path)
{
    if (!hasLanguagePair()) {
        tell(QStringLiteral("请选择语言"), kErrorMs);
        return;
    }
    // A path that does not exist has size 0 and passes the limits; opening it on the pool thread
    // then fails and ends the upload.
    const QFileInfo info(path);
    // The panel's limits are checked before anything is read or sent.
    const QString tooLarge = sizeProblem(info.suffix(), info.size());
    if (!tooLarge.isEmpty()) {
        tell(tooLarge, kErrorMs);
        return;
    }
    fileName = info.fileName();
    const QString mimeType = mimeTypeForExtension(info.suffix());
    const QString name = fileName;
    // Each way out after this has to clear it again: the read error, the missing pair in
    // sendUpload, and uploadFinished.
    setUploading(true);
    // The file is read on a pool thread so that a large or slow file never
    // holds up the window.
    QPointer<DocumentTranslationFlow> self(this);
    Queue::global([self, path, name, mimeType] {
        QFile file(path);
        std::optional<QByteArray> data;
        if (file.open(QIODevice::ReadOnly))
            data = file.readAll();
        // readAll can return part of a file when reading breaks off, so the error state decides.
        // An empty optional means unreadable; an empty file gives zero bytes and is still sent.
        if (data && file.error() != QFileDevice::NoError)
            data.reset();
        Queue::main(
            [self, data, name, mimeType] {
                if (!self)
                    return;
                if (!data) {
                    Log::line(QStringLiteral("document: cannot read ") + name);
                    self->setUploading(false);
                    self->tell(QStringLiteral("文件读取失败"), kErrorMs);
                    return;
                }
                self->sendUpload(*data, name, mimeType);
            },
            self.data());
    });
}

void DocumentTranslationFlow::sendUpload(const QByteArray& data, const QString& name, const QString& mimeType)
{
    // Checked again because the event loop ran during the read and the pair may have changed; both
    // optionals are dereferenced below.
    if (!hasLanguagePair()) {
        setUploading(false);
        tell(QStringLiteral("请选择语言"), kErrorMs);
        return;
    }
    QPointer<DocumentTranslationFlow> self(this);
    // The panel tells every failed upload itself (uploadFinished): the
    // client shows no notice of its own beside it.
    const FNetworkTool::AskedBy asking(this, FNetworkTool::NetworkNotice::everyByAsker);
    DocumentApi::upload(m_network, leftModel->originalKey, rightModel->originalKey, data, name, mimeType,
        [self](FResponseStatus status, const Json& json, const QString& message) {
            if (self)
                self->uploadFinished(status, json, message);
        });
}

void DocumentTranslationFlow::uploadFinished(FResponseStatus status, const Json& json, const QString& message)
{
    setUploading(false);
    // A successful reply without a job id counts as failed, since there would be nothing to poll.
    const QString jobId = FNetworkTool::uploadedAddress(json);
    if (status != FResponseStatus::success || jobId.isEmpty()) {
        // A transport failure's own text (English, with the address in it)
        // is for the log; the user reads the product's message.
        QString text = status == FResponseStatus::failure ? QStringLiteral("上传失败，请稍后重试") : message;
        if (text.isEmpty())
            text = json[QStringLiteral("data")].string();
        if (text.isEmpty())
            text = QStringLiteral("上传失败");
        tell(text, kErrorMs);
        return;
    }
    // Set before saveDocumentRecord, which stores it as orginPath; later replies recognise their
    // record by that value.
    filePath = jobId;
    // A new document starts without the address of an earlier one.
    translatePath.clear();
    saveDocumentRecord();
    // A running poll is kept: its next tick asks for the new job, because requestStatus reads
    // filePath afresh.
    if (!m_clock)
        startPoll();
}

void DocumentTranslationFlow::saveDocumentRecord()
{
    const QDateTime now = QDateTime::currentDateTime();
    DocumentTranslationModel record;
    // Seconds since the epoch with a fraction: 1500000 microseconds become 1.5.
    record.timeStr = double(std::chrono::duration_cast<std::chrono::microseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                                .count())
        / 1e6;
    record.title = fileName;
    record.time = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    record.fileName = fileName;
    record.index = 0;
    record.form = leftModel ? leftModel->name : QString();
    record.to = rightModel ? rightModel->name : QString();
    record.status = QStringLiteral("0");
    record.orginPath = filePath;
    record.translatePath = translatePath;
    PersistKeys::documentHistoryKey(m_defaults).write(record);
    if (recordChanged)
        recordChanged();
}

// ---- status --------------------------------------------------------------

void DocumentTranslationFlow::startPoll()
{
    startPollClock();
    pollTick();
}

void DocumentTranslationFlow::startPollClock()
{
    // Cleared for each poll, so that an answer to an earlier one cannot decide the closing notice.
    m_pollAnswered = false;
    m_clock = DocumentPollClock::make(m_clocks);
    QPointer<DocumentTranslationFlow> self(this);
    m_clock->start(kPollIntervalMs, [self] {
        if (self)
            self->pollTick();
    });
}

void DocumentTranslationFlow::endPoll()
{
    // Without the reset the next poll would start with its requests used up. With filePath empty,
    // a reply still on its way no longer matches the current job and cannot end a later poll for
    // another one.
    realaodCount = 0;
    filePath.clear();
    if (m_clock) {
        m_clock->stop();
        // The clock may be the caller (a tick ends the poll): it goes once
        // the tick has returned.
        std::shared_ptr<DocumentPollClock> ended(std::move(m_clock));
        // m_clock is already null here, so isPolling is false while the clock object still lives.
        // A shared_ptr is captured because a lambda holding a unique_ptr could not be copied.
        Queue::main([ended] {});
    }
}

void DocumentTranslationFlow::pollTick()
{
    // Tested before counting, so the last request gets a full interval to be answered. After an
    // upload, the ticks at 0, 10 and 20 s raise the count to 1, 2 and 3; the one at 30 s finds 3
    // and ends the poll.
    if (realaodCount >= kPollRequests) {
        // No final status came: the card keeps "文件翻译中", and the user
        // learns whether the job is still running or could not be asked.
        const bool answered = m_pollAnswered;
        endPoll();
        tell(pollEndText(answered), kPollEndMs);
        return;
    }
    ++realaodCount;
    if (!filePath.isEmpty())
        requestStatus();
}

void DocumentTranslationFlow::requestStatus()
{
    // Job and record key are fixed when asking, so the reply can be compared with what is current
    // when it arrives. The caller must have set filePath.
    const QString jobId = filePath;
    const QString recordKey = PersistKeys::documentHistoryKey(m_defaults).key;
    QPointer<DocumentTranslationFlow> self(this);
    DocumentApi::status(
        m_network, jobId, [self, jobId, recordKey](FResponseStatus status, const Json& json, const QString&) {
            if (self)
                self->statusReceived(status, json, jobId, recordKey);
        });
}

void DocumentTranslationFlow::statusReceived(
    FResponseStatus replyStatus, const Json& json, const QString& jobId, const QString& recordKey)
{
    // A failed request does not end the poll; the next tick asks again while requests remain.
    if (replyStatus != FResponseStatus::success)
        return;
    if (jobId == filePath)
        m_pollAnswered = true;
    const Json result = json[QStringLiteral("result")];
    status = result[QStringLiteral("status")].string();
    translatePath = result[QStringLiteral("url")].string();
    if (updateStoredRecord(jobId, recordKey) && recordChanged)
        recordChanged();
    // An address counts as final whatever the status says. Status 0 without an address leaves the
    // clock running.
    const bool final = status == QLatin1String("1") || status == QLatin1String("-1") || !translatePath.isEmpty();
    if (final && filePath == jobId)
        endPoll();
}

bool DocumentTranslationFlow::updateStoredRecord(const QString& jobId, const QString& recordKey)
{
    const RecordKey<DocumentTranslationModel> key = PersistKeys::documentHistoryKey(m_defaults);
    // The key is built anew and must equal the one from the time of asking; orginPath then guards
    // against a newer document under the same key. If job A was asked for and B has been uploaded
    // since, the record holds B and nothing is written.
    if (key.key != recordKey)
        return false;
    std::optional<DocumentTranslationModel> record = key.read();
    if (!record || record->orginPath != jobId)
        return false;
    record->status = status;
    record->translatePath = translatePath;
    key.write(record);
    return true;
}

void DocumentTranslationFlow::refresh()
{
    const std::optional<DocumentTranslationModel> record = storedRecord();
    if (!record)
        return;
    filePath = record->orginPath;
    if (!m_clock) {
        // A new poll whose first request is this one.
        startPollClock();
        // The request below is the first of three, so the ticks at 10 and 20 s send the others and
        // the one at 30 s ends the poll. When a poll is already running, the extra request is not
        // counted.
        realaodCount = 1;
    }
    requestStatus();
}

void DocumentTranslationFlow::copyLink()
{
    const std::optional<DocumentTranslationModel> record = storedRecord();
    const QString address = record ? record->translatePath : QString();
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(address, QClipboard::Clipboard);
    tell(QStringLiteral("复制成功"), kCopiedMs);
}

std::optional<DocumentTranslationModel> DocumentTranslationFlow::storedRecord() const
{
    return PersistKeys::documentHistoryKey(m_defaults).read();
}

// ---- hooks ---------------------------------------------------------------

void DocumentTranslationFlow::setUploading(bool on)
{
    // The flag changes before the hook runs, so isUploading agrees with what the hook is told.
    m_uploading = on;
    if (uploadingChanged)
        uploadingChanged(on);
}

void DocumentTranslationFlow::tell(const QString& text, int ms)
{
    if (notice)
        notice(text, ms);
}
