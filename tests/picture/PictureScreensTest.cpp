// The stand-alone picture screens: the result screen, the history screen and
// the translation screen with its two windows.

#include "PictureFixture.h"
#include "kit/CustomTipView.h"
#include "kit/HomeCustomView.h"
#include "kit/ImageView.h"
#include "kit/LoadingView.h"
#include "kit/PopUpButton.h"
#include "kit/TimedTip.h"
#include "kit/standalone/TipTool.h"
#include "picture/PictureHistoryTable.h"
#include "picture/PictureTanslateHistroyCell.h"
#include "picture/standalone/PictureDetailVC.h"
#include "picture/standalone/PictureHistoryVC.h"
#include "picture/standalone/PictureTranslationVC.h"
#include "platform/core/Defaults.h"
#include "platform/ui/WindowHost.h"
#include "records/LanguageListModel.h"
#include "records/PersistKeys.h"
#include "records/PictureHistoryStore.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <type_traits>

using namespace PictureTest;

namespace {
QColor centrePixel(ImageView* view)
{
    const QImage image = view->image();
    return image.isNull() ? QColor() : image.pixelColor(2, 2);
}

void screenshot(QWidget* window, const QString& name)
{
    TestEnv::spin(60);
    window->grab().save(QDir(TestEnv::outputDir()).filePath(name));
}
}

class PictureScreens : public PictureFixture {
protected:
    // The tip of the screen's window, and whether it shows the text.
    TipTool& tips() { return TipTool::of(*window); }
    bool tipShows(const QString& text)
    {
        CustomTipView* tip = tips().tipView();
        return tip->isAttached() && tip->tipLab()->text() == text;
    }

    void TearDown() override
    {
        if (window)
            tips().tipView()->removeFromSuperview();
        delete window.data();
        PictureFixture::TearDown();
    }

    template <class Screen, class... More> Screen* show(More&... more)
    {
        auto* screen = new Screen(desktop, more...);
        window = PictureHistoryVC::makeWindow(screen);
        window->deminiaturize();
        return screen;
    }

    QPointer<WindowHost> window;
};

TEST_F(PictureScreens, ResultScreenShowsARecordAndSwitchesBetweenItsPictures)
{
    PictureDetailVC* vc = show<PictureDetailVC>();
    EXPECT_EQ(vc->size(), QSize(900, 600));
    EXPECT_EQ(vc->langueLab()->text(), "自动检测=>中文");
    PictureHistoryModel first = record(1, "1700000000.25");
    first.form = "英文";
    first.to = "日语";
    vc->setModel(first);
    // The translated picture first, the language line and both texts.
    EXPECT_EQ(centrePixel(vc->imageImg()), QColor(Qt::green));
    EXPECT_EQ(vc->langueLab()->text(), "英文 => 日语");
    EXPECT_EQ(vc->shebieJieguoLab()->text(), "src 1700000000.25");
    EXPECT_EQ(vc->fanyijieguoLab()->text(), "dst 1700000000.25");
    EXPECT_EQ(vc->newLab()->layerColor(), PictureDetailVC::chosenTabColor());
    // The picture in the left half, the texts in the right.
    EXPECT_LT(vc->imageImg()->geometry().right(), 450);
    EXPECT_GE(vc->scrollView()->geometry().left(), 450);
    EXPECT_EQ(vc->scrollView()->geometry().right(), 889);
    screenshot(window, "picture-detail-screen.png");

    click(vc->oldLab());
    EXPECT_EQ(centrePixel(vc->imageImg()), QColor(Qt::blue));
    EXPECT_EQ(vc->oldLab()->layerColor(), PictureDetailVC::chosenTabColor());
    EXPECT_EQ(vc->newLab()->layerColor(), PictureDetailVC::tabColor());
    screenshot(window, "picture-detail-screen-sent.png");

    // Another record shows its translated picture; the tabs keep their look.
    PictureHistoryModel second = record(2, "2.0");
    second.newImgage = *PictureImageCodec::encode(picture(50, 40, Qt::magenta));
    vc->setModel(second);
    EXPECT_EQ(centrePixel(vc->imageImg()), QColor(Qt::magenta));
    EXPECT_EQ(vc->oldLab()->layerColor(), PictureDetailVC::chosenTabColor());
    click(vc->newLab());
    EXPECT_EQ(centrePixel(vc->imageImg()), QColor(Qt::magenta));
    EXPECT_EQ(vc->newLab()->layerColor(), PictureDetailVC::chosenTabColor());
    EXPECT_EQ(vc->oldLab()->layerColor(), PictureDetailVC::tabColor());

    // A damaged picture text shows an empty picture.
    second.oldImgage = "@@@";
    vc->setModel(second);
    click(vc->oldLab());
    EXPECT_TRUE(vc->imageImg()->image().isNull());
}

