#include "platform/core/TesseractRecognizer.h"

#include "platform/core/FreeCores.h"
#include "platform/core/GreyPicture.h"
#include "platform/core/Log.h"
#include "platform/core/PlainReadingFloor.h"
#include "platform/core/ReadingChoice.h"
#include "platform/core/ReadingOrder.h"
#include "platform/core/RecognitionPicture.h"
#include "platform/core/TesseractLibrary.h"
#include "platform/core/WordLines.h"

#include <QFileInfo>
#include <QMutexLocker>
#include <QPainter>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

namespace {

// Debian's language packages install here; tesseract's compiled-in default.
const char* const kTessdata = "/usr/share/tesseract-ocr/5/tessdata";

bool isCjk(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 0x3000 && u <= 0x30FF) || (u >= 0x3400 && u <= 0x4DBF) || (u >= 0x4E00 && u <= 0x9FFF)
        || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFF00 && u <= 0xFFEF);
}

// An engine's box (pixels of the framed picture, y down, its right and
// bottom edges outside it) as a part of the whole source picture, which
// lies at `area` in the framed one (past its edges where the source has no
// ink), in a space whose origin is at the source's bottom left.
QRectF boxWithin(int left, int top, int right, int bottom, const QRect& area)
{
    const double w = area.width();
    const double h = area.height();
    const double l = std::clamp(left - area.x(), 0, area.width());
    const double r = std::clamp(right - area.x(), 0, area.width());
    const double t = std::clamp(top - area.y(), 0, area.height());
    const double b = std::clamp(bottom - area.y(), 0, area.height());
    return QRectF(l / w, 1.0 - b / h, (r - l) / w, (b - t) / h);
}

// Whether the engine's dictionary holds a word of three letters or more
// (shorter ones it holds almost all), without the marks around it.
bool isKnown(const TesseractLibrary& tess, TessBaseAPI* api, const QString& text)
{
    qsizetype first = 0;
    qsizetype end = text.size();
    while (first < end && !text.at(first).isLetter())
        ++first;
    while (end > first && !text.at(end - 1).isLetter())
        --end;
    const QString word = text.mid(first, end - first);
    if (word.size() < 3 || !std::all_of(word.begin(), word.end(), [](QChar c) { return c.isLetter(); }))
        return false;
    return tess.isValidWord(api, word.toUtf8().constData()) != 0;
}

// How a reading by the engine went.
enum class EngineReading { Read, Failed };

// The words the engine reads in a grey picture, with their boxes in its
// pixels; none, with Failed, when it could not read it or was given up.
EngineReading readWords(const TesseractLibrary& tess, TessBaseAPI* api, const QImage& grey, int resolution,
    ETEXT_DESC* monitor, std::vector<WordLines::Word>* words)
{
    tess.setImage(api, grey.constBits(), grey.width(), grey.height(), 1, int(grey.bytesPerLine()));
    tess.setSourceResolution(api, resolution);
    const int status = tess.recognize(api, monitor);
    if (status < 0) {
        tess.clear(api);
        return EngineReading::Failed;
    }
    std::unique_ptr<TessResultIterator, decltype(tess.deleteIterator)> it(tess.iterator(api), tess.deleteIterator);
    if (!it) {
        tess.clear(api);
        return EngineReading::Read; // an empty page: no words
    }
    const tesseract::PageIteratorLevel wordLevel = tesseract::RIL_WORD;
    // A line whose first element has no text starts at its next word.
    bool startsLine = true;
    do {
        const TessPageIterator* page = tess.pageIterator(it.get());
        startsLine = startsLine || tess.isAtBeginningOf(page, tesseract::RIL_TEXTLINE);
        // An empty element has no text.
        const std::unique_ptr<char, decltype(tess.deleteText)> raw(tess.text(it.get(), wordLevel), tess.deleteText);
        int l = 0, t = 0, r = 0, b = 0;
        if (!raw || !tess.boundingBox(page, wordLevel, &l, &t, &r, &b))
            continue;
        WordLines::Word word;
        word.text = QString::fromUtf8(raw.get()).trimmed();
        if (word.text.isEmpty())
            continue;
        word.box = QRect(QPoint(l, t), QPoint(r - 1, b - 1));
        word.confidence = tess.confidence(it.get(), wordLevel) / 100.0;
        word.known = isKnown(tess, api, word.text);
        word.startsLine = startsLine;
        startsLine = false;
        words->push_back(word);
    } while (tess.next(it.get(), wordLevel));
    it.reset();
    tess.clear(api);
    return EngineReading::Read;
}

