/*
 * Drives the feedback dialog with simulated clicks against a scripted account server and checks
 * what is sent, what notice appears and whether the dialog stays open. A picture travels from a
 * generated file, through the file panel's prepared answer and a click on the strip's last item,
 * to an upload request whose reply supplies the address; a later submission carries that address
 * in its JSON body. Replies and the panel's answer have to be set before the click that uses them.
 * Request counts are taken before an action, so that earlier traffic does not disturb the check.
 */
#include "me/FeekBackView.h"

#include "MeFixture.h"
#include "kit/ImageView.h"
#include "me/FeekImgCell.h"
#include "me/FeekTextFieldView.h"
#include "platform/core/Json.h"
#include "support/PicturesFolder.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QTemporaryDir>

using namespace MeTest;

class Feedback : public MeFixture {
protected:
    // The base set-up comes first because it creates the window, the host and the account client's
    // server, which the dialog needs here.
    void SetUp() override
    {
        MeFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        view = new FeekBackView(desktop, accountClient());
        view->attachTo(host);
        layout();
    }

    // Fills the whole picture with one colour, so a single pixel is enough to tell pictures apart.
    // The failure check is EXPECT, since ASSERT cannot be used in a function that returns a value.
    QString picture(const QString& name, const QColor& colour)
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // Yields an empty object when nothing was submitted, so a test for a missing key has to wait
    // for the request count first.
    QJsonObject lastBody() const
    {
        const auto sent = peer.requestsTo("/api/message/AddMessage");
        return sent.isEmpty() ? QJsonObject() : Json::parse(sent.last().body).object();
    }

    // A hidden HUD reads as an empty string, so comparing with a notice checks both that it shows
    // and what it says.
    QString hud()
    {
        ProgressHUD& shown = ProgressHUD::over(*window);
        return shown.isShowing() ? shown.status() : QString();
    }

    // Runs one successful upload from click to handled reply. The last cell is clicked because the
    // add item stays behind the picture. The wait is for exactly one more request than before, and
    // the final pause lets the dialog react to the reply.
    void upload(const QString& path, const QJsonValue& result)
    {
        const int before = peer.count("/api/Upload/UploadFileForAsset");
        peer.script("/api/Upload/UploadFileForAsset", ScriptedReply::json(envelope(true, result)));
        desktop.standingAnswer = path;
        click(view->cells().last()->iconImg());
        ASSERT_TRUE(TestEnv::waitFor([&] { return peer.count("/api/Upload/UploadFileForAsset") == before + 1; }));
        ASSERT_TRUE(repliesHandled());
        TestEnv::spin(100);
    }

    QTemporaryDir dir;
    QPointer<FeekBackView> view;
};

TEST_F(Feedback, EmptinessChecksComeInOrderAndSpacesCountAsText)
{
    peer.script("/api/message/AddMessage", ScriptedReply::json(envelope(true)));
    struct Case {
        QString content, contact, notice;
        bool sent;
    };
    // The second case has a contact but no content and still asks for content, which shows the
    // order of the checks. In the last case three spaces and one space are accepted, so the fields
    // are not trimmed.
    const Case cases[] = {
        { "", "", "请输入反馈内容", false },
        { "", "138", "请输入反馈内容", false },
        { "卡顿", "", "请输入联系方式", false },
        { "   ", " ", "反馈成功", true },
    };
    for (const Case& c : cases) {
        // A notice left from the previous case could otherwise be mistaken for this one's.
        ProgressHUD::over(*window).hide(false);
        view->attachTo(host);
        view->inputText()->setText(c.content);
        view->input1Text()->setText(c.contact);
        const int before = peer.count("/api/message/AddMessage");
        click(view->sureBtn());
        // A notice that follows a reply has to be waited for. Where no request is expected there
        // is no event to wait for, so a fixed pause gives a wrong request time to show up.
        if (c.sent)
            ASSERT_TRUE(TestEnv::waitFor([&] { return hud() == c.notice; }));
        else
            TestEnv::spin(100);
        EXPECT_EQ(hud(), c.notice) << c.content.toStdString() << "/" << c.contact.toStdString();
        EXPECT_EQ(peer.count("/api/message/AddMessage") - before, c.sent ? 1 : 0);
    }
    EXPECT_FALSE(view->isAttached()) << "a successful submission closes the dialog";
    EXPECT_EQ(view->inputText()->text(), "   ") << "closing keeps what was typed";
}