TEST_F(PictureScreens, ResultScreenCopiesEitherTextAndKeepsLongTextsWhole)
{
    PictureDetailVC* vc = show<PictureDetailVC>();
    PictureHistoryModel r = record(1, "1.0");
    r.sourceText = QString("recognised line\n").repeated(60);
    r.resultText = "";
    vc->setModel(r);
    click(vc->copy1Lab());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), r.sourceText);
    EXPECT_TRUE(tipShows("复制成功"));
    EXPECT_EQ(tips().tipView()->host(), vc);
    ASSERT_TRUE(TestEnv::waitFor([this] { return !tips().tipView()->isAttached(); }, 30000));
    // An empty text is copied as it is, and confirmed.
    click(vc->copy2Lab());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "");
    EXPECT_TRUE(tipShows("复制成功"));
    // Sixty lines are all there: the document is as high as the text and
    // the area scrolls; an empty text needs no scroller.
    TestEnv::spin(30);
    EXPECT_GT(vc->contentView()->height(), 400);
    EXPECT_GE(vc->shebieJieguoLab()->height(), vc->shebieJieguoLab()->heightForWidth(400));
    EXPECT_TRUE(vc->scrollView()->verticalScrollBar()->isVisible());
    EXPECT_FALSE(vc->scroll1View()->verticalScrollBar()->isVisible());
}

TEST_F(PictureScreens, ResultScreenSavesTheTranslatedPictureAsPng)
{
    PictureDetailVC* vc = show<PictureDetailVC>();
    vc->setModel(record(1733212345.123456, "1733212345.123456"));
    click(vc->oldLab()); // the sent picture is on screen; the translated one is saved

    // Cancelled: nothing written, nothing said.
    desktop.standingAnswer.reset();
    click(vc->saveLab());
    TestEnv::spin(50);
    ASSERT_EQ(panelRequests.size(), 1);
    EXPECT_TRUE(panelRequests[0].save);
    EXPECT_EQ(panelRequests[0].choice.filters, QStringList { "*.png" });
    EXPECT_EQ(panelRequests[0].choice.suggestedName, "1733212345.123456.png");
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(tips().tipView()->isAttached());

    const QString path = dir.filePath("saved.png");
    desktop.standingAnswer = path;
    click(vc->saveLab());
    ASSERT_TRUE(TestEnv::waitFor([&] { return QFile::exists(path); }));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(8).startsWith("\x89PNG"));
    EXPECT_EQ(QImage(path).pixelColor(2, 2), QColor(Qt::green));
    TestEnv::spin(30);
    EXPECT_FALSE(tips().tipView()->isAttached());

    // A place that cannot be written says so.
    desktop.standingAnswer = dir.filePath("missing/dir/x.png");
    click(vc->saveLab());
    ASSERT_TRUE(TestEnv::waitFor([this] { return tipShows("保存失败"); }));
    tips().tipView()->removeFromSuperview();

    // A record without a readable translated picture has nothing to save:
    // no panel.
    PictureHistoryModel damaged = record(2, "2.0");
    damaged.newImgage = "not a picture";
    vc->setModel(damaged);
    const int panels = int(panelRequests.size());
    click(vc->saveLab());
    TestEnv::spin(30);
    EXPECT_EQ(panelRequests.size(), panels);
    EXPECT_TRUE(tipShows("保存失败"));
}

