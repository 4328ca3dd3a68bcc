// The labels a snip lays over its picture, on the real panel: each shows its
// whole translation, however short its line, and lies on the picture and on
// the screen.
#include "LabelFit.h"
#include "kit/ImageView.h"
#include "platform/core/TextRecognizer.h"
#include "screen/LabelLayout.h"
#include "screen/ScreenTool.h"
#include "screen/SnipDrawView.h"
#include "screen/SnipManager.h"
#include "screen/SnipWindow.h"
#include "screen/SnipWindowController.h"
#include "support/CoreDrawnWindow.h"
#include "support/TestEnv.h"
#include "support/program/SnipFixture.h"

#include <QDialog>
#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

using LabelFit::describe;

// One line of a picture: its source text, where its text starts (its
// baseline's left end) and its size, and the translation the peer gives it
// (the development server's "译：" and the line when empty).
struct ShownLine {
    QString text;
    QPoint baseline;
    int pixelSize = 13;
    QString translation;
    // Drawn on a button around it, as a dialog's OK and Cancel are.
    bool button = false;
};

struct ShownCase {
    const char* name;
    QSize size;
    QList<ShownLine> lines;
    // From the screen's right edge rather than its left.
    bool atRightEdge = false;
};

QFont lineFont(int pixelSize)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    return font;
}

// The line's ink in the picture, as tight as a recogniser boxes it.
QRect inkOf(const ShownLine& line)
{
    return QFontMetrics(lineFont(line.pixelSize)).tightBoundingRect(line.text).translated(line.baseline);
}

QString translationFor(const ShownLine& line)
{
    return line.translation.isEmpty() ? QStringLiteral("译：") + line.text : line.translation;
}

QImage pictureOf(const ShownCase& c)
{
    QImage picture(c.size, QImage::Format_RGB32);
    picture.fill(QColor(240, 240, 240));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const ShownLine& line : c.lines) {
        if (line.button) {
            painter.setPen(QColor(160, 160, 160));
            painter.setBrush(Qt::white);
            painter.drawRoundedRect(QRectF(inkOf(line).adjusted(-28, -9, 28, 9)), 3, 3);
        }
        painter.setPen(Qt::black);
        painter.setFont(lineFont(line.pixelSize));
        painter.drawText(line.baseline, line.text);
    }
    painter.end();
    return picture;
}

// A recogniser that reads the case's lines where they are drawn.
TextRecognitionResult readingOf(const ShownCase& c)
{
    TextRecognitionResult result;
    const qreal w = c.size.width();
    const qreal h = c.size.height();
    for (const ShownLine& line : c.lines) {
        const QRect ink = inkOf(line);
        result.observations.append({ line.text, 0.9,
            QRectF(ink.x() / w, 1.0 - (ink.y() + ink.height()) / h, ink.width() / w, ink.height() / h) });
    }
    return result;
}

QList<ShownCase> shownCases()
{
    return {
        { "dialog-buttons", QSize(300, 110),
            { { QStringLiteral("Save the changes?"), QPoint(20, 36), 13, {}, false },
                { QStringLiteral("Cancel"), QPoint(126, 88), 13, {}, true },
                { QStringLiteral("OK"), QPoint(240, 88), 13, {}, true } } },
        { "one-letter", QSize(100, 44), { { QStringLiteral("A"), QPoint(46, 28), 13, {}, false } } },
        { "long-line", QSize(440, 60),
            { { QStringLiteral("Close every other program before the update starts"), QPoint(12, 36), 13,
                QStringLiteral("请在更新开始之前关闭所有其他程序，否则更新可能无法完成，您的数据也可能因此丢失"),
                false } } },
        { "right-edge", QSize(120, 40), { { QStringLiteral("OK"), QPoint(100, 26), 13, {}, false } }, true },
        { "chinese-longer", QSize(160, 44),
            { { QStringLiteral("Hi"), QPoint(72, 28), 13, QStringLiteral("译：欢迎使用屏幕翻译功能"), false } } },
    };
}

class X11_SnipLabels : public SnipFixture {
protected:
    // The peer translates each text as the case says.
    void translateAs(const QHash<QString, QString>& translations)
    {
        peer.setResponder([translations](const RecordedRequest& request) -> std::optional<ScriptedReply> {
            if (request.path != QLatin1String("/translation_en_zh"))
                return std::nullopt;
            const QString text = QJsonDocument::fromJson(request.body).object().value("text").toString();
            return ScriptedReply::json(
                QJsonObject { { "translated_text", translations.value(text, QStringLiteral("译：") + text) } });
        });
    }

