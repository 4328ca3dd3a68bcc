#include "screen/ScreenTool.h"

#include "network/FNetworkTool.h"
#include "platform/core/Defaults.h"
#include "platform/core/Endpoints.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessEnd.h"
#include "platform/core/Queue.h"
#include "platform/core/RecognitionCancel.h"
#include "platform/core/TesseractRecognizer.h"
#include "platform/core/TextRecognizer.h"
#include "records/SecretNodeList.h"
#include "screen/LabelText.h"

#include <QDeadlineTimer>
#include <QFont>
#include <QJsonObject>
#include <QMutexLocker>
#include <QPainter>
#include <QPen>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>

// One run: its image, callbacks, the recogniser it reads with, the lines it
// sent and the replies so far. Touched on the GUI thread only once the lines
// are sent, except for its stage, which the recognition thread and the
// time-outs both move on, and its cancel.
struct ScreenTool::Run {
    enum Stage { recognizing, translating, ended };

    QImage image;
    ImageBlock onImage;
    MessageBlock onMessage;
    LabelsBlock onLabels;
    // The parts of the picture the caller shows something over.
    QList<QRect> hidden;
    LanguageListModel left;
    LanguageListModel right;
    std::shared_ptr<TextRecognizer> recognizer;
    std::shared_ptr<RecognitionCancel> cancel = std::make_shared<RecognitionCancel>();
    // The tool that sends the lines, while it lives.
    QPointer<ScreenTool> tool;
    int expected = 0;
    int translateCount = 0;
    int failures = 0;
    // One per line sent, in line order; a line stays marked untranslated
    // until its translation comes.
    QList<Label> labels;
    std::atomic<int> stage { recognizing };

    // Moves from one stage to the next; false when the run was already past
    // `from` (ended by a time-out, say).
    bool advance(Stage from, Stage to)
    {
        int current = from;
        return stage.compare_exchange_strong(current, to);
    }
    bool isEnded() const { return stage.load() == ended; }
    // Ends a run that is still recognising and stops its recognition; false
    // when it was past that already.
    bool giveUp()
    {
        if (!advance(recognizing, ended))
            return false;
        cancel->cancel();
        return true;
    }
};

ScreenTool::ScreenTool(FNetworkTool& network, const Endpoints& endpoints, Defaults& defaults)
    : m_network(network)
    , m_endpoints(endpoints)
    , m_defaults(defaults)
    , m_recognition(new QThreadPool)
    , m_leftModel(defaultLeftModel())
    , m_rightModel(defaultRightModel())
{
    m_recognition->setMaxThreadCount(1);
    m_recognition->setExpiryTimeout(-1);
}

ScreenTool::~ScreenTool()
{
    cancelRuns();
    m_recognition->clear();
    QThread* warmUp = m_warmUp.data();
    if (warmUp) {
        m_warmUpCancel->cancel();
        // Deleted here from now on, not when it finishes.
        disconnect(warmUp, &QThread::finished, warmUp, &QObject::deleteLater);
    }
    QDeadlineTimer deadline(kGiveUpWaitMs);
    if (m_recognition->waitForDone(int(qMax<qint64>(0, deadline.remainingTime())))) {
        delete m_recognition;
    } else {
        // Left behind with its last run, which holds what it uses; its thread
        // ends once that run is over.
        Log::line(QStringLiteral("screen tool: a recognition is still being given up"));
        m_recognition->setExpiryTimeout(0);
    }
    if (warmUp) {
        if (warmUp->wait(deadline))
            delete warmUp;
        else
            Log::line(QStringLiteral("screen tool: the warm-up is still loading"));
    }
}

LanguageListModel ScreenTool::defaultLeftModel()
{
    return LanguageListModel::initFromJSON(Json(QJsonObject { { "name", QStringLiteral("英文") },
        { "firstLetters", "Z" }, { "originalKey", "en-US" }, { "translationKey", "en" } }));
}

LanguageListModel ScreenTool::defaultRightModel()
{
    return LanguageListModel::initFromJSON(Json(QJsonObject { { "name", QStringLiteral("中文") },
        { "firstLetters", "Z" }, { "originalKey", "zh-Hans" }, { "translationKey", "zh" } }));
}

LanguageListModel ScreenTool::leftModel() const
{
    QMutexLocker lock(&m_mutex);
    return m_leftModel;
}

