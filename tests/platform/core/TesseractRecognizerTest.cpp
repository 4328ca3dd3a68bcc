#include "platform/core/TesseractRecognizer.h"

#include "support/TextPicture.h"

#include <gtest/gtest.h>

namespace {
// White image with dark lines of text, 20 px margins, lines 40 px apart.
QImage rendered(const QStringList& lines, QSize size, int pixelSize = 26)
{
    return TextPicture { .lines = lines, .size = size, .pixelSize = pixelSize }.render();
}
}

TEST(TesseractRecognizer, LanguageSetsForTheRecognitionCodes)
{
    const QList<std::tuple<QString, bool, QString>> cases = {
        { "en-US", true, "eng" },
        { "en-US", false, "eng" },
        { "zh-Hans", true, "chi_sim+eng" },
        { "zh-Hant", false, "chi_tra" },
        { "yue-Hant", true, "chi_tra+eng" },
        { "uk-UA", true, "ukr+eng" },
        { "ja-JP", false, "jpn" },
        { "bad code!", true, "" },
    };
    for (const auto& [code, detect, set] : cases)
        EXPECT_EQ(TesseractRecognizer::languageSet(code, detect), set) << code.toStdString();
}

TEST(TesseractRecognizer, EveryLanguageOfTheSourceTableHasItsData)
{
    for (const char* code : { "en-US", "ja-JP", "ko-KR", "fr-FR", "it-IT", "de-DE", "es-ES", "pt-BR", "zh-Hans",
             "zh-Hant", "yue-Hans", "yue-Hant", "ru-RU", "uk-UA" })
        EXPECT_TRUE(TesseractRecognizer::hasLanguageData(TesseractRecognizer::languageSet(code, true))) << code;
}

TEST(TesseractRecognizer, BlanksBetweenChineseCharactersAreDropped)
{
    EXPECT_EQ(TesseractRecognizer::joinCjk("你 好 世 界 hello world"), "你好世界 hello world");
    EXPECT_EQ(TesseractRecognizer::joinCjk("中文 English 中文"), "中文 English 中文");
}

TEST(TesseractRecognizer, ReadsRenderedEnglishAndChineseLinesWithBottomLeftBoxes)
{
    TesseractRecognizer recognizer;
    const QImage image = rendered({ "Hello world", "今天天气很好" }, QSize(400, 130), 28);
    const TextRecognitionResult english = recognizer.recognize(image, { "en-US" });
    ASSERT_EQ(english.failure, TextRecognitionResult::None) << english.description.toStdString();
    ASSERT_GE(english.observations.size(), 1);
    EXPECT_EQ(english.observations[0].text.value_or(""), "Hello world");
    // The first line sits at the top: its box is in the upper half in a
    // bottom-left space.
    const QRectF box = english.observations[0].boundingBox;
    EXPECT_GT(box.y(), 0.5);
    EXPECT_LT(box.x(), 0.15);
    EXPECT_GT(box.width(), 0.2);

    const TextRecognitionResult chinese = recognizer.recognize(image, { "zh-Hans" });
    ASSERT_EQ(chinese.failure, TextRecognitionResult::None);
    ASSERT_EQ(chinese.observations.size(), 2);
    EXPECT_EQ(chinese.observations[0].text.value_or(""), "Hello world");
    EXPECT_EQ(chinese.observations[1].text.value_or(""), "今天天气很好");
    EXPECT_LT(chinese.observations[1].boundingBox.y(), chinese.observations[0].boundingBox.y());
}

TEST(TesseractRecognizer, FailuresOfTheThreeKinds)
{
    TesseractRecognizer recognizer;
    EXPECT_EQ(recognizer.recognize(QImage(), { "en-US" }).failure, TextRecognitionResult::NoBitmap);
    const TextRecognitionResult unknown = recognizer.recognize(rendered({ "x" }, QSize(50, 50)), { "xx_missing" });
    EXPECT_EQ(unknown.failure, TextRecognitionResult::RequestError);
    EXPECT_FALSE(unknown.description.isEmpty());
    // A blank image is read fine and has no lines.
    QImage blank(200, 100, QImage::Format_RGB32);
    blank.fill(Qt::white);
    const TextRecognitionResult empty = recognizer.recognize(blank, { "en-US" });
    EXPECT_EQ(empty.failure, TextRecognitionResult::None);
    EXPECT_TRUE(empty.observations.isEmpty());
}

