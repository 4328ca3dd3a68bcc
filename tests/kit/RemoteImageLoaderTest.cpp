/*
 * Runs the image loader against a local peer that records the requests it gets, and watches the
 * view for the result. A view shows its placeholder name until a picture arrives; the tests then
 * follow the cache, competing requests for one view, refused addresses, failed loads and a view
 * deleted during its load. Replies need the event loop, hence the waits.
 */
#include "kit/RemoteImageLoader.h"

#include "ImagePeer.h"
#include "kit/ImageView.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

class RemoteImageLoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The disk cache lies in the process's cache folder, which the
        // tests before this one filled.
        images.clearDiskCache();
    }
    static QRgb colourOf(const ImageView& view) { return view.image().pixel(1, 1); }

    // Declared before the loader, so it is destroyed after it and outlives the loader's requests.
    ImagePeer peer;
    RemoteImageLoader images;
};

TEST_F(RemoteImageLoaderTest, ReturnsAtOnceThenShowsThePicture)
{
    ImageView view;
    images.setImage(&view, peer.url(QStringLiteral("/red.png")), QStringLiteral("login_nodata"));
    EXPECT_EQ(view.imageName(), QStringLiteral("login_nodata")); // placeholder meanwhile
    ASSERT_TRUE(TestEnv::waitFor([&] { return !view.image().isNull(); }));
    EXPECT_EQ(colourOf(view), QColor(Qt::red).rgb());
    ASSERT_EQ(peer.requests.size(), 1);
    for (const QByteArray& header : peer.requests[0].headers) {
        EXPECT_FALSE(header.toLower().startsWith("authorization")) << header.constData();
        EXPECT_FALSE(header.toLower().startsWith("cookie")) << header.constData();
    }
}

TEST_F(RemoteImageLoaderTest, SecondRequestIsServedFromTheCache)
{
    ImageView first;
    images.setImage(&first, peer.url(QStringLiteral("/blue.png")));
    ASSERT_TRUE(TestEnv::waitFor([&] { return !first.image().isNull(); }));
    ImageView second;
    images.setImage(&second, peer.url(QStringLiteral("/blue.png")));
    // No wait comes before this check, so a picture delivered later through the event loop would
    // fail it.
    EXPECT_EQ(colourOf(second), QColor(Qt::blue).rgb()); // at once, from memory
    EXPECT_EQ(peer.requests.size(), 1);
}

TEST_F(RemoteImageLoaderTest, LastRequestForAViewWins)
{
    ImageView view;
    images.setImage(&view, peer.url(QStringLiteral("/slow/red.png")));
    images.setImage(&view, peer.url(QStringLiteral("/green.png")));
    // Red is asked for first but answered late. Waiting for both requests to arrive and none to be
    // in flight gives a late red the chance to replace green.
    ASSERT_TRUE(TestEnv::waitFor([&] { return peer.requests.size() == 2 && images.inFlight() == 0; }));
    TestEnv::spin(100);
    // The colour name "green" is #008000, unlike Qt::green, which is #00ff00.
    EXPECT_EQ(colourOf(view), QColor(QStringLiteral("green")).rgb());
}

TEST_F(RemoteImageLoaderTest, RefusesOtherSchemesAndBadAddresses)
{
    const int before = int(peer.requests.size());
    for (const QString& address : { QStringLiteral("file:///etc/passwd"), QStringLiteral("ftp://127.0.0.1/a.png"),
             QStringLiteral("javascript:alert(1)"), QStringLiteral("not a url"), QString() }) {
        ImageView view;
        // A different name beforehand shows that even a refused address puts the placeholder in.
        view.setImageName(QStringLiteral("logo"));
        images.setImage(&view, address, QStringLiteral("login_nodata"));
        EXPECT_EQ(view.imageName(), QStringLiteral("login_nodata")) << address.toStdString();
        EXPECT_TRUE(RemoteImageLoader::boundAddress(&view).isEmpty());
    }
    EXPECT_EQ(images.inFlight(), 0);
    EXPECT_EQ(peer.requests.size(), before);
}

TEST_F(RemoteImageLoaderTest, FailedLoadKeepsThePlaceholderAndAGoneViewIsSafe)
{
    ImageView view;
    images.setImage(&view, peer.url(QStringLiteral("/missing.png")), QStringLiteral("login_nodata"));
    ASSERT_TRUE(TestEnv::waitFor([&] { return images.inFlight() == 0; }));
    EXPECT_EQ(view.imageName(), QStringLiteral("login_nodata"));

    auto* gone = new ImageView();
    images.setImage(gone, peer.url(QStringLiteral("/slow/yellow.png")));
    // The view goes while its slow request is pending; the in-flight count must still return to 0.
    delete gone;
    EXPECT_TRUE(TestEnv::waitFor([&] { return images.inFlight() == 0; }));
}