LanguageListModel ScreenTool::rightModel() const
{
    QMutexLocker lock(&m_mutex);
    return m_rightModel;
}

void ScreenTool::setLeftModel(const LanguageListModel& model)
{
    QMutexLocker lock(&m_mutex);
    m_leftModel = model;
}

void ScreenTool::setRightModel(const LanguageListModel& model)
{
    QMutexLocker lock(&m_mutex);
    m_rightModel = model;
}

void ScreenTool::setRecognizer(std::shared_ptr<TextRecognizer> recognizer)
{
    QMutexLocker lock(&m_mutex);
    m_recognizer = std::move(recognizer);
}

std::shared_ptr<TextRecognizer> ScreenTool::recognizer()
{
    QMutexLocker lock(&m_mutex);
    if (!m_recognizer)
        m_recognizer = std::make_shared<TesseractRecognizer>();
    return m_recognizer;
}

void ScreenTool::setTimeouts(int recognitionMs, int replyMs)
{
    QMutexLocker lock(&m_mutex);
    m_recognitionTimeoutMs = recognitionMs;
    m_replyTimeoutMs = replyMs;
}

QString ScreenTool::untranslatedLinesMessage(int lines)
{
    return QStringLiteral("有 %1 行未能翻译（已用虚线框出），请检查网络后重试").arg(lines);
}

bool ScreenTool::isRetryable(const QString& message)
{
    // The untranslated lines' message, for any number of lines.
    const QString shape = untranslatedLinesMessage(0);
    const qsizetype number = shape.indexOf(u'0');
    const bool untranslated = message.size() > shape.size() - 1 && message.startsWith(shape.left(number))
        && message.endsWith(shape.mid(number + 1));
    return untranslated || message == networkFailureMessage() || message == recognitionTimeoutMessage()
        || message == replyTimeoutMessage();
}

QString ScreenTool::sourceCode(const QString& key)
{
    static const QStringList chinese = { "zh-Hans", "zh-CN", "yue-Hans", "zh-Hant", "yue-Hant" };
    return chinese.contains(key) ? QStringLiteral("zh") : key;
}

QString ScreenTool::targetCode(const QString& key)
{
    return key == QLatin1String("zh-Hans") || key == QLatin1String("zh-CN") ? QStringLiteral("zh") : key;
}

QString ScreenTool::translationBase(const Endpoints& endpoints, bool alternative)
{
    return (alternative ? endpoints.translateAltURL : endpoints.translateURL) + QStringLiteral("/translation");
}

QString ScreenTool::translationURL(const Endpoints& endpoints, const QList<SecretListModel>& nodes,
    const LanguageListModel& left, const LanguageListModel& right)
{
    return translationBase(endpoints, SecretNodeList::operatorUsesAlternativeHosts(nodes)) + QLatin1Char('_')
        + sourceCode(left.translationKey) + QLatin1Char('_') + targetCode(right.translationKey);
}

QString ScreenTool::removePunctuationSpaces(const QString& pattern, const QString& text)
{
    const QRegularExpression regex(pattern);
    if (!regex.isValid()) {
        Log::line(QStringLiteral("Error when create regex!"));
        return QString();
    }
    QStringList found;
    for (auto it = regex.globalMatch(text); it.hasNext();)
        found.append(it.next().captured(0));
    QString result = text;
    for (const QString& match : std::as_const(found)) {
        QString trimmed = match;
        while (!trimmed.isEmpty() && (trimmed.front() == QLatin1Char(' ') || trimmed.front() == QLatin1Char('\t')))
            trimmed.remove(0, 1);
        while (!trimmed.isEmpty() && (trimmed.back() == QLatin1Char(' ') || trimmed.back() == QLatin1Char('\t')))
            trimmed.chop(1);
        result.replace(match, trimmed);
    }
    return result;
}

QRectF ScreenTool::labelRect(const QRectF& box, const QSizeF& size)
{
    // The box's origin is its bottom-left corner, measured from the image's
    // bottom; the image's rows run from the top.
    return QRectF(box.x() * size.width(), (1.0 - box.y() - box.height()) * size.height(), box.width() * size.width(),
        box.height() * size.height());
}

