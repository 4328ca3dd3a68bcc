/*
 * Checks two contact cards laid over a host widget: one with four rows of values to copy, and one
 * with a code picture loaded from the peer. The tests attach a card to the host, lay it out so
 * that clicks land on real positions, click its parts, and read the clipboard, the alert, the
 * labels and whether the card is still attached. Closing a card only detaches it, so the same
 * object is attached again.
 */
#include "MeFixture.h"
#include "kit/ImageView.h"
#include "kit/RemoteImageLoader.h"
#include "me/BusinessCooperationAlertView.h"
#include "me/BusinessCooperationItemModel.h"
#include "me/BusinessCooperationItemView.h"
#include "me/ContactCustomerAlertView.h"

#include <QBuffer>
#include <QImage>

using namespace MeTest;

namespace {
// Builds one item for each value, in order; an empty list gives no items.
QList<BusinessCooperationItemModel> models(const QStringList& values)
{
    QList<BusinessCooperationItemModel> list;
    for (const QString& v : values) {
        BusinessCooperationItemModel m;
        m.value = v;
        // Unlike any caption on the card, so a caption taken from the item would be noticed.
        m.title = "title of " + v;
        list.append(m);
    }
    return list;
}

// Reads the rows in the order the card lists them, so a value put in the wrong row shows up as
// well as a wrong value.
QStringList rowValues(BusinessCooperationAlertView* card)
{
    QStringList out;
    for (BusinessCooperationItemView* row : card->rowsInListOrder())
        out << row->tip1Lab()->text();
    return out;
}
}

// Starts each test with the card attached to the host and laid out.
class BusinessCard : public MeFixture {
protected:
    void SetUp() override
    {
        MeFixture::SetUp();
        card = new BusinessCooperationAlertView();
        card->attachTo(host);
        layout();
    }
    // Becomes null by itself if the card is deleted.
    QPointer<BusinessCooperationAlertView> card;
};

TEST_F(BusinessCard, RowsAreFilledByPositionWhateverTheTitlesSay)
{
    const QString d = BusinessCooperationItemView::defaultValue();
    struct Case {
        QStringList values;
        QStringList shown;
    };
    // Each case starts from what the previous one left.
    const Case cases[] = {
        { {}, { d, d, d, d } },
        { { "wx1", "qq1" }, { "wx1", "qq1", d, d } },
        { { "wx", "qq", "tel", "url", "kefu" }, { "wx", "qq", "tel", "url" } },
        { { "a" }, { "a", "qq", "tel", "url" } },
    };
    for (const Case& c : cases) {
        // Values go in by position. Five values fill four rows and "kefu" is dropped; the single
        // "a" after that replaces only the first row, and the others keep "qq", "tel" and "url".
        card->setTitlArr(models(c.values));
        EXPECT_EQ(rowValues(card), c.shown) << c.values.join(",").toStdString();
    }
    // The captions stay the card's own; the "title of ..." texts of the items are not shown.
    EXPECT_EQ(card->weixinView()->tipLab()->text(), "合作微信");
    EXPECT_EQ(card->qqView()->tipLab()->text(), "合作QQ");
    EXPECT_EQ(card->phoneView()->tipLab()->text(), "合作电话");
    EXPECT_EQ(card->urlView()->tipLab()->text(), "网站地址");
    EXPECT_LT(card->qqView()->y(), card->phoneView()->y());
    EXPECT_LT(card->phoneView()->y(), card->urlView()->y());
}

TEST_F(BusinessCard, OnlyTheCopyIconCopiesItsRowsValueAndTheCardStaysOpen)
{
    card->setTitlArr(models({ "wx", "qq", "tel", "url" }));
    layout();
    click(card->phoneView());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before") << "a click on the row itself copies nothing";
    EXPECT_TRUE(shownAlert().isEmpty());

    const QList<QPair<BusinessCooperationItemView*, QString>> rows { { card->weixinView(), "wx" },
        { card->qqView(), "qq" }, { card->phoneView(), "tel" }, { card->urlView(), "url" } };
    for (const auto& [row, value] : rows) {
        click(row->copyeImg());
        EXPECT_EQ(QGuiApplication::clipboard()->text(), value);
        EXPECT_EQ(shownAlert(), "复制成功");
        EXPECT_EQ(TipAlertView::of(*window).tipView()->parentWidget(), host.data())
            << "the alert lies over the card's host";
        // Dismisses the alert, so that the next row's check sees an alert of its own.
        TipAlertView::of(*window).sureTip();
        EXPECT_TRUE(card->isAttached());
    }
}

TEST_F(BusinessCard, BackdropAndCloseIconCloseTheBoxDoesNot)
{
    click(card->bgImg());
    // Clicks on the box and what lies in it leave the card open.
    click(card->tip1Lab());
    click(card->bgView());
    EXPECT_TRUE(card->isAttached());
    // A point near the card's corner, outside the box, so the click lands on the backdrop.
    clickAt(card, QPoint(5, 5));
    EXPECT_FALSE(card->isAttached());
    card->attachTo(host);
    layout();
    click(card->closeImg());
    EXPECT_FALSE(card->isAttached());
}

// Has no set-up of its own, because the peer's answer has to be scripted before a card is made.
class ServiceCard : public MeFixture { };

TEST_F(ServiceCard, LoadsTheCodePictureOnceFromItsAddressAndCloses)
{
    QImage code(50, 50, QImage::Format_RGB32);
    code.fill(Qt::black);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    code.save(&buffer, "JPEG");
    peer.script("/win_qrcode.jpg", ScriptedReply::text(jpeg, 200, "image/jpeg"));
    // With both caches empty the picture has to come from the peer, which makes the count of one
    // request at the end meaningful.
    images.clearMemoryCache();
    images.clearDiskCache();

    auto* card = new ContactCustomerAlertView(endpoints, images);
    EXPECT_EQ(ContactCustomerAlertView::qrCodeAddress(endpoints), peer.origin() + "/win_qrcode.jpg");
    card->attachTo(host);
    ASSERT_TRUE(TestEnv::waitFor([&] { return !card->iconImg()->image().isNull(); }));
    EXPECT_EQ(card->tip1Lab()->text(), "联系客服");
    EXPECT_EQ(card->tipLab()->text(), "微信扫码联系珂沃客服");
    EXPECT_EQ(card->bgView()->size(), QSize(397, 300));

    click(card->iconImg());
    EXPECT_TRUE(card->isAttached());
    click(card->closeImg());
    EXPECT_FALSE(card->isAttached());
    // The same card is shown again, and it still holds its picture.
    card->attachTo(host);
    layout();
    clickAt(card, QPoint(5, 5));
    EXPECT_FALSE(card->isAttached());
    EXPECT_EQ(peer.count("/win_qrcode.jpg"), 1) << "showing again does not load the picture again";
}

TEST_F(ServiceCard, OpensWithAnEmptySquareWhenThePictureCannotBeLoaded)
{
    peer.script("/win_qrcode.jpg", ScriptedReply::dropped());
    images.clearMemoryCache();
    images.clearDiskCache();
    auto* card = new ContactCustomerAlertView(endpoints, images);
    card->attachTo(host);
    // At least one request, so a repeated attempt after the dropped connection is allowed.
    ASSERT_TRUE(TestEnv::waitFor([&] { return peer.count("/win_qrcode.jpg") >= 1; }));
    // Gives the failure time to reach the card before the square is checked to be still empty.
    TestEnv::spin(150);
    EXPECT_TRUE(card->iconImg()->image().isNull());
    EXPECT_TRUE(card->isAttached());
}