// Whether the row between two boxes of the prepared picture crosses a
// paper neither lies on.
WordLines::Between otherPaperBetween(const RecognitionPicture& picture)
{
    return [&picture](const QRect& left, const QRect& right) { return picture.otherPaperBetween(left, right); };
}

// The engine's monitor of a reading, which asks between words whether the
// request was given up.
using Monitor = std::unique_ptr<ETEXT_DESC, decltype(TesseractLibrary::deleteMonitor)>;

Monitor monitorFor(const TesseractLibrary& tess, RecognitionCancel* cancel)
{
    Monitor monitor(tess.createMonitor(), tess.deleteMonitor);
    if (monitor && cancel) {
        tess.setCancelData(monitor.get(), cancel);
        tess.setCancelFunction(
            monitor.get(), [](void* data, int) { return static_cast<const RecognitionCancel*>(data)->isCancelled(); });
    }
    return monitor;
}

// A short line of blocks: enough for the engine to lay out a page and read
// a line.
QImage warmUpPage()
{
    QImage page(320, 48, QImage::Format_Grayscale8);
    page.fill(255u);
    QPainter painter(&page);
    for (int i = 0; i < 14; ++i)
        painter.fillRect(16 + 20 * i, 14, 4 + 6 * (i % 2), 20, Qt::black);
    return page;
}

// White paper around a part of the prepared picture read on its own.
constexpr int kPartMargin = 16;

// What the engine reads in one part of a selection, prepared (the words'
// boxes in the prepared picture's pixels) or as it is (in the plain
// picture's).
struct PartReading {
    std::vector<WordLines::Word> words;
    bool failed = false;
};

// Reads a part of the selection (`whole`: the whole of it) prepared.
void readPrepared(const TesseractLibrary& tess, TessBaseAPI* api, ETEXT_DESC* monitor,
    const RecognitionPicture& picture, const RecognitionPicture::Part& part, bool whole, int resolution,
    PartReading* reading)
{
    QImage prepared = picture.image();
    QPoint offset;
    if (!whole) {
        prepared = QImage(part.image.size() + QSize(2 * kPartMargin, 2 * kPartMargin), QImage::Format_Grayscale8);
        prepared.fill(255u);
        for (int y = 0; y < part.image.height(); ++y)
            std::memcpy(prepared.scanLine(y + kPartMargin) + kPartMargin,
                picture.image().constScanLine(part.image.top() + y) + part.image.left(), size_t(part.image.width()));
        offset = part.image.topLeft() - QPoint(kPartMargin, kPartMargin);
    }
    if (readWords(tess, api, prepared, qRound(resolution * picture.scale()), monitor, &reading->words)
        == EngineReading::Failed) {
        reading->failed = true;
        return;
    }
    for (WordLines::Word& word : reading->words) {
        word.box.translate(offset);
        const RecognitionPicture::Paper paper = picture.paperOf(word.box);
        word.paper = paper.index;
        word.paperLevel = paper.level;
    }
}

// Reads a part of the selection as it is: the engine's plain reading,
// which the lines sent are held to.
void readPlain(const TesseractLibrary& tess, TessBaseAPI* api, ETEXT_DESC* monitor, const QImage& plain,
    const RecognitionPicture::Part& part, bool whole, int resolution, PartReading* reading)
{
    const QImage source = whole ? plain : plain.copy(part.source);
    if (readWords(tess, api, source, resolution, monitor, &reading->words) == EngineReading::Failed) {
        reading->failed = true;
        return;
    }
    for (WordLines::Word& word : reading->words)
        word.box.translate(part.source.topLeft());
}

}

TesseractRecognizer::TesseractRecognizer() = default;

TesseractRecognizer::~TesseractRecognizer()
{
    // The loader ends after the engine it is loading, if any.
    {
        QMutexLocker lock(&m_mutex);
        m_ending = true;
    }
    if (m_loader.joinable())
        m_loader.join();
}

