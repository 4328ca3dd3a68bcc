/*
 * Decodes a translation message and the segment nested in it through their field lists; the
 * segment's fromJson is defined here as well.
 */
#include "speech/share/standalone/PXYDTranslateSuperSocketItem.h"

#include "records/RecordCoder.h"

PXTranslateResultItem PXTranslateResultItem::fromJson(const QJsonObject& o)
{
    return RecordCoder::decodeLenient<PXTranslateResultItem>(o);
}

PXYDTranslateSuperSocketItem PXYDTranslateSuperSocketItem::fromJson(const QJsonObject& o)
{
    return RecordCoder::decodeLenient<PXYDTranslateSuperSocketItem>(o);
}
