/*
 * Sends one picture to the translation service and turns the reply into a history record.
 * translate starts the upload and hands status and JSON back to its caller, who passes them to
 * handle with the picture that was sent and the two language names. The two calls share no state,
 * so the caller has to keep that picture until the reply comes. handle fills the record but stores
 * nothing.
 */
#include "picture/PictureTranslator.h"

#include "network/FNetworkTool.h"
#include "network/api/PictureApi.h"
#include "picture/PictureUploadLimits.h"
#include "picture/ScreenTranslationModel.h"
#include "platform/core/Json.h"
#include "records/PictureImageCodec.h"

#include <QDateTime>
#include <QJsonObject>
#include <QPointer>
#include <QUrl>
#include <chrono>

namespace PictureTranslator {

QString path(const LanguageListModel& from, const LanguageListModel& to)
{
    return PictureApi::translatePath(from.originalKey, to.translationKey);
}

void translate(FNetworkTool& network, const QImage& picture, const LanguageListModel& from, const LanguageListModel& to,
    QObject* context, std::function<void(FResponseStatus, const Json&)> completion)
{
    // The QPointer turns null once the context is destroyed, so a late reply is dropped; a null
    // context gets no reply at all.
    QPointer<QObject> guard(context);
    PictureApi::translate(network, picture, from.originalKey, to.translationKey, PictureUploadLimits::kMaxBytes,
        [guard, completion](FResponseStatus status, const Json& json, const QString&) {
            if (guard && completion)
                completion(status, json);
        });
}

Result handle(
    FResponseStatus status, const Json& reply, const QImage& sent, const QString& fromName, const QString& toName)
{
    Result out;
    if (status != FResponseStatus::success)
        return out;
    const Json result = reply[QStringLiteral("result")];
    if (result[QStringLiteral("error_code")].toInt() != 0) {
        out.outcome = Outcome::refused;
        out.errorMessage = result[QStringLiteral("error_msg")].string();
        return out;
    }
    const ScreenTranslationModel model(result[QStringLiteral("data")]);
    // The picture is decoded before the record is touched, so a badPicture result carries an empty
    // record.
    const std::optional<QImage> translated = PictureImageCodec::decodeStrict(model.pasteImg);
    if (sent.isNull() || !translated) {
        out.outcome = Outcome::badPicture;
        return out;
    }
    out.sent = sent;
    out.translated = *translated;
    PictureHistoryModel& record = out.record;
    record.time = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Whole microseconds divided by 1e6 keep the fraction of a second: 1700000000250000 becomes
    // 1700000000.25.
    record.timeStr = double(std::chrono::duration_cast<std::chrono::microseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                                .count())
        / 1e6;
    record.title = PictureHistoryModel::titleForTime(record.timeStr);
    record.sourceText = model.sumSrc;
    record.resultText = model.sumDst;
    record.form = fromName;
    record.to = toName;
    out.outcome = Outcome::record;
    return out;
}
}
