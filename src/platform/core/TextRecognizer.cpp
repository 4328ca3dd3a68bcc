/*
 * Answers each recognition with one stored result and records what was asked, all under one mutex,
 * so a test can script and query it while other threads recognise.
 */
#include "platform/core/TextRecognizer.h"

#include <QMutex>
#include <QMutexLocker>

struct ScriptedTextRecognizer::State {
    QMutex mutex;
    TextRecognitionResult result;
    int calls = 0;
    TextRecognitionRequest lastRequest;
    QSize lastImageSize;
};

ScriptedTextRecognizer::ScriptedTextRecognizer(TextRecognitionResult result)
    : d(std::make_shared<State>())
{
    d->result = std::move(result);
}

TextRecognitionResult ScriptedTextRecognizer::recognize(const QImage& image, const TextRecognitionRequest& request)
{
    QMutexLocker lock(&d->mutex);
    ++d->calls;
    // The copy shares the caller's cancel object and keeps it alive until the next call replaces
    // it.
    d->lastRequest = request;
    d->lastImageSize = image.size();
    // Checked after the recording, so a null image still counts as a call.
    if (image.isNull())
        return TextRecognitionResult { TextRecognitionResult::NoBitmap, {}, {} };
    return d->result;
}

void ScriptedTextRecognizer::setResult(const TextRecognitionResult& result)
{
    QMutexLocker lock(&d->mutex);
    d->result = result;
}

int ScriptedTextRecognizer::calls() const
{
    QMutexLocker lock(&d->mutex);
    return d->calls;
}

TextRecognitionRequest ScriptedTextRecognizer::lastRequest() const
{
    QMutexLocker lock(&d->mutex);
    // The copy is made before the lock is released.
    return d->lastRequest;
}

QSize ScriptedTextRecognizer::lastImageSize() const
{
    QMutexLocker lock(&d->mutex);
    return d->lastImageSize;
}