QString TesseractRecognizer::languageSet(const QString& code, bool automaticDetection)
{
    static const QHash<QString, QString> map = {
        { "en-US", "eng" },
        { "ja-JP", "jpn" },
        { "ko-KR", "kor" },
        { "fr-FR", "fra" },
        { "it-IT", "ita" },
        { "de-DE", "deu" },
        { "es-ES", "spa" },
        { "pt-BR", "por" },
        { "zh-Hans", "chi_sim" },
        { "zh-Hant", "chi_tra" },
        { "yue-Hans", "chi_sim" },
        { "yue-Hant", "chi_tra" },
        { "ru-RU", "rus" },
        { "uk-UA", "ukr" },
    };
    QString set = map.value(code);
    if (set.isEmpty()) {
        // An unknown code names a model of its own ("eng", "chi_sim").
        for (QChar c : code)
            if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('+')) || c.unicode() > 127)
                return QString();
        set = code;
    }
    if (automaticDetection && set != QLatin1String("eng") && !set.contains(QLatin1String("eng")))
        set += QLatin1String("+eng");
    return set;
}

bool TesseractRecognizer::hasLanguageData(const QString& set)
{
    if (set.isEmpty())
        return false;
    for (const QString& lang : set.split(QLatin1Char('+')))
        if (!QFileInfo::exists(QStringLiteral("%1/%2.traineddata").arg(QLatin1String(kTessdata), lang)))
            return false;
    return true;
}

QString TesseractRecognizer::joinCjk(const QString& line)
{
    QString out;
    out.reserve(line.size());
    for (int i = 0; i < line.size(); ++i) {
        if (line.at(i) == QLatin1Char(' ') && i > 0 && i + 1 < line.size() && isCjk(line.at(i - 1))
            && isCjk(line.at(i + 1)))
            continue;
        out.append(line.at(i));
    }
    return out;
}

struct TesseractRecognizer::Engine {
    explicit Engine(const TesseractLibrary* library)
        : tess(library)
        , api(library->create())
    {
    }
    ~Engine() { tess->destroy(api); }
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    QMutex mutex;
    const TesseractLibrary* tess;
    TessBaseAPI* api;
    QString set;
};

std::shared_ptr<TesseractRecognizer::Engine> TesseractRecognizer::loadEngine(const QString& set, QString* error)
{
    const TesseractLibrary* library = TesseractLibrary::load(error);
    if (!library)
        return nullptr;
    library->runOnCallingThread();
    auto engine = std::make_shared<Engine>(library);
    engine->set = set;
    if (!engine->api
        || library->init(engine->api, kTessdata, set.toLatin1().constData(), tesseract::OEM_LSTM_ONLY) != 0) {
        *error = QStringLiteral("tesseract: cannot load language '%1'").arg(set);
        return nullptr;
    }
    library->setPageSegMode(engine->api, tesseract::PSM_AUTO);
    library->setVariable(engine->api, "debug_file", "/dev/null");
    return engine;
}

std::shared_ptr<TesseractRecognizer::Engine> TesseractRecognizer::engineFor(const QString& set, QString* error)
{
    {
        QMutexLocker lock(&m_mutex);
        const auto found = m_engines.constFind(set);
        if (found != m_engines.constEnd() && !found->empty())
            return found->front();
    }
    if (!hasLanguageData(set)) {
        *error = QStringLiteral("tesseract: no language data for '%1'").arg(set);
        return nullptr;
    }
    // Loaded unlocked: a run that finds no engine loads one itself rather
    // than wait on a load that another thread (perhaps one at idle priority)
    // has begun; the first engine stored is the one every run keeps.
    std::shared_ptr<Engine> engine = loadEngine(set, error);
    if (!engine)
        return nullptr;
    QMutexLocker lock(&m_mutex);
    std::vector<std::shared_ptr<Engine>>& engines = m_engines[set];
    if (engines.empty())
        engines.push_back(engine);
    return engines.front();
}

std::shared_ptr<TesseractRecognizer::Engine> TesseractRecognizer::helperFor(const QString& set)
{
    QMutexLocker lock(&m_mutex);
    const auto found = m_engines.constFind(set);
    if (found == m_engines.constEnd())
        return nullptr;
    for (size_t i = 1; i < found->size(); ++i)
        if ((*found)[i]->mutex.tryLock())
            return (*found)[i];
    return nullptr;
}

