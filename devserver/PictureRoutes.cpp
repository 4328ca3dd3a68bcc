/*
 * Answers a picture translation call without reading any text from the picture. The handler checks
 * the languages, then the uploaded part, then whether it decodes, and the first failure ends the
 * call. Otherwise it paints a fixed sentence on the picture and returns the text, its box and the
 * new picture.
 */
#include "PictureRoutes.h"

#include "MultipartForm.h"
#include "Router.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>

namespace {
using Access = Router::Access;

// A refusal travels as a successful envelope with status 200; the error code and message sit
// inside its result.
HttpResponse refused(int code, const QString& message)
{
    return HttpResponse::ok(
        QJsonObject { { "error_code", code }, { "error_msg", message } }, QJsonObject { { "isSucceed", "true" } });
}

QByteArray pngBase64(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toBase64();
}
}

void PictureRoutes::install(Router& router)
{
    router.add("POST", "/api/Translation/BaiduTanslation", Access::User, [](RequestContext& c) {
        const QString from = c.request.query.queryItemValue("from");
        const QString to = c.request.query.queryItemValue("to");
        if (from.isEmpty() || to.isEmpty())
            return refused(54000, QStringLiteral("缺少语言参数"));
        const std::optional<QList<MultipartPart>> parts = MultipartForm::parse(c.request);
        // A body that is no multipart form and a form without this part both end up as no file, so
        // they share the refusal below with an empty file.
        const std::optional<MultipartPart> file = parts ? MultipartForm::part(*parts, "file") : std::nullopt;
        if (!file || file->data.isEmpty())
            return refused(69003, QStringLiteral("图片为空"));
        QImage picture = QImage::fromData(file->data);
        if (picture.isNull())
            return refused(69001, QStringLiteral("图片格式错误"));

        const QString source = QStringLiteral("Hello from the development server");
        // For "fr" the text becomes "[fr] Hello from the development server".
        const QString translated
            = (to == QLatin1String("zh") ? QStringLiteral("译：") : QStringLiteral("[%1] ").arg(to)) + source;
        // QPainter cannot draw on palette images, which a decoded picture may be, so it is
        // converted first.
        picture = picture.convertToFormat(QImage::Format_RGB32);
        QPainter painter(&picture);
        const int height = qMax(24, picture.height() / 8);
        // The box is centred vertically and leaves a twentieth of the width on each side. A 400 by
        // 320 picture gives height 40 and a box at 20, 140 that is 360 wide.
        const QRect box(picture.width() / 20, picture.height() / 2 - height / 2, picture.width() * 9 / 10, height);
        painter.fillRect(box, Qt::white);
        QFont font = painter.font();
        font.setPixelSize(qMax(10, height / 2));
        painter.setFont(font);
        painter.setPen(Qt::red);
        painter.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, translated);
        // Painting must be finished before the picture is encoded below.
        painter.end();

        const QJsonObject block { { "src", source }, { "dst", translated }, { "lineCount", 1 },
            { "rect", QStringLiteral("%1 %2 %3 %4").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height()) },
            { "pasteImg", "" },
            { "points",
                QJsonArray { QJsonObject { { "x", box.left() }, { "y", box.top() } },
                    QJsonObject { { "x", box.right() }, { "y", box.bottom() } } } } };
        // "auto" is reported as "en", the language of the fixed sentence.
        const QJsonObject data { { "content", QJsonArray { block } },
            { "from", from == QLatin1String("auto") ? "en" : from }, { "to", to }, { "sumSrc", source },
            { "sumDst", translated }, { "pasteImg", QString::fromLatin1(pngBase64(picture)) } };
        return HttpResponse::ok(QJsonObject { { "error_code", 0 }, { "error_msg", "success" }, { "data", data } },
            QJsonObject { { "isSucceed", "true" } });
    });
}