TEST_F(PictureScreens, HistoryScreenListsOpensAndDeletesTheRecordItself)
{
    PictureHistoryVC* list = show<PictureHistoryVC>(defaults());
    EXPECT_EQ(list->dataArr().count(), 0);
    EXPECT_TRUE(list->scrollView()->visibleCells().isEmpty());
    EXPECT_TRUE(list->scrollView()->emptyLab()->isVisible());
    EXPECT_EQ(list->scrollView()->emptyLab()->text(), "暂无历史记录");
    screenshot(window, "picture-history-screen-empty.png");
    window->close();

    for (int i = 1; i <= 3; ++i)
        appendRecord(defaults(), record(i, QString::number(i) + ".0"));
    // Shown again: the list is read again.
    window->deminiaturize();
    ASSERT_EQ(list->dataArr().count(), 3);
    TestEnv::spin(20);
    QList<PictureTanslateHistroyCell*> cells = list->scrollView()->visibleCells();
    ASSERT_EQ(cells.size(), 3);
    EXPECT_FALSE(list->scrollView()->emptyLab()->isVisible());
    EXPECT_EQ(cells[0]->titleLab()->text(), "1.0");
    EXPECT_EQ(cells[2]->titleLab()->text(), "3.0");
    EXPECT_EQ(list->scrollView()->geometry(), QRect(0, 10, 900, 580));
    ASSERT_TRUE(TestEnv::waitFor([&] { return !cells[2]->thumbnailPending(); }));
    screenshot(window, "picture-history-screen.png");

    // "查看" opens the record in the result window.
    EXPECT_FALSE(list->hasDetailWindow());
    click(cells[1]->lookLab());
    ASSERT_TRUE(list->hasDetailWindow());
    EXPECT_TRUE(list->detailWindow()->isVisible());
    ASSERT_TRUE(list->vc()->model().has_value());
    EXPECT_EQ(list->vc()->model()->title, "2.0");
    EXPECT_EQ(list->vc()->fanyijieguoLab()->text(), "dst 2.0");
    EXPECT_EQ(centrePixel(list->vc()->imageImg()), QColor(Qt::green));
    WindowHost* detail = list->detailWindow();
    click(cells[2]->lookLab());
    EXPECT_EQ(list->detailWindow(), detail);
    EXPECT_EQ(list->vc()->model()->title, "3.0");

    // A record arrives from a translation meanwhile; "删除" on the first row
    // removes that record and keeps the new one, without a message.
    appendRecord(defaults(), record(4, "4.0"));
    click(cells[0]->delLab());
    TestEnv::spin(20);
    QList<PictureHistoryModel> stored = PictureHistoryStore::read(defaults());
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored[0].title, "2.0");
    EXPECT_EQ(stored[2].title, "4.0");
    EXPECT_FALSE(tips().tipView()->isAttached());
    // The rows below moved up and act on their new places.
    cells = list->scrollView()->visibleCells();
    ASSERT_EQ(cells.size(), 3);
    EXPECT_EQ(cells[0]->titleLab()->text(), "2.0");
    click(cells[0]->lookLab());
    EXPECT_EQ(list->vc()->model()->title, "2.0");
    click(cells[0]->delLab());
    TestEnv::spin(20);
    EXPECT_EQ(PictureHistoryStore::read(defaults()).first().title, "3.0");

    // Deleting the last rows leaves an empty stored list, not a missing key.
    for (int i = 0; i < 2; ++i) {
        cells = list->scrollView()->visibleCells();
        ASSERT_FALSE(cells.isEmpty());
        click(cells[0]->delLab());
        TestEnv::spin(20);
    }
    EXPECT_EQ(list->dataArr().count(), 0);
    EXPECT_TRUE(list->scrollView()->emptyLab()->isVisible());
    EXPECT_TRUE(defaults().value(PictureHistoryStore::key(defaults())).isArray());
    EXPECT_TRUE(defaults().value(PictureHistoryStore::key(defaults())).toArray().isEmpty());
}