QList<LabelLayout::Placed> ScreenTool::placeLabels(
    const QSizeF& size, const QList<Label>& labels, const QList<QRect>& hidden)
{
    const QRectF whole(QPointF(0, 0), size);
    QList<LabelLayout::Line> lines;
    for (const Label& label : labels) {
        // The recognised box hugs the glyphs: a little more above and below
        // (whole pixels), so no edge of the source text shows around the white.
        const QRectF padded = labelRect(label.box, size).adjusted(0, -kCoverMargin, 0, kCoverMargin).intersected(whole);
        // Out to whole pixels, not counting the last bits of a rounding error.
        constexpr qreal fuzz = 1e-6;
        const int left = int(std::floor(padded.left() + fuzz));
        const int top = int(std::floor(padded.top() + fuzz));
        const QRect rect(
            left, top, int(std::ceil(padded.right() - fuzz)) - left, int(std::ceil(padded.bottom() - fuzz)) - top);
        lines.append(LabelLayout::Line { rect, label.text, label.untranslated });
    }
    // The picture's whole points: a label never reaches past its last one.
    const QSize room(int(std::floor(size.width() + 1e-6)), int(std::floor(size.height() + 1e-6)));
    return LabelLayout(room, QFont(), hidden).place(lines);
}

QImage ScreenTool::renderViewImage(const QImage& image, const QList<Label>& labels)
{
    return drawLabels(image, placeLabels(image.deviceIndependentSize(), labels));
}

QImage ScreenTool::drawLabels(const QImage& image, const QList<LabelLayout::Placed>& labels)
{
    if (image.isNull())
        return QImage();
    QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(image.devicePixelRatio());
    QPainter painter(&out);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const LabelLayout::Placed& label : labels) {
        if (label.untranslated) {
            // Around the line, on the margin kept clear of its glyphs.
            painter.save();
            QPen pen(QColor(255, 0, 0), 1, Qt::DashLine);
            pen.setCosmetic(true);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRectF(label.rect).adjusted(0.5, 0.5, -0.5, -0.5));
            painter.restore();
            continue;
        }
        painter.save();
        painter.setClipRect(label.rect);
        painter.fillRect(label.rect, Qt::white);
        painter.setPen(QColor(255, 0, 0));
        LabelText(label.text, label.font)
            .draw(painter, label.textRect.adjusted(LabelLayout::kPadding, 0, -LabelLayout::kPadding, 0));
        painter.restore();
    }
    painter.end();
    return out;
}

void ScreenTool::recognizeText(const QImage& image)
{
    recognizeText(image, reslutBlock, reslutBlock1);
}

std::shared_ptr<ScreenTool::Run> ScreenTool::makeRun(const QImage& image, ImageBlock onImage, MessageBlock onMessage)
{
    auto run = std::make_shared<Run>();
    run->image = image;
    run->onImage = std::move(onImage);
    run->onMessage = std::move(onMessage);
    run->recognizer = recognizer();
    run->tool = this;
    QMutexLocker lock(&m_mutex);
    run->left = m_leftModel;
    run->right = m_rightModel;
    return run;
}

void ScreenTool::recognizeTextInBackground(
    const QImage& image, ImageBlock onImage, MessageBlock onMessage, LabelsBlock onLabels, const QList<QRect>& hidden)
{
    // The user now waits for this run: nothing earlier holds the engine.
    cancelRuns();
    if (m_warmUpCancel)
        m_warmUpCancel->cancel();
    const std::shared_ptr<Run> run = makeRun(image, std::move(onImage), std::move(onMessage));
    run->onLabels = std::move(onLabels);
    run->hidden = hidden;
    int timeoutMs = 0;
    {
        QMutexLocker lock(&m_mutex);
        timeoutMs = m_recognitionTimeoutMs;
        m_background.append(run);
    }
    // A recognition that takes too long is given up, and only then does the
    // run say so; a result that came first wins.
    std::weak_ptr<Run> weak = run;
    QTimer::singleShot(timeoutMs, this, [weak] {
        const std::shared_ptr<Run> run = weak.lock();
        if (!run || !run->giveUp())
            return;
        Log::line(QStringLiteral("文字识别超时"));
        if (run->onMessage)
            run->onMessage(recognitionTimeoutMessage());
    });
    // The run holds everything it uses, so that a tool that goes meanwhile
    // can leave it behind (see the destructor).
    m_recognition->start([run] {
        const ProcessEnd::Unjoined running;
        if (!run->isEnded())
            recognize(run);
    });
}

