#include "InviteFixture.h"
#include "invite/ActiveShareView.h"
#include "invite/ActiveXbkView.h"
#include "invite/InviteBringView.h"
#include "invite/InviteBringViewCell.h"
#include "invite/InviteCodeInputView.h"
#include "invite/ShareAppAlertView.h"
#include "invite/standalone/InviteCodeRuleView.h"
#include "invite/standalone/InviteShareView.h"
#include "kit/ClickRecognizer.h"
#include "kit/CustomButton.h"
#include "kit/HomeCustomView.h"
#include "kit/HomeLeftCustomView.h"
#include "kit/ImageView.h"
#include "kit/LoginTextFieldView.h"
#include "kit/PaintedLayerView.h"
#include "kit/ViewExtensions.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <cmath>

using namespace InviteTest;

using InviteCards = InviteFixture;

namespace {
// A widget that counts the clicks reaching it, under the cards.
struct Beneath : QWidget {
    using QWidget::QWidget;
    int presses = 0;
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};
}

// Each card: the backdrop and the close control close it; a click on its
// body leaves it open; nothing reaches the window beneath.
TEST_F(InviteCards, BackdropAndCloseControlsCloseBodyClicksGoNowhere)
{
    auto* beneath = new Beneath(host);
    beneath->setGeometry(host->rect());
    host->show();

    struct Case {
        InviteCardView* card;
        QWidget* closer;
        QWidget* body;
    };
    auto* input = new InviteCodeInputView();
    auto* bring = new InviteBringView();
    auto* xbk = new ActiveXbkView(endpoints);
    auto* video = new ActiveShareView();
    auto* app = new ShareAppAlertView();
    auto* rule = new InviteCodeRuleView();
    auto* share = new InviteShareView(endpoints);
    const Case cases[] = {
        { input, input->cancelBtn(), input->bgImg() },
        { bring, bring->closeImg(), bring->bg1View() },
        { xbk, xbk->closeImg(), xbk->bgView() },
        { video, video->closeImg(), video->codeImg() },
        { app, app->closeImg(), app->headerImg() },
        { rule, rule->closeImg(), rule->iconImg() },
        { share, share->closeImg(), share->bgImg1() },
    };
    for (const Case& c : cases) {
        const char* name = c.card->metaObject()->className();
        c.card->attachTo(host);
        TestEnv::spin(20);
        click(c.body);
        EXPECT_TRUE(c.card->isAttached()) << name;
        clickAt(c.card, QPoint(4, 4)); // the dimmed corner
        EXPECT_FALSE(c.card->isAttached()) << name;
        c.card->attachTo(host);
        TestEnv::spin(20);
        click(c.closer);
        EXPECT_FALSE(c.card->isAttached()) << name;
        delete c.card;
    }
    EXPECT_EQ(beneath->presses, 0);
}

