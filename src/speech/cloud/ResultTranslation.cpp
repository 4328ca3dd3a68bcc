/*
 * Picks a result's translation for one target language and tells sentences from empty phrases.
 */
#include "speech/cloud/ResultTranslation.h"

QString ResultTranslation::into(const spx::RecognitionResult& result, const QString& language)
{
    for (const auto& [code, text] : result.translations) {
        // The first entry with a matching code decides, even when its text is blank.
        if (code.compare(language, Qt::CaseInsensitive) == 0)
            return text.trimmed().isEmpty() ? QString() : text;
    }
    return QString();
}

bool ResultTranslation::isSentence(const spx::RecognitionResult& result, const QString& translation)
{
    return !result.text.trimmed().isEmpty() || !translation.isEmpty();
}