void ScreenTool::cancelRuns()
{
    QList<std::weak_ptr<Run>> runs;
    {
        QMutexLocker lock(&m_mutex);
        runs.swap(m_background);
    }
    for (const std::weak_ptr<Run>& weak : std::as_const(runs))
        if (const std::shared_ptr<Run> run = weak.lock())
            run->giveUp();
}

void ScreenTool::warmUpInBackground()
{
    if (isWarmingUp())
        return;
    const std::shared_ptr<TextRecognizer> recognizer = this->recognizer();
    TextRecognitionRequest request;
    {
        QMutexLocker lock(&m_mutex);
        request.language = m_leftModel.originalKey;
    }
    m_warmUpCancel = std::make_shared<RecognitionCancel>();
    request.cancel = m_warmUpCancel;
    QThread* thread = QThread::create([recognizer, request] {
        const ProcessEnd::Unjoined running;
        recognizer->prepare(request);
        // An engine's first page costs several times the pages after it: a
        // short line read here takes that off the user's first snip, unless
        // a snip has come already.
        if (!request.cancel->isCancelled())
            recognizer->recognize(warmUpPicture(), request);
    });
    thread->setObjectName(QStringLiteral("recogniser warm-up"));
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    m_warmUp = thread;
    thread->start();
}

bool ScreenTool::isWarmingUp() const
{
    return m_warmUp && !m_warmUp->isFinished();
}