TEST_F(PictureScreens, TranslationScreenFillsItsPairFromTheStoreOrTheDefaults)
{
    PictureTranslationVC* vc = show<PictureTranslationVC>(defaults(), accountClient());
    EXPECT_EQ(vc->size(), QSize(900, 600));
    // Filled when the view loads, not later.
    EXPECT_EQ(vc->sourceBtn()->count(), 21);
    EXPECT_EQ(vc->targetBtn()->count(), 20);
    EXPECT_EQ(vc->sourceBtn()->currentText(), "自动检测");
    EXPECT_EQ(vc->targetBtn()->currentText(), "中文");
    ASSERT_TRUE(vc->leftModel && vc->rightModel);
    EXPECT_EQ(vc->leftModel->originalKey, "auto");
    EXPECT_EQ(vc->rightModel->translationKey, "zh");
    EXPECT_EQ(vc->tipLab()->text(), "注:支持png、jpeg、jpg、bmp格式，图片大小限制5M内，宽高不超过4000*4000");
    EXPECT_EQ(vc->historyLab()->geometry(), QRect(25, 9, 100, 30));
    EXPECT_EQ(vc->selectLab()->geometry(), QRect(775, 9, 100, 30));
    EXPECT_EQ(vc->sureLab()->geometry(), QRect(780, 550, 100, 30));
    EXPECT_EQ(vc->changeImg()->geometry(), QRect(437, 15, 26, 18));
    screenshot(window, "picture-translation-screen.png");

    // Choosing "英文" as target stores the row; a new screen shows it.
    const int english = vc->targetBtn()->findText("英文");
    vc->targetBtn()->setCurrentIndex(english);
    emit vc->targetBtn()->activated(english);
    const std::optional<LanguageListModel> stored
        = LanguageListModel::stored(defaults(), PersistKeys::LanguageKeys::rightTpModel);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->name, "英文");
    EXPECT_EQ(stored->translationKey, "en");
    const int japanese = vc->sourceBtn()->findText("日语");
    vc->sourceBtn()->setCurrentIndex(japanese);
    emit vc->sourceBtn()->activated(japanese);
    EXPECT_EQ(LanguageListModel::stored(defaults(), PersistKeys::LanguageKeys::leftTpModel)->originalKey, "jp");

    PictureTranslationVC again(desktop, defaults(), accountClient());
    again.loadViewIfNeeded();
    EXPECT_EQ(again.targetBtn()->currentText(), "英文");
    EXPECT_EQ(again.sourceBtn()->currentText(), "日语");
    EXPECT_EQ(again.rightModel->name, "英文");

    // A stored language the list does not hold falls back to the default.
    LanguageListModel::store(
        defaults(), PersistKeys::LanguageKeys::rightTpModel, LanguageListModel { "K", "克林贡语", "tlh", "tlh" });
    PictureTranslationVC other(desktop, defaults(), accountClient());
    other.loadViewIfNeeded();
    EXPECT_EQ(other.targetBtn()->currentText(), "中文");
    EXPECT_EQ(other.rightModel->name, "中文");
}