namespace {
double luminance(QRgb c)
{
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

double contrast(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// How well the close cross stands out from what lies right around it, as
// drawn on the screen: the stroke pixel that differs most from the mean
// of four points between the cross's arms.
double crossContrast(QWidget* window, QWidget* icon)
{
    const QImage shot = window->grab().toImage();
    const QPoint origin = icon->mapTo(window, QPoint(0, 0));
    const QSize size = icon->size();
    const QPoint between[] = { { size.width() / 2, 3 }, { 3, size.height() / 2 },
        { size.width() - 4, size.height() / 2 }, { size.width() / 2, size.height() - 4 } };
    double around = 0;
    for (const QPoint& p : between)
        around += luminance(shot.pixel(origin + p)) / 4;
    double best = 1;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            best = std::max(best, contrast(luminance(shot.pixel(origin + QPoint(x, y))), around));
    return best;
}
}

// The invitee list's close cross, over the list's coloured header, is as
// easy to see as on a white card.
TEST_F(InviteCards, InviteeListCloseCrossStandsOutFromTheHeader)
{
    host->show();
    InviteBringView list;
    list.attachTo(host);
    TestEnv::spin(40);
    EXPECT_GE(crossContrast(host, list.closeImg()), 2.5);
    list.removeFromSuperview();
}

TEST_F(InviteCards, InputCardKeepsItsNumberAndLeavesConfirmToItsOwner)
{
    InviteCodeInputView card;
    card.attachTo(host);
    host->show();
    TestEnv::spin(20);
    EXPECT_EQ(card.inputText()->textFiled()->placeholderText(), "请输入学霸卡号");
    EXPECT_TRUE(card.inputText()->textFiled()->hasFocus() || !QApplication::activeWindow());
    card.inputText()->textFiled()->setText(" 12 3 ");
    click(card.sureBtn());
    EXPECT_TRUE(card.isAttached()) << "confirm alone does nothing";

    int confirms = 0;
    ClickRecognizer::attach(card.sureBtn(), [&](ClickRecognizer&) { ++confirms; });
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(card.inputText()->textFiled(), &enter);
    EXPECT_EQ(confirms, 1) << "Enter presses 确认";

    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(card.inputText()->textFiled(), &esc);
    EXPECT_FALSE(card.isAttached()) << "Esc closes";
    card.attachTo(host);
    EXPECT_EQ(card.text(), " 12 3 ");
}

// The study-card card: its title picture as wide as the card, the entry
// drawn as a box, the buttons clear of the card's bottom edge.
TEST_F(InviteCards, InputCardsPartsLineUp)
{
    InviteCodeInputView card;
    card.attachTo(host);
    host->show();
    TestEnv::spin(30);
    const QRect body = card.bgImg()->geometry();
    const QRect header = card.bgTipImg()->geometry();
    EXPECT_EQ(header.left(), body.left());
    EXPECT_EQ(header.width(), body.width());
    EXPECT_GT(ViewExt::borderWidth(card.inputText()), 0);
    for (QWidget* button : { static_cast<QWidget*>(card.sureBtn()), static_cast<QWidget*>(card.cancelBtn()) }) {
        const QRect place = button->geometry();
        EXPECT_GE(body.height() - 1 - place.bottom(), 15);
        EXPECT_GT(place.top(), card.tipLab()->geometry().bottom());
    }
    EXPECT_GT(card.tipLab()->geometry().top(), card.inputText()->geometry().bottom());
}

TEST_F(InviteCards, InviteeTableHasACaptionRowAndTheOwnersRowsInOrder)
{
    InviteBringView list;
    EXPECT_EQ(list.numberOfRows(), 1);
    EXPECT_EQ(list.numberLab()->text(), "0");
    EXPECT_EQ(list.cellAt(0)->timeLab()->text(), "时间");
    EXPECT_EQ(list.cellAt(0)->userLab()->text(), "用户");
    EXPECT_EQ(list.cellAt(0)->backgroundColor(), QColor(0xF0, 0xF0, 0xF0));

    list.dataArr = { { "amy", "2024-01-01" }, { "bob", "2024-02-02" }, { QString(40, QChar(0x5B66)), "t" } };
    list.reloadData();
    list.attachTo(host);
    host->show();
    TestEnv::spin(50);
    ASSERT_EQ(list.numberOfRows(), 4);
    EXPECT_EQ(list.cellAt(1)->timeLab()->text(), "2024-01-01");
    EXPECT_EQ(list.cellAt(1)->userLab()->text(), "amy");
    EXPECT_EQ(list.cellAt(2)->userLab()->text(), "bob");
    EXPECT_EQ(list.cellAt(1)->backgroundColor(), QColor(Qt::white));
    // A long account wraps inside its column and the row grows.
    EXPECT_GT(list.cellAt(3)->height(), list.cellAt(1)->height());
    EXPECT_EQ(list.cellAt(3)->userLab()->width(), 290);
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(list.cellAt(row)->line()->geometry().bottom(), list.cellAt(row)->height() - 1);

    list.dataArr = {};
    list.reloadData();
    EXPECT_EQ(list.numberOfRows(), 1);
    EXPECT_EQ(list.cellAt(1), nullptr);
}

// Copies put exactly one plain text on the clipboard, then "复制成功".
TEST_F(InviteCards, CopiesPutExactlyTheirTextOnTheClipboard)
{
    host->show();
    ActiveXbkView xbk(endpoints);
    xbk.attachTo(host);
    xbk.cardLab()->setText(" XB 7 ");
    click(xbk.copyImg());
    EXPECT_EQ(clipboardText(), " XB 7 ");
    EXPECT_EQ(alertText(), "复制成功");
    alerts().sureTip();
    click(xbk.btnImg());
    EXPECT_EQ(clipboardText(), "http://share.example.test/#/?studentCode= XB 7 ");
    EXPECT_EQ(alertText(), "复制成功");
    EXPECT_TRUE(xbk.isAttached()) << "the alert lies above the card";
    alerts().sureTip();
    xbk.removeFromSuperview();

    ShareAppAlertView app;
    app.attachTo(host);
    click(app.sureBtn());
    EXPECT_EQ(clipboardText(), "") << "an empty address is copied as it is";
    alerts().sureTip();
    app.urlString = "https://site.example.test/";
    click(app.sureBtn());
    EXPECT_EQ(clipboardText(), "https://site.example.test/");
    alerts().sureTip();
    app.removeFromSuperview();

    InviteShareView share(endpoints);
    share.attachTo(host);
    click(share.sureBtn());
    EXPECT_EQ(clipboardText(), "http://share.example.test/#/?studentCode=");
    alerts().sureTip();
    share.studentCode = "XB1";
    click(share.sureBtn());
    EXPECT_EQ(clipboardText(), "http://share.example.test/#/?studentCode=XB1");
    alerts().sureTip();
    QGuiApplication::clipboard()->setText("kept");
    click(share.copyLab());
    EXPECT_EQ(clipboardText(), "kept") << "the chip has no action of its own";
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->formats().contains("text/plain"));
}

TEST_F(InviteCards, ShareCardShowsTheCodeUnscaledAndCentred)
{
    ActiveXbkView xbk(endpoints);
    xbk.resize(980, 600);
    xbk.showQRCode("http://share.example.test/#/?studentCode=XB1");
    EXPECT_EQ(xbk.codeImg()->image().size(), QSize(120, 120));
    xbk.attachTo(host);
    host->show();
    TestEnv::spin(30);
    EXPECT_EQ(xbk.codeImg()->size(), QSize(134, 134));
    const QImage shown = xbk.codeImg()->grab().toImage();
    // The 7-point margin around the 120-point code stays as the card is.
    const QImage code = xbk.codeImg()->image();
    for (int i = 0; i < 120; i += 7)
        EXPECT_EQ(qGray(shown.pixel(7 + i, 7 + 60)), qGray(code.pixel(i, 60))) << i;
    xbk.showQRCode("");
    EXPECT_FALSE(xbk.codeImg()->hasImage()) << "no code for nothing";
}

TEST_F(InviteCards, RuleButtonsStandInOneRow)
{
    InviteCodeRuleView rule;
    rule.attachTo(host);
    host->show();
    TestEnv::spin(30);
    const QRect a = rule.numberBtn()->geometry(), b = rule.bringBtn()->geometry(), c = rule.shareBtn()->geometry();
    EXPECT_EQ(a.size(), QSize(150, 50));
    EXPECT_EQ(a.left(), 10);
    EXPECT_EQ(b.left() - a.right() - 1, 20);
    EXPECT_EQ(c.left() - b.right() - 1, 20);
    EXPECT_EQ(a.center().y(), c.center().y());
    EXPECT_EQ(rule.numberBtn()->titleLab()->text(), "学霸卡卡号");
    EXPECT_EQ(rule.bgView()->size(), QSize(650, 300));
}

// A list longer than its frame scrolls inside it: what shows of the rows,
// the partly shown last one included, lies within the frame, and the frame
// stands 20 points clear of the card's sides and bottom, so a cut row is
// never cut at the card's edge over what lies beneath. The captions sit 5
// points below the frame's top; the last row comes whole into view at the
// end.
TEST_F(InviteCards, InviteeRowsScrollInsideTheirFrame)
{
    host->show();
    InviteBringView list;
    list.attachTo(host);
    for (int i = 0; i < 13; ++i)
        list.dataArr.append({ QStringLiteral("user%1").arg(i), QStringLiteral("2026-01-%1 09:00:00").arg(i + 10) });
    list.reloadData();
    TestEnv::spin(80);

    const auto inList = [&list](const QWidget* w) { return QRect(w->mapTo(&list, QPoint(0, 0)), w->size()); };
    const QRect card = inList(list.bgView());
    const QRect frame = inList(list.bglineView());
    const QRect scroller = inList(list.scrollView());
    const QRect shown = inList(list.scrollView()->viewport());
    // The scroller may reach past the frame's sides (the frame clips
    // them), not above or below it.
    EXPECT_GE(scroller.top(), frame.top());
    EXPECT_LE(scroller.bottom(), frame.bottom());
    EXPECT_GE(shown.top(), frame.top());
    EXPECT_LE(shown.bottom(), frame.bottom());
    EXPECT_EQ(frame.left() - card.left(), 20);
    EXPECT_EQ(card.right() - frame.right(), 20);
    EXPECT_EQ(card.bottom() - frame.bottom(), 20);
    EXPECT_EQ(inList(list.cellAt(0)->timeLab()).top() - frame.top(), 5);
    EXPECT_EQ(inList(list.cellAt(1)->timeLab()).top() - inList(list.cellAt(1)).top(), 15);

    // Scrolled to the end once the list's height is laid out (the scroll
    // range follows the layout, which a loaded machine may run later).
    QScrollBar* bar = list.scrollView()->verticalScrollBar();
    const auto lastInFrame = [&] {
        bar->setValue(bar->maximum());
        const QRect last = inList(list.cellAt(13));
        return last.top() >= frame.top() && last.bottom() <= frame.bottom();
    };
    EXPECT_TRUE(TestEnv::waitFor(lastInFrame))
        << "last row " << inList(list.cellAt(13)).bottom() << " against the frame's " << frame.bottom();
    list.removeFromSuperview();
}
