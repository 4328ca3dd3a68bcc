/*
 * Checks the parsing of study card replies, the link built from a student number and the QR
 * picture made from a text. The record tests feed JSON literals to the parsers and expect absent
 * or null fields to come out as zero or empty text. The QR tests examine the module grid and the
 * pixels and, where the zbarimg tool is installed, read the picture back and compare the text.
 */
#include "invite/StudyCard.h"

#include "invite/StudyBringListModel.h"
#include "invite/StudyCodeInfoModel.h"
#include "platform/core/Endpoints.h"
#include "platform/core/Json.h"
#include "platform/core/QrImage.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
Json parse(const char* text)
{
    return Json::parse(QByteArray(text));
}

// What zbarimg reads from a picture ("" when it finds no code).
QString decode(const QImage& image)
{
    // The directory and the picture in it are removed when the function returns.
    QTemporaryDir dir;
    const QString path = dir.filePath("code.png");
    image.save(path);
    QProcess zbar;
    // All symbologies are switched off and then only QR is switched on, so no other kind of code
    // can be reported. The raw option prints the text without a type prefix.
    zbar.start("zbarimg", { "--quiet", "--raw", "-Sdisable", "-Sqrcode.enable", path });
    zbar.waitForFinished(10000);
    // Trimming removes the newline that the tool prints after the text. It would also remove
    // spaces at the ends of the text itself, so the texts compared here have none. A tool that
    // fails to run gives "", which fails the comparison.
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}
}

TEST(StudyCardRecords, CardInformationReadsLeniently)
{
    // Numbers and text are accepted for either field: "7" is read as 7, and 456 as "456". A value
    // that is not an object gives the same defaults as an empty object.
    const struct {
        const char* json;
        qint64 count;
        const char* code;
    } cases[] = {
        { R"({"childCount":3,"studentCode":"123"})", 3, "123" },
        { R"({"childCount":"7","studentCode":456})", 7, "456" },
        { R"({})", 0, "" },
        { R"(null)", 0, "" },
        { R"([1,2])", 0, "" },
        { R"({"childCount":null,"studentCode":null,"other":1})", 0, "" },
    };
    for (const auto& c : cases) {
        const StudyCodeInfoModel m = parseStudyCodeInfo(parse(c.json));
        EXPECT_EQ(m.childCount, c.count) << c.json;
        EXPECT_EQ(m.studentCode, QString::fromUtf8(c.code)) << c.json;
    }
    EXPECT_EQ(parseStudyCodeInfo(Json()).studentCode, QString());
}

TEST(StudyCardRecords, InviteeListKeepsServerOrderAndReadsTheServersTotalKey)
{
    const StudyBringList list = parseStudyBringList(parse(R"({"items":[
        {"account":"c","bindStudentCodeTime":"2024-03-01 10:00"},
        {"account":"a","bindStudentCodeTime":"2024-01-01"},
        {"account":"b"}], "totalCoues":150, "totalPages":2})"));
    ASSERT_EQ(list.items.size(), 3);
    EXPECT_EQ(list.items[0], (StudyBringListModel { "c", "2024-03-01 10:00" }));
    EXPECT_EQ(list.items[1].account, "a");
    EXPECT_EQ(list.items[2].bindStudentCodeTime, "");
    // The total is the server's figure of 150, not the number of items received, which is 3.
    EXPECT_EQ(list.total, 150);
    EXPECT_EQ(list.pages, 2);

    const StudyBringList other = parseStudyBringList(parse(R"({"totalCount":9})"));
    EXPECT_TRUE(other.items.isEmpty());
    EXPECT_EQ(other.total, 0) << "only totalCoues counts";
}

