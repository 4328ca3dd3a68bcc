/*
 * Serves contact data, picture uploads, feedback and a QR picture. Uploads live in one in-process
 * store: the upload route fills it and hands out an address, and the "/uploads/" route looks the
 * same name up again. Feedback is only printed to the console. Handlers answer bad form input
 * through HttpResponse::fail, while an unknown upload name gets a plain 404.
 */
#include "SupportRoutes.h"

#include "Console.h"
#include "DevState.h"
#include "MultipartForm.h"
#include "PlaceholderImage.h"
#include "Router.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

namespace {
using Access = Router::Access;

// Builds a record with the code CONTACT; a caller that needs another group overwrites that field
// afterwards.
QJsonObject entry(qint64 id, const QString& key, const QString& title, const QString& value)
{
    return QJsonObject { { "code", "CONTACT" }, { "id", id }, { "imageUrl", "" }, { "key", key }, { "parentId", 0 },
        { "platform", 4 }, { "title", title }, { "value", value } };
}

// The contact order is what the client relies on: WeChat, QQ, telephone,
// web site, then the customer-service contact.
QJsonArray contactGroup(const QString& base)
{
    return QJsonArray { entry(1, "wechat", "合作微信", "corvel-bd"), entry(2, "qq", "合作QQ", "800012345"),
        entry(3, "phone", "合作电话", "400-000-0000"), entry(4, "site", "网站地址", base + "/pages/site"),
        entry(5, "kefu", "客服微信", "corvel-dev") };
}

QJsonArray websiteGroup(const QString& base)
{
    QJsonObject site = entry(6, "website", "官网", base + "/pages/download");
    // Replaces the CONTACT code that entry() set, since inserting an existing key overwrites its
    // value.
    site.insert("code", "WEBSITE");
    return QJsonArray { site };
}

// Encodes in memory at quality 90. The result of save() isn't checked, so an image that can't be
// encoded, such as a null one, gives an empty array.
QByteArray jpeg(const QImage& image)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return out;
}

// Held in memory only, so uploads are gone when the process ends. The counter only goes up, so
// within one run a new upload doesn't replace an older one.
struct Uploads {
    QHash<QString, QByteArray> files; // by name "<n>.jpeg"
    int next = 1;
};
}

void SupportRoutes::install(Router& router, DevState&)
{
    // Static, so the handlers can use it without capturing it and it outlives this call, which
    // returns before any of them runs.
    static Uploads uploads;

    router.add("GET", "/api/sysconfig/getbycode", Access::Public, [](RequestContext& c) {
        const QString code = c.request.param("code");
        if (code == QStringLiteral("CONTACT"))
            return HttpResponse::ok(contactGroup(c.baseUrl));
        if (code == QStringLiteral("WEBSITE"))
            return HttpResponse::ok(websiteGroup(c.baseUrl));
        // An unknown or missing code is answered with an empty list, not with an error.
        return HttpResponse::ok(QJsonArray());
    });
    router.add("POST", "/api/Upload/UploadFileForAsset", Access::User, [](RequestContext& c) {
        const auto parts = MultipartForm::parse(c.request);
        if (!parts)
            return HttpResponse::fail(QStringLiteral("请上传图片"));
        const auto file = MultipartForm::part(*parts, QStringLiteral("file"));
        // Decoding serves only as a test that the data is a picture; the decoded image is
        // discarded and the uploaded bytes are stored unchanged.
        if (!file || QImage::fromData(file->data).isNull())
            return HttpResponse::fail(QStringLiteral("图片格式不正确"));
        const QString name = QStringLiteral("%1.jpeg").arg(uploads.next++);
        uploads.files.insert(name, file->data);
        Console::line(
            QStringLiteral("[upload] user %1 stored %2 (%3 bytes)").arg(c.userId, name).arg(file->data.size()));
        return HttpResponse::ok(c.baseUrl + QStringLiteral("/uploads/") + name);
    });
    router.addPrefix("GET", "/uploads/", Access::Public, [](RequestContext& c) {
        const QString name = c.request.path.mid(int(QStringLiteral("/uploads/").size()));
        // The name is only a key into the store and must match exactly; no file system path is
        // built from it.
        const auto it = uploads.files.constFind(name);
        if (it == uploads.files.constEnd())
            return HttpResponse::bytes("Not Found", "text/plain; charset=utf-8", 404);
        return HttpResponse::bytes(*it, "image/jpeg");
    });
    router.add("POST", "/api/message/AddMessage", Access::User, [](RequestContext& c) {
        const QString content = c.request.param("content");
        const QString mobile = c.request.param("mobile");
        // Text and contact are both required, while the picture address is optional and simply
        // left out of the console line when empty.
        if (content.isEmpty() || mobile.isEmpty())
            return HttpResponse::fail(QStringLiteral("请填写反馈内容和联系方式"));
        const QString image = c.request.param("imageUrl");
        Console::line(QStringLiteral("[feedback] user %1: \"%2\" contact %3%4")
                          .arg(c.userId, content, mobile,
                              image.isEmpty() ? QString() : QStringLiteral(" picture %1").arg(image)));
        return HttpResponse::ok();
    });
    router.add("GET", "/win_qrcode.jpg", Access::Public, [](RequestContext&) {
        // The placeholder is decoded and encoded again as JPEG, so that the content matches the
        // .jpg address and the declared type.
        return HttpResponse::bytes(
            jpeg(QImage::fromData(PlaceholderImage::png(QStringLiteral("kefu-qr")))), "image/jpeg");
    });
}