QImage ScreenTool::warmUpPicture()
{
    QImage image(480, 48, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font = painter.font();
    font.setPixelSize(24);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(image.rect().adjusted(8, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("Screen text 0123 read ahead"));
    painter.end();
    return image;
}

int ScreenTool::recognizeText(const QImage& image, ImageBlock onImage, MessageBlock onMessage)
{
    return recognize(makeRun(image, std::move(onImage), std::move(onMessage)));
}

int ScreenTool::recognize(const std::shared_ptr<Run>& run)
{
    // A message that ends the run is said only when a time-out has not
    // ended it first; nothing more is said for a run that has ended.
    const auto message = [&run](const QString& text) {
        if (run->advance(Run::recognizing, Run::ended) && run->onMessage)
            run->onMessage(text);
    };
    const auto note = [&run](const QString& text) {
        if (run->onMessage && !run->isEnded())
            run->onMessage(text);
    };
    const QImage& image = run->image;
    if (image.isNull()) {
        message(QStringLiteral("图片转换失败"));
        return 0;
    }
    const std::shared_ptr<TextRecognizer>& recognizer = run->recognizer;

    TextRecognitionRequest request;
    request.language = run->left.originalKey;
    request.cancel = run->cancel;
    TextRecognitionResult result;
    // A recogniser that throws ends the run like one that reports an error:
    // the caller waits for a message or a picture, never for nothing.
    try {
        result = recognizer->recognize(image, request);
    } catch (const std::exception& e) {
        result.failure = TextRecognitionResult::RequestError;
        result.description = QString::fromLocal8Bit(e.what());
    } catch (...) {
        result.failure = TextRecognitionResult::RequestError;
        result.description = QStringLiteral("unknown failure");
    }
    switch (result.failure) {
    case TextRecognitionResult::NoBitmap:
        message(QStringLiteral("图片转换失败"));
        return 0;
    case TextRecognitionResult::RequestError:
        Log::line(QStringLiteral("文本识别请求发生错误：") + result.description);
        message(QStringLiteral("文本识别请求发生错误") + result.description);
        return 0;
    case TextRecognitionResult::NoResults:
        message(QStringLiteral("识别图片失败"));
        return 0;
    case TextRecognitionResult::Cancelled:
        // Whoever gave it up has said what there is to say.
        run->advance(Run::recognizing, Run::ended);
        return 0;
    case TextRecognitionResult::None:
        break;
    }

    // Lines without a candidate are reported and not counted, so that the
    // run still delivers once the lines it sent are answered.
    QList<std::pair<QString, QRectF>> lines;
    for (const TextObservation& observation : result.observations) {
        if (!observation.text) {
            note(QStringLiteral("识别结果未获取"));
            continue;
        }
        const QRectF& b = observation.boundingBox;
        Log::line(*observation.text);
        Log::line(QStringLiteral("boundingBox=(%1, %2, %3, %4) %5")
                      .arg(b.x())
                      .arg(b.y())
                      .arg(b.width())
                      .arg(b.height())
                      .arg(observation.confidence));
        lines.append({ *observation.text, b });
    }
    run->expected = int(lines.size());
    if (result.observations.isEmpty()) {
        message(QStringLiteral("未识别到文字"));
        return 0;
    }
    // Lines without a candidate only: each has said so, and the run ends.
    if (lines.isEmpty()) {
        run->advance(Run::recognizing, Run::ended);
        return 0;
    }
    if (!run->advance(Run::recognizing, Run::translating))
        return 0;
    // The requests go out from the GUI thread, in line order, while the
    // tool lives (read there: the tool goes on that thread).
    Queue::main([run, lines] {
        if (run->tool && !run->isEnded())
            run->tool->sendLines(run, lines);
    });
    return int(lines.size());
}

void ScreenTool::sendLines(const std::shared_ptr<Run>& run, const QList<std::pair<QString, QRectF>>& lines)
{
    for (const auto& [text, box] : lines)
        run->labels.append(Label { box, QString(), true });
    {
        // The run tells its failed lines itself, once for all of them.
        const FNetworkTool::AskedBy asking(nullptr, FNetworkTool::NetworkNotice::byAsker);
        for (qsizetype i = 0; i < lines.size(); ++i)
            translateLine(run, lines[i].first, i);
    }
    int timeoutMs = 0;
    {
        QMutexLocker lock(&m_mutex);
        timeoutMs = m_replyTimeoutMs;
    }
    // The replies have their time.
    std::weak_ptr<Run> weak = run;
    QTimer::singleShot(timeoutMs, this, [weak] {
        if (const std::shared_ptr<Run> run = weak.lock(); run && !run->isEnded()) {
            Log::line(QStringLiteral("翻译超时：%1/%2").arg(run->translateCount).arg(run->expected));
            deliver(run);
        }
    });
}

void ScreenTool::translateLine(const std::shared_ptr<Run>& run, const QString& text, qsizetype line)
{
    const QString url = translationURL(m_endpoints, SecretNodeList::stored(m_defaults), run->left, run->right);
    const QString cleaned = removePunctuationSpaces(linePattern(), text);
    // A translation changes nothing on the server: it may go again when its
    // connection ends under it.
    m_network.requestRepeatable(url, QStringLiteral("POST"), QJsonObject { { "text", cleaned } },
        [run, line](FResponseStatus, const Json& reply, const QString&) { handleTranslationReply(run, reply, line); });
}

void ScreenTool::handleTranslationReply(const std::shared_ptr<Run>& run, const Json& reply, qsizetype line)
{
    if (run->isEnded() || line < 0 || line >= run->labels.size())
        return;
    ++run->translateCount;
    // A reply without a translation leaves its line as it was, marked.
    const Json translation = reply[QStringLiteral("translated_text")];
    if (translation.isString())
        run->labels[line] = Label { run->labels[line].box, translation.string(), false };
    else
        ++run->failures;
    Log::line(QStringLiteral("translateCount=%1 count=%2").arg(run->translateCount).arg(run->expected));
    if (run->translateCount == run->expected)
        deliver(run);
}

void ScreenTool::deliver(const std::shared_ptr<Run>& run)
{
    if (!run->advance(Run::translating, Run::ended))
        return;
    const auto untranslated = int(
        std::count_if(run->labels.cbegin(), run->labels.cend(), [](const Label& label) { return label.untranslated; }));
    if (untranslated == run->labels.size()) {
        // Not one line came back: the network, not the picture, failed.
        const QString why = run->translateCount < run->expected ? replyTimeoutMessage() : networkFailureMessage();
        if (run->onMessage && (run->failures > 0 || run->translateCount < run->expected))
            run->onMessage(why);
        return;
    }
    const QList<LabelLayout::Placed> placed = placeLabels(run->image.deviceIndependentSize(), run->labels, run->hidden);
    if (run->onLabels)
        run->onLabels(placed);
    if (run->onImage) {
        const QImage result = drawLabels(run->image, placed);
        if (!result.isNull())
            run->onImage(result);
    }
    if (untranslated > 0) {
        Log::line(QStringLiteral("未翻译的行：%1/%2").arg(untranslated).arg(run->labels.size()));
        if (run->onMessage)
            run->onMessage(untranslatedLinesMessage(untranslated));
    }
}