TEST(StudyCardRecords, ShareLinkJoinsTheNumberAsItIs)
{
    Endpoints endpoints;
    endpoints.h5ShareHost = "h5.example.test";
    EXPECT_EQ(StudyCard::studyCardShareLink(endpoints, "123"), "http://h5.example.test/#/?studentCode=123");
    EXPECT_EQ(StudyCard::studyCardShareLink(endpoints, ""), "http://h5.example.test/#/?studentCode=");
    // Spaces and the ampersand go into the link unchanged, with no trimming and no percent
    // encoding.
    EXPECT_EQ(StudyCard::studyCardShareLink(endpoints, " a&b "), "http://h5.example.test/#/?studentCode= a&b ");
}

TEST(StudyCardRecords, WebsiteIsTheFirstEntrysValue)
{
    EXPECT_EQ(
        StudyCard::websiteAddress(parse(R"({"result":[{"value":"https://a"},{"value":"https://b"}]})")), "https://a");
    // An entry without a value still gives an address, an empty one. Having no first entry, or a
    // result that is not an array, gives no address at all.
    EXPECT_EQ(StudyCard::websiteAddress(parse(R"({"result":[{"title":"x"}]})")), "");
    EXPECT_FALSE(StudyCard::websiteAddress(parse(R"({"result":[]})")).has_value());
    EXPECT_FALSE(StudyCard::websiteAddress(parse(R"({"result":{"value":"x"}})")).has_value());
    EXPECT_FALSE(StudyCard::websiteAddress(parse(R"({})")).has_value());
}

// The picture is exactly side x side, black and white only, with sharp
// modules, and a reader gets back exactly the text.
TEST(QrCodes, ExactSizeSharpModulesAndDecodeToTheText)
{
    if (QStandardPaths::findExecutable("zbarimg").isEmpty())
        GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
    const QString link = "http://h5.example.test/#/?studentCode=XB10001";
    // The link is 45 bytes long and needs 29 modules, or 37 with the quiet zone. None of these
    // sides is a multiple of 37, so the picture has to reach its exact size with pixels left over.
    for (int side : { 120, 134, 600 }) {
        const QImage image = StudyCard::qrCodeImage(link, side);
        ASSERT_FALSE(image.isNull()) << side;
        EXPECT_EQ(image.size(), QSize(side, side));
        EXPECT_EQ(image.format(), QImage::Format_Grayscale8);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                // Smooth scaling would leave grey pixels at the module edges. The assertion ends
                // the test at the first one instead of reporting thousands.
                const int v = qGray(image.pixel(x, y));
                ASSERT_TRUE(v == 0 || v == 255) << side << " at " << x << "," << y;
            }
        EXPECT_EQ(decode(image), link) << side;
    }
    EXPECT_EQ(decode(StudyCard::qrCodeImage("https://www.corvel.example/", 600)), "https://www.corvel.example/");
}

TEST(QrCodes, LevelLAndAQuietZone)
{
    // 50 bytes fit version 3 (29 modules) at level L; level M would need
    // version 4. Four light modules surround the code on every side.
    const QByteArray text(50, 'a');
    const QList<QList<bool>> modules = QrImage::modules(text);
    ASSERT_EQ(modules.size(), 29 + 2 * QrImage::kQuietZone);
    // Checks the outermost top row, left column and bottom row, which have to be light.
    for (int i = 0; i < modules.size(); ++i) {
        EXPECT_FALSE(modules[0][i]);
        EXPECT_FALSE(modules[i][0]);
        EXPECT_FALSE(modules[modules.size() - 1][i]);
    }
    // The finder pattern's corner module.
    EXPECT_TRUE(modules[QrImage::kQuietZone][QrImage::kQuietZone]);
}

TEST(QrCodes, NoCodeForEmptyTextOrATooSmallSide)
{
    // Each line has its own reason for giving no picture: there is no text, 10 pixels are fewer
    // than the modules of even the smallest code, and 4000 bytes are more than the largest QR code
    // can hold.
    EXPECT_TRUE(StudyCard::qrCodeImage("", 120).isNull());
    EXPECT_TRUE(StudyCard::qrCodeImage("abc", 10).isNull());
    EXPECT_TRUE(StudyCard::qrCodeImage(QString(4000, 'x'), 120).isNull());
}
