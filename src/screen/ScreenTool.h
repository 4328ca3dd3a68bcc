#pragma once

#include "records/LanguageListModel.h"
#include "records/SecretListModel.h"
#include "screen/LabelLayout.h"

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

class Endpoints;
class FNetworkTool;
class Json;
class RecognitionCancel;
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
// recognizeText. A line whose translation did not come (its call failed
// after its repeats, the reply had no translation, or its time ran out) is
// marked on the image with an outline that leaves its text readable, and
// the run then says, once, how many lines were not translated
// (untranslatedLinesMessage). A run that sends nothing always says why through the
// message callback (an unreadable picture, the recogniser's failure, or
// "未识别到文字" when it found no text), so a caller waiting on a run is never
// left without an answer.
//
// A run started in the background is also bounded in time: a recognition
// that has not finished after recognitionTimeoutMs ends the run with
// recognitionTimeoutMessage(), and replies that have not all come after
// replyTimeoutMs end it with what came (the picture) or with
// replyTimeoutMessage(); the time-out gives the recognition up, so the
// message shows only for a recognition that was stopped. A background run
// is also given up, without a word, by a newer one and by cancelRuns()
// (the snip's Escape). A run whose every line failed to reach the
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
    // Gives up the tool's recognitions and its warm-up, and waits for them
    // a short while only: one still in the engine after that (a load cannot
    // be stopped) is left to end on its own thread, holding what it uses,
    // and the process's end does not wait for it (see ProcessEnd).
    ~ScreenTool() override;
    using ImageBlock = std::function<void(const QImage&)>;
    using MessageBlock = std::function<void(const QString&)>;
    // The labels laid over a run's picture (points, origin top-left), one
    // per line, in line order.
    using LabelsBlock = std::function<void(const QList<LabelLayout::Placed>&)>;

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
    // message callback then runs there). The user waits for this run alone:
    // earlier background runs still recognising are given up, and so is the
    // warm-up's reading. `onLabels`, when given, gets the picture's labels
    // on the GUI thread just before the finished image. `hidden` are the
    // parts of the picture (points, origin top-left) that the caller shows
    // something over: the labels' text keeps clear of them where it can.
    void recognizeTextInBackground(const QImage& image, ImageBlock onImage, MessageBlock onMessage,
        LabelsBlock onLabels = {}, const QList<QRect>& hidden = {});
    // Gives up every background run still recognising (the snip closed):
    // it ends without a message and its recognition stops within a word.
    void cancelRuns();

    // The recogniser the tool reads with: the one handed in, else a
    // tesseract recogniser made on first use and kept.
    void setRecognizer(std::shared_ptr<TextRecognizer> recognizer);
    std::shared_ptr<TextRecognizer> recognizer();

    // Loads the recogniser's engine for the current source language on a
    // thread of its own, and reads one short line of warmUpPicture() with
    // it, so that the first snip waits neither for the load nor for the
    // engine's costlier first page; the caller goes on at once. Does nothing
    // while one is loading. The thread runs at the program's own priority
    // (never the idle policy, which a busy machine does not run at all, nor
    // a lower share: a snip may need what its load holds inside the engine),
    // and a snip never waits behind it: a snip during the load loads an
    // engine of its own, and one during the reading gives the reading up.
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
    // Said after the picture when some of its lines were not translated.
    static QString untranslatedLinesMessage(int lines);
    static bool isRetryable(const QString& message);

    // One line's label: the line's box (normalised, bottom-left origin)
    // and its translation, or, for a line that was not translated, a mark.
    struct Label {
        QRectF box;
        QString text;
        bool untranslated = false;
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
    // A line's rectangle in the image (top-left origin, points).
    static QRectF labelRect(const QRectF& box, const QSizeF& imageSize);
    // Where the labels lie over an image of that size (see LabelLayout):
    // each covers its line, kCoverMargin points taller above and below and
    // out to whole points, and grows past it as far as its whole
    // translation needs, its text clear of `hidden` where it can be; an
    // untranslated line keeps that rectangle.
    static QList<LabelLayout::Placed> placeLabels(
        const QSizeF& imageSize, const QList<Label>& labels, const QList<QRect>& hidden = {});
    // The image with the labels drawn over it where placeLabels has them, in
    // order: each a white box with the translation in red; an untranslated
    // line gets a red dashed outline around its rectangle instead, its text
    // left as it is.
    static QImage renderViewImage(const QImage& image, const QList<Label>& labels);
    static constexpr qreal kCoverMargin = 2;

    // The initial pair: English (en-US / en) to Chinese (zh-Hans / zh).
    static LanguageListModel defaultLeftModel();
    static LanguageListModel defaultRightModel();

private:
    struct Run;
    std::shared_ptr<Run> makeRun(const QImage& image, ImageBlock onImage, MessageBlock onMessage);
    // Runs on any thread and reaches the tool only on the GUI thread, while
    // it lives: a run may outlive its tool.
    static int recognize(const std::shared_ptr<Run>& run);
    void sendLines(const std::shared_ptr<Run>& run, const QList<std::pair<QString, QRectF>>& lines);
    void translateLine(const std::shared_ptr<Run>& run, const QString& text, qsizetype line);
    static void handleTranslationReply(const std::shared_ptr<Run>& run, const Json& reply, qsizetype line);
    // The image with the placed labels drawn over it (see renderViewImage).
    static QImage drawLabels(const QImage& image, const QList<LabelLayout::Placed>& labels);
    // Ends a run once its replies are in or their time is up: the picture
    // when a line was translated, else why not.
    static void deliver(const std::shared_ptr<Run>& run);

    // How long the destruction waits for recognitions it gave up.
    static constexpr int kGiveUpWaitMs = 500;

    FNetworkTool& m_network;
    const Endpoints& m_endpoints;
    Defaults& m_defaults;
    // One long-lived thread runs every background recognition. Not a member
    // by value: a pool still running when the tool goes is left behind.
    QThreadPool* m_recognition;
    QPointer<QThread> m_warmUp;
    std::shared_ptr<RecognitionCancel> m_warmUpCancel;
    mutable QMutex m_mutex;
    // The background runs started so far that may still be recognising.
    QList<std::weak_ptr<Run>> m_background;
    LanguageListModel m_leftModel;
    LanguageListModel m_rightModel;
    std::shared_ptr<TextRecognizer> m_recognizer;
    int m_recognitionTimeoutMs = kRecognitionTimeoutMs;
    int m_replyTimeoutMs = kReplyTimeoutMs;
};
