/*
 * Stamps new transcript lines with the local time and converts lines to and from JSON through
 * RecordCoder.
 */
#include "records/PXTranslationHistoryDetailsModel.h"

#include "records/RecordCoder.h"

#include <QDateTime>

PXTranslationHistoryDetailsModel PXTranslationHistoryDetailsModel::initWithCurrentTime()
{
    PXTranslationHistoryDetailsModel m;
    // timeStr stays 0 here; the moment is kept as text alone.
    m.time = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return m;
}

std::optional<PXTranslationHistoryDetailsModel> PXTranslationHistoryDetailsModel::fromJson(const QJsonValue& value)
{
    return RecordCoder::decode<PXTranslationHistoryDetailsModel>(value);
}

QJsonValue PXTranslationHistoryDetailsModel::toJson() const
{
    return RecordCoder::encode(*this);
}