TEST(TesseractRecognizer, ReadsTheSameTextWhateverTheFourthByteHolds)
{
    const QImage paper = rendered({ "Hello world" }, QSize(300, 80), 28);
    // The pixels of a screen picture whose server leaves the fourth byte at
    // zero, as Qt formats that read it differently.
    QImage zeroed = paper.copy();
    for (int y = 0; y < zeroed.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(zeroed.scanLine(y));
        for (int x = 0; x < zeroed.width(); ++x)
            row[x] &= 0x00ffffffu;
    }
    const QImage zeroAlphaPremultiplied = QImage(
        zeroed.constBits(), zeroed.width(), zeroed.height(), zeroed.bytesPerLine(), QImage::Format_ARGB32_Premultiplied)
                                              .copy();
    // Text on transparent paper, black where nothing is drawn.
    const QImage transparent = TextPicture { .lines = { "Hello world" },
        .size = paper.size(),
        .pixelSize = 28,
        .paper = Qt::transparent,
        .format = QImage::Format_ARGB32 }
                                   .render();
    const QList<std::pair<const char*, QImage>> cases = {
        { "opaque", paper },
        { "fourth byte zero", zeroed },
        { "premultiplied, alpha zero", zeroAlphaPremultiplied },
        { "transparent paper", transparent },
        { "grey", paper.convertToFormat(QImage::Format_Grayscale8) },
        { "24-bit", paper.convertToFormat(QImage::Format_RGB888) },
    };
    TesseractRecognizer recognizer;
    for (const auto& [name, image] : cases) {
        const TextRecognitionResult result = recognizer.recognize(image, { "en-US" });
        EXPECT_EQ(result.failure, TextRecognitionResult::None) << name;
        ASSERT_EQ(result.observations.size(), 1) << name;
        EXPECT_EQ(result.observations[0].text.value_or(""), "Hello world") << name;
    }
}

// Text whose first letters touch the picture's left edge, as in a terminal
// with no inner border picked by its outline, is read whole.
TEST(TesseractRecognizer, TextStartingAtTheEdgeKeepsItsFirstLetters)
{
    const QStringList lines = { "Press Super and J", "The quick brown fox" };
    TextPicture picture {
        .lines = lines, .size = QSize(420, 64), .family = "DejaVu Sans Mono", .pixelSize = 22, .ink = Qt::black
    };
    const QFontMetrics metrics = picture.metrics();
    picture.firstBaseline = QPointF(-metrics.leftBearing(QLatin1Char('P')), 3 + metrics.ascent());
    picture.pitch = 30;
    const QImage image = picture.render();
    TesseractRecognizer recognizer;
    const TextRecognitionResult result = recognizer.recognize(image, { "en-US" });
    ASSERT_EQ(result.failure, TextRecognitionResult::None) << result.description.toStdString();
    QStringList read;
    for (const TextObservation& o : result.observations)
        read << o.text.value_or("");
    EXPECT_EQ(read.join(" | ").toStdString(), lines.join(" | ").toStdString());
}

// Several lines, each with its first letter at the picture's left edge, in
// the small fonts of terminals, on light and dark paper: every line keeps
// its first letter.
TEST(TesseractRecognizer, EveryLineStartingAtTheEdgeKeepsItsFirstLetter)
{
    const QStringList lines = { "The quick brown fox", "jumps over the lazy dog", "Hello world", "Good morning" };
    struct Case {
        const char* family;
        int pixelSize;
        bool dark;
    };
    // Terminal fonts at sizes where the engine, given the picture without
    // paper around it, reads "ello world".
    const Case cases[] = {
        { "Liberation Mono", 12, false },
        { "Liberation Mono", 12, true },
        { "Liberation Mono", 11, true },
        { "DejaVu Sans Mono", 11, false },
        { "DejaVu Sans Mono", 11, true },
        { "DejaVu Sans Mono", 15, false },
    };
    TesseractRecognizer recognizer;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.family) + " " + std::to_string(c.pixelSize) + (c.dark ? " dark" : ""));
        TextPicture picture { .lines = lines,
            .family = c.family,
            .pixelSize = c.pixelSize,
            .ink = c.dark ? QColor(230, 230, 230) : QColor(Qt::black),
            .paper = c.dark ? QColor(30, 30, 30) : QColor(Qt::white),
            .inkAtLeftEdge = true };
        const QFontMetrics metrics = picture.metrics();
        picture.pitch = metrics.height();
        picture.firstBaseline = QPointF(0, 2 + metrics.ascent());
        picture.size = QSize(metrics.horizontalAdvance(lines[1]) + 10, 4 + picture.pitch * int(lines.size()));
        const TextRecognitionResult result = recognizer.recognize(picture.render(), { "en-US" });
        ASSERT_EQ(result.failure, TextRecognitionResult::None) << result.description.toStdString();
        QStringList read;
        for (const TextObservation& o : result.observations)
            read << o.text.value_or("");
        EXPECT_EQ(read.join(" | ").toStdString(), lines.join(" | ").toStdString());
        // The boxes are of the picture itself: the first line's starts at
        // its left edge and lies in its upper quarter.
        ASSERT_FALSE(result.observations.isEmpty());
        EXPECT_LT(result.observations[0].boundingBox.x(), 0.02);
        EXPECT_GT(result.observations[0].boundingBox.y(), 0.7);
        EXPECT_LE(result.observations[0].boundingBox.y() + result.observations[0].boundingBox.height(), 1.0);
    }
}
