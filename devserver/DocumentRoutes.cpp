/*
 * Plays a document translation service out of memory. An upload becomes a job in a table that the
 * three handlers share, the status call counts how often it was asked about a job, and the
 * download route serves the job once that count reaches two. The text is marked afresh on each
 * download, so the table keeps the file as uploaded. Jobs are not removed, so the table grows with
 * every accepted upload.
 */
#include "DocumentRoutes.h"

#include "MultipartForm.h"
#include "Router.h"

#include <QHash>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QUrl>
#include <memory>

namespace {
using Access = Router::Access;

struct DocumentJob {
    QString userId;
    QString fileName;
    QByteArray contentType;
    QByteArray data;
    // Raised by the status route and read by the download route: below 2 the job counts as
    // unfinished.
    int statusCalls = 0;
};

using Jobs = QHash<QString, DocumentJob>;

QString newJobId()
{
    // 12 random bytes give 24 hex digits, so an id has 27 characters with its prefix. The public
    // download finds a job by this id alone, so ids have to stay hard to guess.
    QByteArray raw(12, '\0');
    for (char& c : raw)
        c = char(QRandomGenerator::system()->bounded(256));
    return QStringLiteral("doc") + QString::fromLatin1(raw.toHex());
}

bool isPlainText(const DocumentJob& job)
{
    const QString name = job.fileName.toLower();
    const bool textName = name.endsWith(".txt") || name.endsWith(".html") || name.endsWith(".htm")
        || name.endsWith(".xml") || name.endsWith(".csv") || name.endsWith(".md") || name.endsWith(".xliff");
    // Either the name or the content type is enough to go on to the check of the bytes.
    if (!textName && !job.contentType.startsWith("text/"))
        return false;
    // hasError() tells something only after decode() has run, so the order matters. Bytes that are
    // not UTF-8 would be altered by the round trip in translated(), so such a file counts as not
    // plain text and goes out untouched.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(job.data);
    return !utf8.hasError() && !text.contains(QChar(0));
}

// The stand-in translation: every non-empty line of a text document marked.
QByteArray translated(const DocumentJob& job)
{
    if (!isPlainText(job))
        return job.data;
    // A "\r" before the line break stays at the end of its line and trimmed() ignores it:
    // "a\r\n\r\nb" gets marks before a and b, and the blank line between them keeps its form.
    QStringList lines = QString::fromUtf8(job.data).split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (!line.trimmed().isEmpty())
            line = QStringLiteral("【译】") + line;
    return lines.join(QLatin1Char('\n')).toUtf8();
}
}

void DocumentRoutes::install(Router& router)
{
    // The handlers hold the table by shared pointer, so it outlives this call.
    auto jobs = std::make_shared<Jobs>();

    router.add("POST", "/api/Translation/DocumentUpload", Access::User, [jobs](RequestContext& c) {
        const std::optional<QList<MultipartPart>> parts = MultipartForm::parse(c.request);
        const std::optional<MultipartPart> file = parts ? MultipartForm::part(*parts, "file") : std::nullopt;
        if (!file || !file->fileName)
            return HttpResponse::fail(QStringLiteral("请选择要翻译的文件"));
        if (file->data.isEmpty()) {
            // A refusal with its text in "data" and no message.
            return HttpResponse::bytes(R"({"isSucceed":false,"message":"","result":null,"data":"文件内容为空"})",
                "application/json; charset=utf-8");
        }
        // The languages come from the query, not the form, and are checked for presence only; the
        // job does not store them.
        if (c.request.query.queryItemValue("source").isEmpty() || c.request.query.queryItemValue("to").isEmpty())
            return HttpResponse::fail(QStringLiteral("请选择翻译语言"));
        DocumentJob job;
        job.userId = c.userId;
        job.fileName = *file->fileName;
        job.contentType = file->contentType.isEmpty() ? QByteArray("application/octet-stream") : file->contentType;
        job.data = file->data;
        const QString id = newJobId();
        jobs->insert(id, job);
        return HttpResponse::ok(id);
    });

    router.add("GET", "/api/Translation/DocumentStatus", Access::User, [jobs](RequestContext& c) {
        const QString id = c.request.param("id");
        // Another user's job gets the same answer as an unknown id, so the reply does not reveal
        // that it exists.
        auto it = jobs->find(id);
        if (it == jobs->end() || it->userId != c.userId)
            return HttpResponse::fail(QStringLiteral("翻译任务不存在"));
        ++it->statusCalls;
        if (it->statusCalls == 1)
            return HttpResponse::ok(QJsonObject { { "status", "0" }, { "url", "" } });
        // The encoding keeps a name with spaces, "/" or "?" inside one path segment.
        const QString url = c.baseUrl + QStringLiteral("/files/translated/") + id + QLatin1Char('/')
            + QString::fromLatin1(QUrl::toPercentEncoding(it->fileName));
        return HttpResponse::ok(QJsonObject { { "status", "1" }, { "url", url } });
    });

    router.addPrefix("GET", "/files/translated/", Access::Public, [jobs](RequestContext& c) {
        const QString rest = c.request.path.mid(int(QStringLiteral("/files/translated/").size()));
        // The job is found by the first segment alone; the file name behind it is not compared.
        const QString id = rest.section(QLatin1Char('/'), 0, 0);
        const auto it = jobs->constFind(id);
        if (it == jobs->constEnd() || it->statusCalls < 2)
            return HttpResponse::bytes("Not Found", "text/plain; charset=utf-8", 404);
        QByteArray type = it->contentType;
        // Marked text is encoded as UTF-8, so "text/plain" becomes "text/plain; charset=utf-8".
        if (isPlainText(*it) && !type.contains("charset"))
            type += "; charset=utf-8";
        return HttpResponse::bytes(translated(*it), type);
    });
}