TEST_F(Feedback, BodyCarriesThePictureAddressOnlyWhileAPictureIsUploaded)
{
    // The refusal is deliberate: it keeps the dialog open, so the same view can submit three times
    // in this test.
    peer.script("/api/message/AddMessage", ScriptedReply::json(envelope(false)));
    view->inputText()->setText("内容");
    view->input1Text()->setText("a@b.c");
    click(view->sureBtn());
    ASSERT_TRUE(TestEnv::waitFor([&] { return peer.count("/api/message/AddMessage") == 1; }));
    // Comparing the whole object proves that imageUrl is absent, not merely empty.
    EXPECT_EQ(lastBody(), (QJsonObject { { "content", "内容" }, { "mobile", "a@b.c" } }));
    EXPECT_EQ(peer.requestsTo("/api/message/AddMessage").last().method, "POST");
    // Without waiting for the reply, the dialog would be found open simply because the refusal had
    // not arrived yet.
    ASSERT_TRUE(repliesHandled());
    TestEnv::spin(100);
    EXPECT_TRUE(view->isAttached()) << "a refused submission leaves the dialog open";

    upload(picture("one.png", Qt::red), "http://files/one.jpeg");
    ASSERT_EQ(view->imgArr(), QStringList { "http://files/one.jpeg" });
    // value(0) gives a default part when the request has none, so the checks below fail instead of
    // reading out of range.
    const RecordedPart part = peer.requestsTo("/api/Upload/UploadFileForAsset").last().parts().value(0);
    EXPECT_EQ(part.name, "file");
    EXPECT_EQ(part.fileName, std::optional<QString>("file.jpeg"));
    EXPECT_EQ(part.contentType, "image/jpeg");
    // The picked file is a PNG, yet the data must decode as JPEG. The 40 x 30 size shows that
    // converting it did not scale it.
    EXPECT_TRUE(QImage::fromData(part.data, "JPEG").size() == QSize(40, 30));

    click(view->sureBtn());
    ASSERT_TRUE(TestEnv::waitFor([&] { return peer.count("/api/message/AddMessage") == 2; }));
    EXPECT_EQ(lastBody().value("imageUrl").toString(), "http://files/one.jpeg");

    // With a picture present the first cell is the picture, so this is its delete icon. Deleting
    // must empty both lists and leave one cell, the add item.
    click(view->cells().first()->delImg());
    TestEnv::spin(50);
    EXPECT_TRUE(view->imgArr().isEmpty());
    EXPECT_TRUE(view->imgImgArr().isEmpty());
    EXPECT_EQ(view->cells().size(), 1);
    click(view->sureBtn());
    ASSERT_TRUE(TestEnv::waitFor([&] { return peer.count("/api/message/AddMessage") == 3; }));
    EXPECT_FALSE(lastBody().contains("imageUrl"));
}

TEST_F(Feedback, StripShowsThePictureThenTheAddItemAndOnlyTheAddItemOpensThePanel)
{
    ASSERT_EQ(view->cells().size(), 1);
    EXPECT_EQ(view->cells()[0]->iconImg()->imageName(), "feek_add");
    EXPECT_TRUE(view->cells()[0]->delImg()->isHidden());

    upload(picture("red.png", Qt::red), "http://files/red.jpeg");
    ASSERT_EQ(view->cells().size(), 2);
    EXPECT_EQ(view->cells()[0]->iconImg()->image().pixelColor(5, 5), QColor(Qt::red));
    EXPECT_FALSE(view->cells()[0]->delImg()->isHidden());
    EXPECT_EQ(view->cells()[1]->iconImg()->imageName(), "feek_add");

    // The panel lists pictures.
    EXPECT_EQ(desktop.panels.last().choice.filters, QStringList { "图片 (*.jpeg *.png *.jpg)" });
    EXPECT_FALSE(desktop.panels.last().save);
    // The panel from the upload is already recorded, so the click on the picture is judged by the
    // list not growing.
    const qsizetype opened = desktop.panels.size();
    click(view->cells()[0]->iconImg());
    EXPECT_EQ(desktop.panels.size(), opened) << "a click on the picture opens nothing";

    // A second picture replaces the first only when its upload succeeds.
    peer.script("/api/Upload/UploadFileForAsset", ScriptedReply::json(envelope(false)));
    desktop.standingAnswer = picture("blue.png", Qt::blue);
    click(view->cells()[1]->iconImg());
    ASSERT_TRUE(TestEnv::waitFor([&] { return peer.count("/api/Upload/UploadFileForAsset") == 2; }));
    ASSERT_TRUE(repliesHandled());
    TestEnv::spin(100);
    // The red address must survive the refusal of the blue picture.
    EXPECT_EQ(view->imgArr(), QStringList { "http://files/red.jpeg" });

    upload(picture("green.png", Qt::green), "http://files/green.jpeg");
    EXPECT_EQ(view->imgArr(), QStringList { "http://files/green.jpeg" });
    // Still two cells, picture and add item: the green picture took the red one's place and was
    // not appended.
    ASSERT_EQ(view->cells().size(), 2);
    EXPECT_EQ(view->cells()[0]->iconImg()->image().pixelColor(5, 5), QColor(Qt::green));
}

