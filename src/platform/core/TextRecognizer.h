#pragma once

#include "platform/core/RecognitionCancel.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <memory>
#include <optional>

// On-device text recognition: the text lines of an image, each with its
// best candidate and its box normalised to 0..1 of the image with the origin
// at the image's bottom-left corner (y upwards).
struct TextObservation {
    // The best candidate; none when the recogniser found a line without one.
    std::optional<QString> text;
    double confidence = 0;
    QRectF boundingBox;
};

struct TextRecognitionRequest {
    // A recognition language code such as "en-US" or "zh-Hans".
    QString language;
    bool accurate = true;
    bool languageCorrection = true;
    bool automaticLanguageDetection = true;
    // Set from any thread to give the recognition up; none: it reads to the end.
    std::shared_ptr<RecognitionCancel> cancel {};
};

struct TextRecognitionResult {
    enum Failure {
        None,
        NoBitmap, // the image holds no pixels
        RequestError, // the recogniser could not run (description says why)
        NoResults, // it ran but produced nothing readable
        Cancelled, // given up through the request's cancel before it finished
    };
    Failure failure = None;
    QString description;
    QList<TextObservation> observations; // in reading order
};

// The recogniser behind screen translation. recognize() runs synchronously on
// the calling thread and may be called from several threads at once.
class TextRecognizer {
public:
    virtual ~TextRecognizer() = default;
    virtual TextRecognitionResult recognize(const QImage& image, const TextRecognitionRequest& request) = 0;
    // Loads what a recognition of the request needs, so that the first run
    // does not wait for it. Runs synchronously on the calling thread; a
    // recogniser with nothing to load does nothing.
    virtual void prepare(const TextRecognitionRequest& request) { (void)request; }
};

// A recogniser that answers with a scripted result and remembers what it was
// asked (the test double).
class ScriptedTextRecognizer : public TextRecognizer {
public:
    explicit ScriptedTextRecognizer(TextRecognitionResult result = {});
    TextRecognitionResult recognize(const QImage& image, const TextRecognitionRequest& request) override;

    void setResult(const TextRecognitionResult& result);
    int calls() const;
    TextRecognitionRequest lastRequest() const;
    QSize lastImageSize() const;

private:
    struct State;
    std::shared_ptr<State> d;
};
