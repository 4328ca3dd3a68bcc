/*
 * Answers text-translation requests by marking the text with its target language instead of
 * translating it. The language pair comes from the path, the text from the JSON body, and both
 * registered prefixes lead to one handler. The same input gives the same reply.
 */
#include "TranslationRoutes.h"

#include "Router.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// "/translation_en_zh" -> ("en", "zh"); false for anything else.
bool languagePair(const QString& path, QString* from, QString* to)
{
    // Only the last path segment counts, so "/alt/translation_en_zh" reads like
    // "/translation_en_zh"; "translation_en_zh_x" splits into four parts and is rejected.
    const QString name = path.section(QLatin1Char('/'), -1);
    const QStringList parts = name.split(QLatin1Char('_'));
    if (parts.size() != 3 || parts[0].compare(QLatin1String("translation"), Qt::CaseInsensitive) != 0
        || parts[1].isEmpty() || parts[2].isEmpty())
        return false;
    *from = parts[1];
    *to = parts[2];
    return true;
}

HttpResponse answer(RequestContext& c)
{
    QString from;
    QString to;
    if (!languagePair(c.request.path, &from, &to))
        return HttpResponse::fail(QStringLiteral("unknown language pair"), 404);
    // A malformed body parses to an empty object, so it gets a normal reply with empty texts.
    const QJsonObject body = QJsonDocument::fromJson(c.request.body).object();
    const QString text = body.value(QStringLiteral("text")).toString();
    HttpResponse response;
    response.body
        = QJsonDocument(QJsonObject { { "text", text }, { "translated_text", TranslationRoutes::translate(text, to) } })
              .toJson(QJsonDocument::Compact);
    return response;
}

}

QString TranslationRoutes::translate(const QString& text, const QString& to)
{
    if (text.trimmed().isEmpty())
        return QString();
    if (to == QLatin1String("zh"))
        return QStringLiteral("译：") + text;
    // "hi" for "fr" becomes "[fr] hi".
    return QStringLiteral("[%1] ").arg(to) + text;
}

void TranslationRoutes::install(Router& router)
{
    router.addPrefix("POST", QStringLiteral("/translation_"), Router::Access::Public, answer);
    router.addPrefix("POST", QStringLiteral("/alt/translation_"), Router::Access::Public, answer);
}