// 添加图片 opens its panel where the user keeps pictures (the Pictures
// folder, or home where there is none), not in the folder the program was
// started from.
TEST_F(Feedback, ThePicturePanelOpensWhereTheUserKeepsPictures)
{
    // The cell is looked up inside the lambda, so each call clicks the strip's current last item.
    PicturesFolder::expectPanelsOpenWherePicturesAreKept(desktop, [&] { click(view->cells().last()->iconImg()); });
}

TEST_F(Feedback, AnUploadWithoutAnAddressOrAnUnreadableFileChangesNothing)
{
    // The envelope reports success but its result is null, so success alone must not count as an
    // uploaded picture.
    upload(picture("red.png", Qt::red), QJsonValue::Null);
    EXPECT_TRUE(view->imgArr().isEmpty());
    EXPECT_EQ(hud(), "图片上传失败");

    // The name ends in .png but the content cannot be decoded. Closing the file writes the text
    // out before the dialog reads it.
    QFile junk(dir.filePath("junk.png"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    const int uploads = peer.count("/api/Upload/UploadFileForAsset");
    // Called directly, without the panel. The unchanged request count shows that the file is
    // rejected before anything is sent.
    view->uploadPickedImage(junk.fileName());
    TestEnv::spin(100);
    EXPECT_EQ(peer.count("/api/Upload/UploadFileForAsset"), uploads);
    EXPECT_EQ(hud(), "无法读取该图片");
    EXPECT_EQ(view->cells().size(), 1);
}

TEST_F(Feedback, BackdropAndCloseIconCloseTheCardAndHeaderDoNot)
{
    EXPECT_EQ(view->bgView()->size(), QSize(397, 500));
    EXPECT_EQ(view->inputText()->placeholder(), "请输入内容");
    EXPECT_EQ(view->input1Text()->placeholder(), "如果需要我们联系您，请填写您的手机/电子邮件");
    EXPECT_LE(view->sureBtn()->geometry().bottom(), 500) << "everything fits in the card";
    // Clicks on the card's header must not reach the backdrop behind it.
    click(view->bgImg());
    click(view->tipLab());
    EXPECT_TRUE(view->isAttached());
    clickAt(view, QPoint(5, 5));
    EXPECT_FALSE(view->isAttached());
    EXPECT_EQ(peer.count("/api/message/AddMessage"), 0);
    // Closing detaches the view without destroying it, so the same one can be attached again for
    // the close icon.
    view->attachTo(host);
    layout();
    click(view->closeImg());
    EXPECT_FALSE(view->isAttached());
}

// A picture upload or a submission that fails without the server's own
// message (an HTTP error, a connection closed without an answer, an empty
// refusal) says that sending failed; the typed text and the card stay.
TEST_F(Feedback, FailedSendingSaysSoAndKeepsWhatWasTyped)
{
    // Each reply serves twice per round, first for the upload and then for the submission.
    const struct {
        const char* name;
        ScriptedReply reply;
    } cases[] = {
        { "HTTP 500", ScriptedReply::text("Internal Server Error", 500) },
        { "closed without an answer", ScriptedReply::dropped() },
        { "refused without a message",
            ScriptedReply::json(QJsonObject { { "isSucceed", "false" }, { "message", "" } }) },
    };
    // Filled once, before the loop, so the text has to survive the failures of all three rounds.
    view->inputText()->setText("反馈内容");
    view->input1Text()->setText("13800000000");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressHUD::over(*window).hide(false);
        // The previous round ended with a click, so the pause is needed here as well.
        TestEnv::spin(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
        const int uploads = peer.count("/api/Upload/UploadFileForAsset");
        peer.script("/api/Upload/UploadFileForAsset", c.reply);
        desktop.standingAnswer = picture("p.png", Qt::red);
        click(view->cells().last()->iconImg());
        ASSERT_TRUE(TestEnv::waitFor([&] { return hud() == "图片上传失败"; }));
        // Exactly one more request: a failed upload is not sent again.
        EXPECT_EQ(peer.count("/api/Upload/UploadFileForAsset"), uploads + 1);
        EXPECT_TRUE(view->imgArr().isEmpty());

        ProgressHUD::over(*window).hide(false);
        // A pause, so that the next click is not taken for a double click.
        TestEnv::spin(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
        peer.script("/api/message/AddMessage", c.reply);
        click(view->sureBtn());
        ASSERT_TRUE(TestEnv::waitFor([&] { return hud() == "反馈发送失败，请稍后重试"; }));
        TestEnv::spin(100);
        EXPECT_TRUE(view->isAttached());
        EXPECT_EQ(view->inputText()->text(), "反馈内容");
        EXPECT_EQ(view->input1Text()->text(), "13800000000");
    }
}