    // Every label of the capture's picture, as the panel shows it: its
    // whole text inside it, its text clear of the selection's frame and
    // handles, on the picture and on the screen, clear of the other labels,
    // with all its text's ink where the panel shows it; a picture of the
    // selection on the panel goes to the test output as `picture`.
    void expectEveryLabelWhole(SnipWindowController* controller, qsizetype lines, const QString& picture)
    {
        const QList<LabelLayout::Placed> labels = controller->pictureLabels();
        ASSERT_EQ(labels.size(), lines);
        const QImage panel = controller->window()->grab().toImage();
        const QRect selection = controller->snipDrawView->geometry();
        const QRect shown = controller->translatImgV->geometry();
        const QRect screen = controller->window()->screen()->geometry();
        const QPoint toGlobal = controller->snipDrawView->mapToGlobal(QPoint(0, 0));
        // The selection with what lies around it: its frame and its toolbar.
        panel.copy(selection.adjusted(-24, -24, 24, 72) & panel.rect())
            .save(QDir(TestEnv::outputDir()).filePath(picture));
        for (const LabelLayout::Placed& label : labels) {
            SCOPED_TRACE(label.text.toStdString());
            EXPECT_FALSE(label.untranslated);
            EXPECT_TRUE(shown.contains(label.rect))
                << describe(label.rect).toStdString() << " on " << describe(shown).toStdString();
            EXPECT_TRUE(controller->snipDrawView->rect().contains(label.rect));
            EXPECT_TRUE(screen.contains(label.rect.translated(toGlobal)));
            EXPECT_TRUE(LabelFit::showsWholeText(label));
            for (const QRect& frame : controller->snipDrawView->frameAreas())
                EXPECT_FALSE(label.textRect.intersects(frame)) << describe(frame).toStdString();
            EXPECT_GE(label.font.pixelSize(), LabelLayout::kSmallestPixelSize);
            for (const LabelLayout::Placed& other : labels)
                EXPECT_TRUE(&other == &label || !label.rect.intersects(other.rect)) << other.text.toStdString();
            const int whole = LabelFit::wholeTextInk(label.text, label.font);
            EXPECT_GE(LabelFit::redInk(panel, label.rect.translated(selection.topLeft())), whole * 85 / 100);
        }
    }
};

}

TEST_F(X11_SnipLabels, EveryLabelShowsItsWholeTranslationOnThePanel)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    for (const ShownCase& c : shownCases()) {
        SCOPED_TRACE(c.name);
        const QPoint at = c.atRightEdge ? QPoint(screen.right() + 1 - c.size.width(), 300) : QPoint(200, 300);
        CoreDrawnWindow window(at, pictureOf(c), QString::fromLatin1(c.name));
        ASSERT_TRUE(window.isValid());
        ASSERT_TRUE(window.waitUntilShown());
        tool().setRecognizer(std::make_shared<ScriptedTextRecognizer>(readingOf(c)));
        QHash<QString, QString> translations;
        for (const ShownLine& line : c.lines)
            translations.insert(line.text, translationFor(line));
        translateAs(translations);

        SnipWindowController* controller = SnipInput::snipAndTranslate(snips(), window.geometry());
        ASSERT_NE(controller, nullptr);
        ASSERT_TRUE(TestEnv::waitFor([&] { return controller->translatImgV->isVisible(); }, 30000))
            << controller->tipLab()->text().toStdString();
        for (const LabelLayout::Placed& label : controller->pictureLabels())
            EXPECT_TRUE(translations.values().contains(label.text)) << label.text.toStdString();
        expectEveryLabelWhole(controller, c.lines.size(), QStringLiteral("label-%1.png").arg(c.name));
        snips().endCapture();
        ASSERT_TRUE(TestEnv::waitFor([this] { return !snips().isWorking; }));
    }
}

// The reported case: a dialog's question over its Cancel and OK buttons
// (Cancel on the left, OK on the right, their words alone), drawn by Qt,
// read by the real recogniser and translated as the development server does
// ("译：" and the line).
TEST_F(X11_SnipLabels, ADialogsOkAndCancelShowTheirWholeTranslations)
{
    QDialog dialog;
    dialog.setWindowFlag(Qt::FramelessWindowHint);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Save the changes before closing?")));
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    auto* ok = new QPushButton(QStringLiteral("OK"));
    buttons->addWidget(cancel);
    buttons->addStretch();
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    dialog.setFixedWidth(380);
    dialog.move(240, 240);
    dialog.show();
    ASSERT_TRUE(TestEnv::waitFor([&] { return dialog.windowHandle() && dialog.windowHandle()->isExposed(); }));
    TestEnv::spin(200);
    translateAs({});

    SnipWindowController* controller = SnipInput::snipAndTranslate(snips(), dialog.frameGeometry());
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(TestEnv::waitFor([&] { return controller->translatImgV->isVisible(); }, kTranslationMs))
        << controller->tipLab()->text().toStdString();
    const QSet<QString> read = sentTexts();
    EXPECT_TRUE(read.contains(QStringLiteral("OK")))
        << QStringList(read.cbegin(), read.cend()).join(" | ").toStdString();
    EXPECT_TRUE(read.contains(QStringLiteral("Cancel")));
    expectEveryLabelWhole(controller, controller->pictureLabels().size(), QStringLiteral("label-dialog.png"));
    // The OK button's label is over the button.
    const QRect okButton(ok->mapTo(&dialog, QPoint(0, 0)), ok->size());
    bool overOk = false;
    for (const LabelLayout::Placed& label : controller->pictureLabels())
        overOk = overOk || (label.text == QStringLiteral("译：OK") && label.rect.intersects(okButton));
    EXPECT_TRUE(overOk);
    snips().endCapture();
}
