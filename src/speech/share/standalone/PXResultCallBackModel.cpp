/*
 * Reads a service message into its record through the declared field lists.
 */
#include "speech/share/standalone/PXResultCallBackModel.h"

#include "records/RecordCoder.h"

PXResultCallBackModel PXResultCallBackModel::fromJson(const QJsonObject& o)
{
    return RecordCoder::decodeLenient<PXResultCallBackModel>(o);
}
