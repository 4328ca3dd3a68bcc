#pragma once

#include "records/LanguageListModel.h"
#include "records/SecretListModel.h"

#include <QImage>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QThread>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <optional>

class Endpoints;
class FNetworkTool;
class Json;
class TextRecognizer;

// The screen text engine: recognises the text lines of an image on the
// device, sends every line on its own to the operator's text-translation
// endpoint, and hands back one image with each translation laid over its
// line as red text on a white label.
//
// Each call of recognizeText is one run with its own image, labels, count
// and callbacks, so replies of one run never reach another. The image
// callback runs on the GUI thread, once, when every sent line has been
// answered; the message callback runs on the thread that called
// recognizeText. A run that sends nothing always says why through the
// message callback (an unreadable picture, the recogniser's failure, or
// "未识别到文字" when it found no text), so a caller waiting on a run is never
// left without an answer.
//
// A run started in the background is also bounded in time: a recognition
// that has not finished after recognitionTimeoutMs ends the run with
// recognitionTimeoutMessage(), and replies that have not all come after
// replyTimeoutMs end it with what came (the picture) or with
// replyTimeoutMessage(). A run whose every line failed to reach the
// translation endpoint ends with networkFailureMessage(). Whatever arrives
// after the run ended is dropped.
class Defaults;

class ScreenTool : public QObject {
    Q_OBJECT
public:
    // Lines go out through `network` to the text-translation hosts of
    // `endpoints` with the node secrets stored in `defaults`, all read at
    // each request.
    ScreenTool(FNetworkTool& network, const Endpoints& endpoints, Defaults& defaults);
    using ImageBlock = std::function<void(const QImage&)>;
    using MessageBlock = std::function<void(const QString&)>;

    static ScreenTool& shared();

    // The language pair (source: recognition and URL source code; target:
    // URL target code). Read at the start of each run.
    LanguageListModel leftModel() const;
    LanguageListModel rightModel() const;
    void setLeftModel(const LanguageListModel& model);
    void setRightModel(const LanguageListModel& model);

    // Callbacks used by recognizeText(image); a later caller overwrites them.
    ImageBlock reslutBlock;
    MessageBlock reslutBlock1;

    // Starts a run with the callbacks above.
    void recognizeText(const QImage& image);
    // Starts a run with its own callbacks. Recognition runs synchronously on
    // the calling thread (never call it on the GUI thread); the call returns
    // once every line request has been queued. Returns the number of lines
    // sent.
    int recognizeText(const QImage& image, ImageBlock onImage, MessageBlock onMessage);
    // The same run, started on the tool's own recognition thread (the
    // message callback then runs there).
    void recognizeTextInBackground(const QImage& image, ImageBlock onImage, MessageBlock onMessage);

    // The recogniser the tool reads with: the one handed in, else a
    // tesseract recogniser made on first use and kept.
    void setRecognizer(std::shared_ptr<TextRecognizer> recognizer);
    std::shared_ptr<TextRecognizer> recognizer();

    // Loads the recogniser's engine for the current source language on a
    // thread of idle priority, and reads one short line of warmUpPicture()
    // with it, so that the first snip waits neither for the load nor for
    // the engine's costlier first page; the caller goes on at once. Does
    // nothing while one is loading; a background run started meanwhile
    // raises the loading thread to normal priority, so that a snip never
    // waits behind a thread the busy machine does not run. The end of the
    // application waits for a load that is still running.
    void warmUpInBackground();
    // Whether a warm-up is loading now.
    bool isWarmingUp() const;
    // The picture the warm-up reads: a line of dark text on white.
    static QImage warmUpPicture();
    // The time-outs of background runs (the defaults unless a test set others).
    static constexpr int kRecognitionTimeoutMs = 20000;
    static constexpr int kReplyTimeoutMs = 25000;
    void setTimeouts(int recognitionMs, int replyMs);

    // The messages of a run that failed on its way rather than for its
    // picture: the capture stays usable, so the user can try again.
    static QString networkFailureMessage() { return QStringLiteral("翻译失败，请检查网络"); }
    static QString recognitionTimeoutMessage() { return QStringLiteral("文字识别超时，请重试"); }
    static QString replyTimeoutMessage() { return QStringLiteral("翻译超时，请检查网络"); }
    static bool isRetryable(const QString& message);

    // One translated label: the line's box (normalised, bottom-left origin)
    // and the translation.
    struct Label {
        QRectF box;
        QString text;
    };

    // The endpoint of one line: the default or the alternative host by the
    // first operator node (target 1) of the stored list, then "_", the source
    // code and "_" and the target code.
    static QString translationURL(const Endpoints& endpoints, const QList<SecretListModel>& nodes,
        const LanguageListModel& left, const LanguageListModel& right);
    static QString translationBase(const Endpoints& endpoints, bool alternative);
    static QString sourceCode(const QString& translationKey);
    static QString targetCode(const QString& translationKey);
    // Replaces each match of the pattern by itself trimmed of blanks; a
    // pattern that does not compile gives "" (and a console line).
    static QString removePunctuationSpaces(const QString& pattern, const QString& text);
    static QString linePattern() { return QStringLiteral("[\\p{P}] +"); }
    // A label's rectangle in the image (top-left origin, points).
    static QRectF labelRect(const QRectF& box, const QSizeF& imageSize);
    // The image with the labels drawn over it, in order: each a white box
    // over its line, kCoverMargin points taller above and below, with the
    // translation in red.
    static QImage renderViewImage(const QImage& image, const QList<Label>& labels);
    static constexpr qreal kCoverMargin = 2;

    // The initial pair: English (en-US / en) to Chinese (zh-Hans / zh).
    static LanguageListModel defaultLeftModel();
    static LanguageListModel defaultRightModel();

private:
    void hurryWarmUp();
    struct Run;
    std::shared_ptr<Run> makeRun(const QImage& image, ImageBlock onImage, MessageBlock onMessage) const;
    int recognize(const std::shared_ptr<Run>& run);
    void translateLine(const std::shared_ptr<Run>& run, const QString& text, const QRectF& box);
    static void handleTranslationReply(
        const std::shared_ptr<Run>& run, const Json& reply, bool hasJson, const QRectF& box);
    // Ends a run once its replies are in or their time is up: the picture
    // when a line was translated, else why not.
    static void deliver(const std::shared_ptr<Run>& run);

    // One long-lived thread runs every background recognition: the engine
    // keeps its worker threads per calling thread, and a new caller each
    // time leaves more of them behind, each spinning while it waits.
    FNetworkTool& m_network;
    const Endpoints& m_endpoints;
    Defaults& m_defaults;
    QThreadPool m_recognition;
    QPointer<QThread> m_warmUp;
    // The warm-up's thread while it runs (set and cleared by that thread).
    struct WarmUpThread {
        QMutex mutex;
        std::optional<quint64> handle;
    };
    std::shared_ptr<WarmUpThread> m_warmUpThread = std::make_shared<WarmUpThread>();
    mutable QMutex m_mutex;
    LanguageListModel m_leftModel;
    LanguageListModel m_rightModel;
    std::shared_ptr<TextRecognizer> m_recognizer;
    int m_recognitionTimeoutMs = kRecognitionTimeoutMs;
    int m_replyTimeoutMs = kReplyTimeoutMs;
};
