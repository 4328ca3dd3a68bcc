/*
 * Reads a picture with Tesseract, using the program's own library wrapper but none of its picture
 * handling beyond grey and scale. of() takes the engine of the language set from a static cache,
 * hands it the pixels, then walks the result word by word and gathers the words into lines. The
 * cached engines are shared by all callers in the process without a lock, so calls must come one
 * at a time.
 */
#include "support/PlainEngineReading.h"

#include "platform/core/TesseractLibrary.h"
#include "platform/core/TesseractRecognizer.h"

#include <QHash>
#include <algorithm>
#include <memory>

namespace {

// An engine that fails to load keeps a null api, which of() answers with no lines. It stays in the
// cache, so a failed load is not tried again.
struct Engine {
    const TesseractLibrary* tess = nullptr;
    TessBaseAPI* api = nullptr;

    explicit Engine(const QString& set)
    {
        QString error;
        tess = TesseractLibrary::load(&error);
        if (!tess)
            return;
        tess->runOnCallingThread();
        api = tess->create();
        // init returns 0 on success. After a failure api is set to null, or the destructor would
        // destroy it a second time.
        if (api
            && tess->init(
                   api, "/usr/share/tesseract-ocr/5/tessdata", set.toLatin1().constData(), tesseract::OEM_LSTM_ONLY)
                != 0) {
            tess->destroy(api);
            api = nullptr;
        }
        if (!api)
            return;
        tess->setPageSegMode(api, tesseract::PSM_AUTO);
        tess->setVariable(api, "debug_file", "/dev/null");
    }
    ~Engine()
    {
        if (api)
            tess->destroy(api);
    }
};

// Below this confidence (in percent) the engine has no idea what a word
// is: a guess, not a reading.
constexpr float kNoIdea = 10;

bool hasLetterOrDigit(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

}

namespace PlainEngineReading {

QStringList of(const QImage& picture, int scale, const QString& language)
{
    static QHash<QString, std::shared_ptr<Engine>> engines;
    const QString set = TesseractRecognizer::languageSet(language, true);
    // A set not seen before gets a null pointer here, filled through the reference just below.
    std::shared_ptr<Engine>& loaded = engines[set];
    if (!loaded)
        loaded = std::make_shared<Engine>(set);
    const Engine& engine = *loaded;
    if (!engine.api || picture.isNull())
        return {};
    const TesseractLibrary& tess = *engine.tess;
    tess.runOnCallingThread();
    QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    if (scale > 1)
        grey = grey.scaled(grey.size() * scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // One byte per pixel, with the row length passed apart: QImage pads rows to four bytes, so a
    // picture 101 pixels wide has rows of 104 bytes.
    tess.setImage(engine.api, grey.constBits(), grey.width(), grey.height(), 1, int(grey.bytesPerLine()));
    // A scale of 2 gives 192 dpi; one below 1 leaves the size alone and counts as 1 here too.
    tess.setSourceResolution(engine.api, 96 * std::max(1, scale));
    QStringList lines;
    if (tess.recognize(engine.api, nullptr) < 0) {
        tess.clear(engine.api);
        return lines;
    }
    const std::unique_ptr<TessResultIterator, decltype(tess.deleteIterator)> it(
        tess.iterator(engine.api), tess.deleteIterator);
    if (it) {
        QStringList words;
        // Also runs at the start of the first line, when no words are gathered yet; the empty text
        // has no letter and is left out.
        const auto endLine = [&] {
            const QString line = TesseractRecognizer::joinCjk(words.join(QLatin1Char(' ')).simplified());
            if (hasLetterOrDigit(line))
                lines << line;
            words.clear();
        };
        // The iterator already stands on the first word, so the body runs before next() is asked.
        do {
            if (tess.isAtBeginningOf(tess.pageIterator(it.get()), tesseract::RIL_TEXTLINE))
                endLine();
            // The text belongs to the caller and has to go back through the library's own delete
            // function.
            const std::unique_ptr<char, decltype(tess.deleteText)> raw(
                tess.text(it.get(), tesseract::RIL_WORD), tess.deleteText);
            if (raw && tess.confidence(it.get(), tesseract::RIL_WORD) >= kNoIdea)
                words << QString::fromUtf8(raw.get());
        } while (tess.next(it.get(), tesseract::RIL_WORD));
        // No further line start follows the last line, so it is closed here.
        endLine();
    }
    tess.clear(engine.api);
    return lines;
}

}