void TesseractRecognizer::loadHelpers(const QString& set, int count)
{
    QMutexLocker lock(&m_mutex);
    m_helpersWanted = std::clamp(count, m_helpersWanted, int(kMostHelpers));
    if (m_loadingHelpers || int(m_engines.value(set).size()) - 1 >= m_helpersWanted)
        return;
    if (m_loader.joinable())
        m_loader.join();
    m_loadingHelpers = true;
    m_loader = std::thread([this, set] {
        for (;;) {
            {
                QMutexLocker lock(&m_mutex);
                if (m_ending || int(m_engines.value(set).size()) - 1 >= m_helpersWanted)
                    break;
            }
            QString error;
            const std::shared_ptr<Engine> engine = loadEngine(set, &error);
            if (!engine)
                break;
            // An engine's first page costs several times the pages after it.
            std::vector<WordLines::Word> words;
            readWords(*engine->tess, engine->api, warmUpPage(), 96, nullptr, &words);
            QMutexLocker lock(&m_mutex);
            m_engines[set].push_back(engine);
        }
        QMutexLocker lock(&m_mutex);
        m_loadingHelpers = false;
    });
}

void TesseractRecognizer::limitThreadsForProcess()
{
    TesseractLibrary::limitThreadsForProcess();
}

bool TesseractRecognizer::warmUp(const QString& set)
{
    QString error;
    return engineFor(set, &error) != nullptr;
}

void TesseractRecognizer::prepare(const TextRecognitionRequest& request)
{
    const QString set = languageSet(request.language, request.automaticLanguageDetection);
    if (!set.isEmpty())
        warmUp(set);
}

