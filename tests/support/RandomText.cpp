/*
 * Makes lines of random text that fit a pixel width, as English, Chinese, Japanese or program
 * code, from fixed word lists. sentence() chooses the builder for m_kind, and the builders fill a
 * small grammar through pick(). On top of it, paragraph() breaks a running stream of sentences
 * into full lines, while list() makes at most one line of each sentence, cut to varying lengths.
 * Both measure with the caller's font metrics and refuse repeats and lines without a letter or
 * digit, so a result never holds the same line twice.
 */
#include "support/RandomText.h"

#include <algorithm>

namespace {

const QStringList kDeterminers = { "the", "a", "this", "every", "our", "your", "some", "each", "that" };
const QStringList kAdjectives = { "quick", "small", "new", "old", "bright", "quiet", "early", "late", "green", "simple",
    "long", "short", "warm", "busy", "empty", "open", "clear", "daily", "local", "final", "heavy", "second" };
const QStringList kNouns = { "train", "museum", "letter", "window", "garden", "report", "meeting", "river", "station",
    "teacher", "student", "market", "kitchen", "picture", "message", "account", "morning", "city", "bridge", "friend",
    "family", "library", "office", "ticket", "doctor", "village", "answer", "question", "problem", "weather", "dinner",
    "camera", "folder", "server", "screen", "keyboard", "printer", "receipt", "invoice", "schedule" };
// All of these take an object directly and fit a singular subject, because englishSentence() puts
// a noun phrase straight after them.
const QStringList kVerbs = { "opens", "closes", "leaves", "reaches", "follows", "carries", "shows", "keeps", "finds",
    "brings", "watched", "visited", "painted", "moved", "checked", "saved", "sent", "called", "answered", "printed",
    "needs", "wants", "forgot", "repaired" };
const QStringList kPrepositions
    = { "to", "from", "near", "under", "over", "after", "before", "with", "without", "behind", "across", "into" };
const QStringList kNames = { "Anna", "Peter", "Maria", "James", "Laura", "Tom", "Oscar", "Emma", "Daniel", "Sofia" };
// An entry may be several words. It is picked as one, but paragraph() and list() split sentences
// at spaces, so a line can end between "at" and "nine".
const QStringList kTimes = { "today", "tomorrow", "at nine", "on Monday", "in June", "this week", "every day",
    "at 7:30", "in 2024", "by noon", "last night", "on May 12" };
const QStringList kOpenings = { "Then,", "Later,", "Sadly,", "Of course,", "In the end,", "Meanwhile," };

const QStringList kZhSubjects
    = { "我们", "他们", "老师", "学生", "公司", "朋友", "孩子", "经理", "同事", "大家", "医生", "妈妈", "你" };
const QStringList kZhAdverbs = { "已经", "马上", "经常", "一起", "正在", "明天", "今天", "下午", "每天", "终于" };
const QStringList kZhPlaces
    = { "在办公室", "在学校", "在家里", "在北京", "在上海", "在车站", "在公园", "在会议室", "在图书馆" };
const QStringList kZhVerbs = { "打开", "讨论", "准备", "保存", "发送", "检查", "完成", "参观", "学习", "整理", "修改",
    "下载", "翻译", "阅读", "打印", "安排" };
const QStringList kZhModifiers = { "新的", "重要的", "昨天的", "所有的", "这个", "那份", "下周的", "两个" };
const QStringList kZhObjects = { "文件", "报告", "会议", "窗口", "邮件", "照片", "计划", "问题", "博物馆", "火车票",
    "新闻", "数据", "课程", "作业", "地图", "合同", "网页", "表格" };
// Each link brings its own comma and is followed by a verb and an object, with the subject of the
// first half still standing.
const QStringList kZhLinks = { "，然后", "，再", "，并且", "，所以", "，但是没有" };

const QStringList kJaSubjects
    = { "私", "彼", "先生", "学生", "友達", "会社", "田中さん", "山田さん", "母", "部長", "みんな" };
const QStringList kJaTimes = { "明日", "今日", "毎朝", "昨日", "来週", "午後", "今夜", "週末" };
// The places carry their particle already, while subjects and objects do not: japaneseSentence()
// adds those.
const QStringList kJaPlaces = { "駅で", "図書館で", "会議室で", "東京で", "家で", "公園で", "京都で", "店で" };
const QStringList kJaObjects = { "ファイル", "資料", "写真", "メール", "報告書", "本", "手紙", "計画", "地図", "切符",
    "コーヒー", "新聞", "予定表", "荷物" };
const QStringList kJaVerbs = { "保存します", "送りました", "読みます", "確認しました", "準備します", "書きました",
    "見ます", "開きます", "買いました", "翻訳します", "片付けました", "忘れました" };
const QStringList kJaModifiers = { "新しい", "大事な", "古い", "昨日の", "全部の", "二つの" };

const QStringList kTypes = { "int", "auto", "bool", "double", "size_t", "QString", "const auto&", "char*" };
const QStringList kIdentifiers = { "count", "total_price", "user_id", "file_name", "items", "result", "index", "buffer",
    "config", "value", "name", "path", "width", "height", "offset", "retries", "reader", "lines" };
const QStringList kFunctions = { "load_user", "open_file", "parse", "run_all", "size", "append", "find", "update",
    "close", "readLine", "toString", "isEmpty" };

// Covers the full-width marks that the Chinese and Japanese builders use, not the ASCII ones.
bool isClosingMark(QChar c)
{
    return c == QChar(0xFF0C) || c == QChar(0x3002) || c == QChar(0x3001) || c == QChar(0xFF01) || c == QChar(0xFF1F);
}

// Chinese characters and kana count as letters here, so only lines of bare marks or spaces fail.
bool hasLetterOrDigit(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

}

RandomText::RandomText(QRandomGenerator& random, Kind kind)
    : m_random(random)
    , m_kind(kind)
{
}

// The list must not be empty, as bounded(n) gives 0 to n - 1. Each pick advances the generator, so
// a draw added or removed anywhere changes all the text after it for the same seed.
const QString& RandomText::pick(const QStringList& words)
{
    return words[qsizetype(m_random.bounded(quint32(words.size())))];
}

QString RandomText::sentence()
{
    switch (m_kind) {
    case English:
        return englishSentence();
    case Chinese:
        return chineseSentence();
    case Japanese:
        return japaneseSentence();
    case Code:
        return codeLine();
    }
    return {};
}

QString RandomText::englishSentence()
{
    QStringList words;
    if (m_random.bounded(10) == 0)
        words << pick(kOpenings);
    const auto nounPhrase = [&] {
        QStringList phrase { pick(kDeterminers) };
        if (m_random.bounded(2) == 0)
            phrase << pick(kAdjectives);
        phrase << pick(kNouns);
        return phrase;
    };
    if (m_random.bounded(3) == 0)
        words << pick(kNames);
    else
        words << nounPhrase();
    words << pick(kVerbs) << nounPhrase();
    if (m_random.bounded(2) == 0)
        words << pick(kPrepositions) << nounPhrase();
    if (m_random.bounded(3) == 0)
        words << pick(kTimes);
    QString text = words.join(QLatin1Char(' '));
    // Needed when the sentence starts with a determiner; names and openings have their capital
    // already.
    text[0] = text[0].toUpper();
    // Of 20 values, 0 to 13 give a full stop, 14 and 15 a question mark, 16 an exclamation mark,
    // and 17 to 19 leave the end open, as in a title.
    const int end = int(m_random.bounded(20));
    return text + (end < 14 ? "." : end < 16 ? "?" : end < 17 ? "!" : "");
}

QString RandomText::chineseSentence()
{
    QString text = pick(kZhSubjects);
    if (m_random.bounded(2) == 0)
        text += pick(kZhAdverbs);
    if (m_random.bounded(3) == 0)
        text += pick(kZhPlaces);
    text += pick(kZhVerbs);
    if (m_random.bounded(2) == 0)
        text += pick(kZhModifiers);
    text += pick(kZhObjects);
    if (m_random.bounded(3) == 0)
        text += pick(kZhLinks) + pick(kZhVerbs) + pick(kZhObjects);
    // Seven in ten end with a full stop, one each with a question or exclamation mark, and one
    // with nothing.
    const int end = int(m_random.bounded(10));
    return text + (end < 7 ? "。" : end < 8 ? "？" : end < 9 ? "！" : "");
}

QString RandomText::japaneseSentence()
{
    // The subject marker is the second of the two in two cases of three.
    QString text = pick(kJaSubjects) + (m_random.bounded(3) == 0 ? "が" : "は");
    if (m_random.bounded(2) == 0)
        text += pick(kJaTimes) + (m_random.bounded(2) == 0 ? "、" : "");
    if (m_random.bounded(2) == 0)
        text += pick(kJaPlaces);
    if (m_random.bounded(2) == 0)
        text += pick(kJaModifiers);
    text += pick(kJaObjects) + "を" + pick(kJaVerbs);
    return text + (m_random.bounded(5) < 4 ? "。" : "");
}

QString RandomText::codeLine()
{
    const QString a = pick(kIdentifiers);
    const QString b = pick(kIdentifiers);
    const QString f = pick(kFunctions);
    // Made text at once, because the arg() overload that fills several places in one call takes
    // strings.
    const QString n = QString::number(m_random.bounded(1000));
    // The values 0 to 9 have cases of their own and 10 falls to the default, so a new case needs a
    // higher bound too.
    switch (m_random.bounded(11)) {
    case 0:
        return QStringLiteral("%1 %2 = %3;").arg(pick(kTypes), a, n);
    case 1:
        return QStringLiteral("%1 %2 = %3(%4);").arg(pick(kTypes), a, f, b);
    case 2:
        return QStringLiteral("if (%1 > %2) {").arg(a, n);
    case 3:
        return QStringLiteral("for (int i = 0; i < %1.size(); ++i) {").arg(a);
    case 4:
        return QStringLiteral("return %1 + %2;").arg(a, b);
    case 5:
        return QStringLiteral("%1.%2(%3, %4);").arg(a, f, b, n);
    case 6:
        return QStringLiteral("def %1(%2, %3):").arg(f, a, b);
    case 7:
        return QStringLiteral("while not %1:").arg(a);
    case 8:
        return QStringLiteral("print(%1)").arg(a);
    case 9:
        return QStringLiteral("# check the %1 %2").arg(pick(kNouns), pick(kTimes));
    default:
        return QStringLiteral("%1 = %2(%3) or %4").arg(a, f, b, n);
    }
}

// Fills lines greedily: a piece joins the line as long as the result is no wider than `width`, so
// at 100 pixels a line may reach 100 but not 101. A line is stored only when the next piece no
// longer fits, which makes even the last one full. Nothing limits the attempts, so `width` and
// `count` must allow that many different lines.
QStringList RandomText::paragraph(const QFontMetrics& metrics, int width, int count)
{
    // The words (or, joined text, the characters) of enough sentences.
    QStringList pieces;
    const auto more = [&] {
        const QString s = sentence();
        if (joined()) {
            // One QChar is a whole character here, since the word lists stay within the range that
            // UTF-16 stores in one unit.
            for (QChar c : s)
                pieces << QString(c);
        } else {
            pieces << s.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        }
    };
    const QString gap = joined() ? QString() : QStringLiteral(" ");
    QStringList lines;
    QString line;
    qsizetype next = 0;
    while (lines.size() < count) {
        if (next >= pieces.size())
            more();
        // Taken only after more() has run, as appending can move the list's storage and leave an
        // earlier reference dangling.
        const QString& piece = pieces[next];
        const QString longer = line.isEmpty() ? piece : line + gap + piece;
        if (metrics.horizontalAdvance(longer) <= width) {
            line = longer;
            ++next;
            continue;
        }
        if (line.isEmpty()) {
            // A word wider than the whole line: left out.
            ++next;
            continue;
        }
        // A mark that closes a sentence stays with the character before it.
        if (joined() && isClosingMark(piece.at(0)) && line.size() > 1) {
            // Takes back the last character so that it opens the next line together with the mark:
            // "打开文件" before "。" becomes "打开文", and the next line starts with "件。". The line must
            // have more than one character, or nothing would be left of it and the loop would not
            // advance.
            line.chop(1);
            --next;
        }
        // A refused line is dropped with its text, and the next one goes on from the following
        // piece.
        if (hasLetterOrDigit(line) && !lines.contains(line))
            lines << line;
        line.clear();
    }
    return lines;
}

// May return fewer than `count` lines: after 50 attempts per wanted line, 150 for 3, it gives back
// what it has.
QStringList RandomText::list(const QFontMetrics& metrics, int width, int count)
{
    QStringList lines;
    for (int attempt = 0; lines.size() < count && attempt < 50 * count; ++attempt) {
        // Varies the line lengths between half the width and all of it: a width of 101 gives 50 +
        // (0 to 51), so 50 to 101.
        const int room = width / 2 + int(m_random.bounded(quint32(width - width / 2 + 1)));
        QString line = sentence();
        if (m_kind == Code) {
            // A statement is shown whole or not at all.
        } else if (joined()) {
            // Stops at four characters, so a line is not cut to a stub even if it is still wider
            // than `room`.
            while (line.size() > 4 && metrics.horizontalAdvance(line) > room)
                line.chop(1);
            while (line.size() > 4 && isClosingMark(line.back()) && metrics.horizontalAdvance(line) > room)
                line.chop(1);
        } else {
            QStringList words = line.split(QLatin1Char(' '));
            // Keeps at least two words, for the same reason.
            while (words.size() > 2 && metrics.horizontalAdvance(words.join(QLatin1Char(' '))) > room)
                words.removeLast();
            line = words.join(QLatin1Char(' '));
            // A cut sentence ends without the comma of an opening.
            if (line.endsWith(QLatin1Char(',')))
                line.chop(1);
        }
        // The final check is against the full width, not `room`: a short line that could not be
        // cut further still counts if it fits, and a code line, never cut, is refused here when
        // too wide.
        if (metrics.horizontalAdvance(line) > width || !hasLetterOrDigit(line) || lines.contains(line))
            continue;
        lines << line;
    }
    return lines;
}
