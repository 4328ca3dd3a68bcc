#include "platform/core/TesseractRecognizer.h"

#include "platform/core/GreyPicture.h"
#include "platform/core/Log.h"
#include "platform/core/PlainPicture.h"
#include "platform/core/ReadingChoice.h"
#include "platform/core/RecognitionPicture.h"
#include "platform/core/TesseractLibrary.h"
#include "platform/core/WordLines.h"

#include <QFileInfo>
#include <QMutexLocker>
#include <algorithm>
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

// A line whose every word the engine is this sure of in the prepared
// picture is not read again in the plain one.
constexpr double kSureLine = 0.8;
// Pixels around a line's box that are covered with it.
constexpr int kCoverMargin = 2;

bool hasLetterOrDigit(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

// Whether the prepared reading of a line needs no second look: the engine
// is sure of every word, each holds a letter or digit (a mark beside words
// may be a frame's edge), no ink lies just beside it and no other line
// stands beside it (the engine may leave part of a line out, or part one
// line at a wide gap).
bool isSure(const WordLines::Line& line, const QList<WordLines::Line>& lines, const RecognitionPicture& picture)
{
    const bool wordsSure = std::all_of(line.words.begin(), line.words.end(),
        [](const WordLines::Word& w) { return w.confidence >= kSureLine && hasLetterOrDigit(w.text); });
    if (!wordsSure)
        return false;
    // Ink just beside the line that it does not take in: the engine left
    // part of the line out.
    const int reach = 3 * line.box.height();
    const QRect before(line.box.left() - reach, line.box.top(), reach - 1, line.box.height());
    const QRect after(line.box.right() + 2, line.box.top(), reach - 1, line.box.height());
    if (picture.paperLevelOf(before) >= 0 || picture.paperLevelOf(after) >= 0)
        return false;
    return std::none_of(lines.begin(), lines.end(), [&](const WordLines::Line& other) {
        const int shared = std::min(line.box.bottom(), other.box.bottom()) - std::max(line.box.top(), other.box.top());
        const int gap = std::max(other.box.left() - line.box.right(), line.box.left() - other.box.right());
        return &other != &line && 2 * shared >= std::min(line.box.height(), other.box.height())
            && gap <= WordLines::kWindowsApart * line.box.height();
    });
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

TesseractRecognizer::TesseractRecognizer() = default;
TesseractRecognizer::~TesseractRecognizer() = default;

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

std::shared_ptr<TesseractRecognizer::Engine> TesseractRecognizer::engineFor(const QString& set, QString* error)
{
    {
        QMutexLocker lock(&m_mutex);
        if (auto found = m_engines.value(set))
            return found;
    }
    if (!hasLanguageData(set)) {
        *error = QStringLiteral("tesseract: no language data for '%1'").arg(set);
        return nullptr;
    }
    const TesseractLibrary* library = TesseractLibrary::load(error);
    if (!library)
        return nullptr;
    // Loaded unlocked: a run that finds no engine loads one itself rather
    // than wait on a load that another thread (perhaps one at idle priority)
    // has begun; the first engine stored is the one every run keeps.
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
    QMutexLocker lock(&m_mutex);
    if (auto found = m_engines.value(set))
        return found;
    m_engines.insert(set, engine);
    return engine;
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
    // The engine asks its monitor between words whether to go on.
    const std::unique_ptr<ETEXT_DESC, decltype(tess.deleteMonitor)> monitor(tess.createMonitor(), tess.deleteMonitor);
    if (monitor && cancel) {
        tess.setCancelData(monitor.get(), cancel);
        tess.setCancelFunction(
            monitor.get(), [](void* data, int) { return static_cast<const RecognitionCancel*>(data)->isCancelled(); });
    }
    const int resolution = qRound(96 * image.devicePixelRatio());
    std::vector<WordLines::Word> preparedWords;
    std::vector<WordLines::Word> plainWords;
    const EngineReading first = readWords(
        tess, engine->api, picture.image(), qRound(resolution * picture.scale()), monitor.get(), &preparedWords);
    for (WordLines::Word& word : preparedWords) {
        const RecognitionPicture::Paper paper = picture.paperOf(word.box);
        word.paper = paper.index;
        word.paperLevel = paper.level;
    }
    const auto otherPaperBetween
        = [&picture](const QRect& left, const QRect& right) { return picture.otherPaperBetween(left, right); };
    const QList<WordLines::Line> preparedLines
        = WordLines::of(preparedWords, WordLines::NoText::Kept, otherPaperBetween);
    // Boxes between the prepared picture's pixels and the plain one's.
    const QRect from = plain.rect();
    const double sx = double(area.width()) / from.width();
    const double sy = double(area.height()) / from.height();
    // The engine reads again, in the plain picture, what the prepared
    // reading is not sure of: the lines it is sure of are covered there.
    QList<QRect> sure;
    for (const WordLines::Line& line : preparedLines)
        if (isSure(line, preparedLines, picture))
            sure << QRect(QPoint(int((line.box.left() - area.x()) / sx) - kCoverMargin,
                              int((line.box.top() - area.y()) / sy) - kCoverMargin),
                QPoint(int((line.box.right() + 1 - area.x()) / sx) + kCoverMargin,
                    int((line.box.bottom() + 1 - area.y()) / sy) + kCoverMargin));
    const EngineReading second = first == EngineReading::Read
        ? readWords(tess, engine->api, PlainPicture::covered(plain, sure), resolution, monitor.get(), &plainWords)
        : first;
    if (cancel && cancel->isCancelled())
        return cancelled();
    if (first == EngineReading::Failed || second == EngineReading::Failed) {
        result.failure = TextRecognitionResult::NoResults;
        return result;
    }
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
    const QList<WordLines::Line> lines = ReadingChoice::of(preparedLines, plainLines);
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
