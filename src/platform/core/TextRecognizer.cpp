#include "platform/core/TextRecognizer.h"

#include "platform/core/TesseractRecognizer.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex g_sharedMutex;
std::shared_ptr<TextRecognizer>& sharedSlot()
{
    static std::shared_ptr<TextRecognizer> slot;
    return slot;
}
}

std::shared_ptr<TextRecognizer> TextRecognizer::shared()
{
    QMutexLocker lock(&g_sharedMutex);
    if (!sharedSlot())
        sharedSlot() = std::make_shared<TesseractRecognizer>();
    return sharedSlot();
}

void TextRecognizer::setShared(std::shared_ptr<TextRecognizer> recognizer)
{
    QMutexLocker lock(&g_sharedMutex);
    sharedSlot() = std::move(recognizer);
}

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
    d->lastRequest = request;
    d->lastImageSize = image.size();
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
    return d->lastRequest;
}

QSize ScriptedTextRecognizer::lastImageSize() const
{
    QMutexLocker lock(&d->mutex);
    return d->lastImageSize;
}