TextRecognitionResult TesseractRecognizer::recognize(const QImage& image, const TextRecognitionRequest& request)
{
    TextRecognitionResult result;
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
        result.failure = TextRecognitionResult::NoBitmap;
        return result;
    }
    const QString set = languageSet(request.language, request.automaticLanguageDetection);
    if (set.isEmpty()) {
        result.failure = TextRecognitionResult::RequestError;
        result.description = QStringLiteral("tesseract: unknown language '%1'").arg(request.language);
        return result;
    }
    QString error;
    const std::shared_ptr<Engine> engine = engineFor(set, &error);
    if (!engine) {
        result.failure = TextRecognitionResult::RequestError;
        result.description = error;
        return result;
    }

    const QImage grey = GreyPicture::onWhite(image);
    const RecognitionPicture picture(grey);
    // What the engine reads of a picture as it is: an opaque one in the
    // toolkit's grey.
    const QImage plain = image.hasAlphaChannel() ? grey : image.convertToFormat(QImage::Format_Grayscale8);
    if (picture.isNull() || plain.isNull()) {
        result.failure = TextRecognitionResult::NoBitmap;
        return result;
    }
    const QRect area = picture.area();
    const bool cjk = set.contains(QLatin1String("chi_")) || set.contains(QLatin1String("jpn"));

    // One thread per recognition: the engine's parallel regions stay on the
    // calling thread (see TesseractLibrary::runOnCallingThread).
    const TesseractLibrary& tess = *engine->tess;
    tess.runOnCallingThread();
    RecognitionCancel* cancel = request.cancel.get();
    const auto cancelled = [&result] {
        result.failure = TextRecognitionResult::Cancelled;
        return result;
    };
    if (cancel && cancel->isCancelled())
        return cancelled();
    QMutexLocker lock(&engine->mutex);
    // Given up while another run had the engine.
    if (cancel && cancel->isCancelled())
        return cancelled();
    const Monitor monitor = monitorFor(tess, cancel);
    const int resolution = qRound(96 * image.devicePixelRatio());
    // Windows side by side are read one by one: the engine reads a window's
    // lines as they are in it, not run on into the window beside it, and
    // lays out a smaller picture in less time.
    QList<RecognitionPicture::Part> parts = picture.parts();
    const bool whole = parts.size() <= 1;
    if (whole)
        parts = { { picture.image().rect(), plain.rect() } };
    // The largest parts first, so that no thread is left with a large one
    // when the others are done.
    std::vector<qsizetype> order(size_t(parts.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return qint64(parts[a].image.width()) * parts[a].image.height()
            > qint64(parts[b].image.width()) * parts[b].image.height();
    });
    std::atomic<qsizetype> next { 0 };
    // Each part is read twice, prepared and as it is, by two tasks.
    std::vector<PartReading> preparedReadings(size_t(parts.size()));
    std::vector<PartReading> plainReadings(size_t(parts.size()));
    const qsizetype tasks = 2 * parts.size();
    const auto readParts = [&](const TesseractLibrary& library, TessBaseAPI* api, ETEXT_DESC* partMonitor) {
        for (qsizetype n = next++; n < tasks && !(cancel && cancel->isCancelled()); n = next++) {
            const size_t i = size_t(order[size_t(n / 2)]);
            if (n % 2 == 0)
                readPrepared(
                    library, api, partMonitor, picture, parts[qsizetype(i)], whole, resolution, &preparedReadings[i]);
            else
                readPlain(library, api, partMonitor, plain, parts[qsizetype(i)], whole, resolution, &plainReadings[i]);
        }
    };
    // Helpers read parts too, each on an engine of its own, while the
    // machine has cores that run nothing else.
    int wanted = std::min({ int(tasks) - 1, FreeCores::now(), kMostHelpers });
    if (wanted > 0)
        loadHelpers(set, wanted);
    {
        // Joined when the block ends, however it ends.
        std::vector<std::jthread> helpers;
        for (int h = 0; h < wanted; ++h)
            helpers.emplace_back([&] {
                if (next >= tasks)
                    return;
                const std::shared_ptr<Engine> helper = helperFor(set);
                if (!helper)
                    return;
                // helperFor() handed the engine over locked: unlocked
                // when this ends, however it ends.
                const std::unique_lock<QMutex> own(helper->mutex, std::adopt_lock);
                helper->tess->runOnCallingThread();
                const Monitor helperMonitor = monitorFor(*helper->tess, cancel);
                readParts(*helper->tess, helper->api, helperMonitor.get());
            });
        readParts(tess, engine->api, monitor.get());
    }
    std::vector<WordLines::Word> preparedWords;
    std::vector<WordLines::Word> plainWords;
    bool failed = false;
    for (size_t i = 0; i < preparedReadings.size(); ++i) {
        const PartReading& prepared = preparedReadings[i];
        const PartReading& asItIs = plainReadings[i];
        failed = failed || prepared.failed || asItIs.failed;
        preparedWords.insert(preparedWords.end(), prepared.words.begin(), prepared.words.end());
        plainWords.insert(plainWords.end(), asItIs.words.begin(), asItIs.words.end());
    }
    if (cancel && cancel->isCancelled())
        return cancelled();
    if (failed) {
        result.failure = TextRecognitionResult::NoResults;
        return result;
    }
    const QList<WordLines::Line> preparedLines
        = WordLines::of(preparedWords, WordLines::NoText::Kept, otherPaperBetween(picture));
    // Boxes between the prepared picture's pixels and the plain one's.
    const QRect from = plain.rect();
    const double sx = double(area.width()) / from.width();
    const double sy = double(area.height()) / from.height();
    // The plain reading's boxes in the prepared picture's pixels.
    for (WordLines::Word& word : plainWords) {
        const QRect& b = word.box;
        word.box
            = QRect(QPoint(area.x() + qRound((b.left() - from.x()) * sx), area.y() + qRound((b.top() - from.y()) * sy)),
                QPoint(area.x() + qRound((b.right() + 1 - from.x()) * sx) - 1,
                    area.y() + qRound((b.bottom() + 1 - from.y()) * sy) - 1));
    }
    // The plain reading's lines are not parted by paper (its words pair
    // with the prepared reading's, which are); its words tell whether the
    // prepared picture shows ink under them.
    QList<WordLines::Line> plainLines = WordLines::of(plainWords, WordLines::NoText::Kept);
    for (WordLines::Line& line : plainLines)
        for (WordLines::Word& word : line.words) {
            const RecognitionPicture::Paper paper = picture.paperOf(word.box);
            word.paper = paper.index;
            word.paperLevel = paper.level;
        }
    // The choice between the two readings, then the floor: no line the
    // plain reading finds goes out worse than it reads it; then the lines
    // in the plain reading's order, numbers joined to the lines they
    // number.
    const QList<WordLines::Line> asRead = WordLines::asRead(plainWords);
    const QList<WordLines::Line> lines
        = ReadingOrder::of(PlainReadingFloor::of(ReadingChoice::of(preparedLines, plainLines), asRead), asRead);
    for (const WordLines::Line& line : lines) {
        TextObservation observation;
        observation.text = cjk ? joinCjk(line.text) : line.text;
        observation.confidence = line.confidence;
        observation.boundingBox
            = boxWithin(line.box.left(), line.box.top(), line.box.right() + 1, line.box.bottom() + 1, area);
        result.observations.append(observation);
    }
    return result;
}