TEST_F(PictureScreens, TranslationScreenPicksUploadsAndOpensTheResult)
{
    const QImage translated = picture(90, 60, Qt::yellow);
    peer.script("/api/Translation/BaiduTanslation",
        QList<ScriptedReply> { ScriptedReply::json(goodReply(translated)),
            ScriptedReply::json(QJsonObject { { "isSucceed", "true" },
                { "result",
                    QJsonObject { { "error_code", 52001 }, { "error_msg", "请求超时" },
                        { "data", goodReply(translated)["result"].toObject()["data"] } } } }),
            ScriptedReply::json(QJsonObject { { "isSucceed", "false" }, { "message", "" } }),
            ScriptedReply::text("down", 500) });
    PictureTranslationVC* vc = show<PictureTranslationVC>(defaults(), accountClient());

    // No picture yet: a tip, no request, and the picture area opens nothing
    // while the history is empty.
    click(vc->sureLab());
    EXPECT_TRUE(tipShows("请先选择图片"));
    EXPECT_EQ(tips().tipView()->host(), vc);
    // (The tip covers the screen for its second.)
    ASSERT_TRUE(TestEnv::waitFor([this] { return !tips().tipView()->isAttached(); }, 30000));
    click(vc->selectImg());
    TestEnv::spin(50);
    EXPECT_EQ(peer.count("/api/Translation/BaiduTanslation"), 0);
    EXPECT_FALSE(vc->hasDetailWindow());

    // The arrow opens the same panel as "选择图片"; a file that is no
    // picture leaves the area empty.
    const QString junk = dir.filePath("notes.png");
    {
        QFile file(junk);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    }
    desktop.standingAnswer = junk;
    click(vc->changeImg());
    ASSERT_TRUE(TestEnv::waitFor([&] { return vc->selectImgArr == QStringList { junk }; }));
    EXPECT_EQ(panelRequests.last().choice.filters, QStringList { "*.jpeg *.png *.jpg" });
    EXPECT_TRUE(vc->selectImg()->image().isNull());

    const QString file = dir.filePath("sign.jpg");
    ASSERT_TRUE(picture(160, 120, Qt::red).save(file, "JPEG", 95));
    desktop.standingAnswer = file;
    click(vc->selectLab());
    ASSERT_TRUE(TestEnv::waitFor([&] { return !vc->selectImg()->image().isNull(); }));
    EXPECT_EQ(vc->selectImgArr, QStringList { file });
    EXPECT_EQ(panelRequests.size(), 2);
    screenshot(window, "picture-translation-screen-picked.png");

    // A good reply: one record at the end of the user's list, the result
    // window with the translated picture and the language line.
    appendRecord(defaults(), record(5, "5.0"));
    click(vc->sureLab());
    EXPECT_TRUE(vc->tipView()->isAttached());
    EXPECT_EQ(vc->tipView()->tipLab()->text(), "识别中...");
    ASSERT_TRUE(TestEnv::waitFor([&] { return vc->hasDetailWindow() && vc->detailWindow()->isVisible(); }));
    EXPECT_FALSE(vc->tipView()->isAttached());
    const RecordedRequest sent = peer.requestsTo("/api/Translation/BaiduTanslation").first();
    EXPECT_EQ(sent.rawQuery, "from=auto&to=zh&paste=1&type=5");
    ASSERT_EQ(sent.parts().size(), 1);
    EXPECT_EQ(sent.parts()[0].name, "file");
    EXPECT_EQ(QImage::fromData(sent.parts()[0].data).size(), QSize(160, 120));
    QList<PictureHistoryModel> stored = PictureHistoryStore::read(defaults());
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].title, "5.0");
    EXPECT_EQ(stored[1].resultText, "你好");
    EXPECT_EQ(stored[1].form, "自动检测");
    EXPECT_EQ(stored[1].to, "中文");
    EXPECT_EQ(vc->vc()->langueLab()->text(), "自动检测 => 中文");
    EXPECT_EQ(vc->vc()->imageImg()->image().size(), QSize(90, 60));
    EXPECT_EQ(vc->vc()->model()->title, stored[1].title);
    screenshot(vc->detailWindow(), "picture-translation-screen-result.png");

    // A refusal shows the card with its own text, not the message; nothing
    // is stored, the picture and the pair stay.
    click(vc->sureLab());
    ASSERT_TRUE(TestEnv::waitFor([&] { return vc->errorView()->isShown(); }));
    EXPECT_EQ(vc->errorView()->view()->tipLab()->text(), "提示");
    EXPECT_FALSE(vc->tipView()->isAttached());
    EXPECT_EQ(PictureHistoryStore::read(defaults()).size(), 2);
    EXPECT_FALSE(vc->selectImg()->image().isNull());
    ASSERT_TRUE(TestEnv::waitFor([&] { return !vc->errorView()->isShown(); }, 30000));

    // A refused envelope only takes the overlay away (the message is the
    // REST client's); a call with no answer says "翻译失败".
    click(vc->sureLab());
    ASSERT_TRUE(TestEnv::waitFor([&] { return peer.count("/api/Translation/BaiduTanslation") == 3; }));
    ASSERT_TRUE(TestEnv::waitFor([&] { return !vc->tipView()->isAttached(); }));
    EXPECT_FALSE(vc->errorView()->isShown());
    click(vc->sureLab());
    ASSERT_TRUE(TestEnv::waitFor([&] { return vc->errorView()->isShown(); }));
    EXPECT_EQ(vc->errorView()->view()->tipLab()->text(), "翻译失败");
    EXPECT_EQ(PictureHistoryStore::read(defaults()).size(), 2);

    ASSERT_TRUE(TestEnv::waitFor([&] { return !vc->errorView()->isShown(); }, 30000));

    // The picture area opens the newest stored result.
    vc->detailWindow()->close();
    vc->vc()->setModel(record(1, "old"));
    click(vc->selectImg());
    EXPECT_TRUE(vc->detailWindow()->isVisible());
    EXPECT_EQ(vc->vc()->model()->title, stored[1].title);

    // "历史记录" brings the history window with every stored record.
    EXPECT_FALSE(vc->hasHistoryWindow());
    click(vc->historyLab());
    ASSERT_TRUE(vc->hasHistoryWindow());
    EXPECT_TRUE(vc->historyWindow()->isVisible());
    ASSERT_NE(vc->historyVC(), nullptr);
    EXPECT_EQ(vc->historyVC()->dataArr().count(), 2);
    EXPECT_EQ(vc->historyWindow()->size(), QSize(900, 600));
}

TEST_F(PictureScreens, TranslationScreenDropsAReplyThatArrivesAfterItIsGone)
{
    peer.script(
        "/api/Translation/BaiduTanslation", ScriptedReply::json(goodReply(picture(20, 20, Qt::yellow))).after(300));
    PictureTranslationVC* vc = show<PictureTranslationVC>(defaults(), accountClient());
    vc->selectImg()->setImage(picture(40, 40, Qt::red));
    click(vc->sureLab());
    ASSERT_TRUE(TestEnv::waitFor([&] { return peer.count("/api/Translation/BaiduTanslation") == 1; }));
    delete window.data();
    TestEnv::spin(600);
    EXPECT_TRUE(PictureHistoryStore::read(defaults()).isEmpty());
}
