#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace spx {

// What a failed construction or call reports.
struct Error {
    QString message;
};

// Why a result came (the values the speech service's clients use).
enum class ResultReason {
    NoMatch = 0,
    Canceled = 1,
    RecognizingSpeech = 2,
    RecognizedSpeech = 3,
    RecognizingIntent = 4,
    RecognizedIntent = 5,
    TranslatingSpeech = 6,
    TranslatedSpeech = 7,
    SynthesizingAudio = 8,
    SynthesizingAudioCompleted = 9,
};

enum class CancellationReason {
    Error = 1,
    EndOfStream = 2,
    CancelledByUser = 3,
};

enum class CancellationErrorCode {
    NoError = 0,
    AuthenticationFailure = 1,
    BadRequestParameters = 2,
    TooManyRequests = 3,
    Forbidden = 4,
    ConnectionFailure = 5,
    ServiceTimeout = 6,
    ServiceError = 7,
    ServiceUnavailable = 8,
    RuntimeError = 9,
};

// Output formats of synthesis by their numbers; 15 is raw 16 kHz, 16-bit,
// mono PCM.
enum class SpeechSynthesisOutputFormat {
    Raw16Khz16BitMonoPcm = 15,
};

// One recognised (or still changing) piece of speech.
struct RecognitionResult {
    ResultReason reason = ResultReason::NoMatch;
    QString resultId;
    QString text;
    qint64 offset = 0; // in 100-nanosecond ticks from the start of the audio
    qint64 duration = 0; // in the same ticks
    // Translations by target language code, in the order the service sent them.
    QList<QPair<QString, QString>> translations;
    // Why a recognised phrase carries no translation (the service's reason).
    QString translationFailure;
};

struct RecognitionEventArgs {
    QString sessionId;
    RecognitionResult result;
};

struct SessionEventArgs {
    QString sessionId;
};

struct CanceledEventArgs {
    QString sessionId;
    CancellationReason reason = CancellationReason::Error;
    CancellationErrorCode errorCode = CancellationErrorCode::NoError;
    QString errorDetails; // null when the service gave none
};

}
