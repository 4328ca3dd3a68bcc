/*
 * Shows the daily agreement guide: a logo panel on the left, and on the right the agreement text,
 * links to its two documents and two answer buttons. Loading the view records today's date; a
 * button then calls the callback given to the constructor, which decides what comes next. Each
 * link opens its document in a separate top-level window, made on demand and reused while it is
 * open. Those windows are not children of the guide and can outlive it.
 */
#include "app/GuideVC.h"

#include "app/AppDelegate.h"
#include "app/Web1ViewVC.h"
#include "app/WebViewVC.h"
#include "platform/core/Defaults.h"
#include "platform/ui/Anchors.h"
#include "platform/ui/Assets.h"
#include "platform/ui/WindowHost.h"
#include "records/PersistKeys.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

namespace {
QFont pixelFont(int px, QFont::Weight weight = QFont::Normal)
{
    // Pixels rather than points, so the text keeps its proportion to the fixed pixel layout
    // whatever the font resolution of the screen.
    QFont f;
    f.setPixelSize(px);
    f.setWeight(weight);
    return f;
}

QLabel* linkLabel(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(parent);
    // The "#" target leads nowhere; it is there because QLabel emits linkActivated only for an
    // anchor, and the constructor connects that signal. The text is inserted as HTML, so
    // characters such as < or & would need escaping.
    label->setText(QStringLiteral("<a href=\"#\" style=\"color:#1E7CF2;text-decoration:none\">%1</a>").arg(text));
    label->setTextFormat(Qt::RichText);
    label->setFont(pixelFont(13));
    label->setCursor(Qt::PointingHandCursor);
    return label;
}
}

GuideVC::GuideVC(Defaults& defaults, std::function<void()> answered, QWidget* parent)
    : ViewController(parent)
    , m_defaults(defaults)
    , m_answered(std::move(answered))
{
    // AppDelegate::configureMainWindow resizes the window to the same 1000 by 500, so change both
    // together.
    setPreferredContentSize(QSize(1000, 500));

    auto* leftPanel = new QWidget(this);
    leftPanel->setObjectName(QStringLiteral("guideLeft"));
    leftPanel->setStyleSheet(QStringLiteral("#guideLeft{background:#F0F8F6;}"));
    Anchors::make(leftPanel).left(this).top(this).bottom(this).width(360);

    auto* logo = new QLabel(leftPanel);
    logo->setPixmap(Assets::pixmap(QStringLiteral("logo"), QSize(96, 96)));
    Anchors::make(logo).centerX(leftPanel).top(leftPanel, 130).size(96, 96);

    auto* name = new QLabel(QStringLiteral("珂沃翻译官"), leftPanel);
    name->setFont(pixelFont(24, QFont::Bold));
    name->setAlignment(Qt::AlignCenter);
    Anchors::make(name).centerX(leftPanel).top(logo, 20, Anchors::Bottom);

    auto* slogan = new QLabel(QStringLiteral("同声传译 · 屏幕翻译 · 文档与图片翻译"), leftPanel);
    slogan->setFont(pixelFont(14));
    slogan->setStyleSheet(QStringLiteral("color:#666666;"));
    Anchors::make(slogan).centerX(leftPanel).top(name, 12, Anchors::Bottom);

    auto* title = new QLabel(QStringLiteral("欢迎使用"), this);
    title->setFont(pixelFont(22, QFont::Bold));
    Anchors::make(title).left(leftPanel, 40, Anchors::Right).top(this, 40);

    rightView = new QScrollArea(this);
    rightView->setFrameShape(QFrame::NoFrame);
    // Lets the label take the width of the viewport and wrap to it, so that long text scrolls
    // downwards instead of sideways.
    rightView->setWidgetResizable(true);
    // The content widget is a grandchild of the scroll area, with the viewport between them, hence
    // the two steps in the second selector.
    rightView->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: white; }"));
    auto* text
        = new QLabel(QStringLiteral("在使用本软件之前，请您仔细阅读《用户协议》和《隐私政策》。\n\n"
                                    "本软件会在您开始同传、语音识别或翻译耳机时使用麦克风或电脑声音，"
                                    "在您使用屏幕翻译时读取您选中的屏幕区域，在您翻译图片或文档时上传您选择的文件。"
                                    "这些内容只用于完成您发起的翻译。\n\n"
                                    "您的登录凭据保存在系统钥匙环中，会话记录和录音保存在本机，您可以随时删除。\n\n"
                                    "点击“同意”即表示您已阅读并同意上述协议。"));
    text->setWordWrap(true);
    text->setFont(pixelFont(14));
    text->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    text->setContentsMargins(0, 0, 10, 0);
    // The scroll area takes ownership of the label, which is why the label is created without a
    // parent.
    rightView->setWidget(text);
    // In a view 1000 wide the text runs from 400 (panel 360 plus 40) to 960. The 140 kept free
    // below holds the row of links and the buttons.
    Anchors::make(rightView).left(title).right(this, -40).top(title, 20, Anchors::Bottom).bottom(this, -140);

    auto* readLab = new QLabel(QStringLiteral("请阅读"), this);
    readLab->setFont(pixelFont(13));
    Anchors::make(readLab).left(title).top(rightView, 16, Anchors::Bottom);
    userXieyi = linkLabel(this, QStringLiteral("《用户协议》"));
    Anchors::make(userXieyi).left(readLab, 2, Anchors::Right).centerY(readLab);
    auto* andLab = new QLabel(QStringLiteral("和"), this);
    andLab->setFont(pixelFont(13));
    Anchors::make(andLab).left(userXieyi, 2, Anchors::Right).centerY(readLab);
    zhengce = linkLabel(this, QStringLiteral("《隐私政策》"));
    Anchors::make(zhengce).left(andLab, 2, Anchors::Right).centerY(readLab);
    connect(userXieyi, &QLabel::linkActivated, this, [this] { action(); });
    connect(zhengce, &QLabel::linkActivated, this, [this] { action1(); });

    sureBtn = new QPushButton(QStringLiteral("同意"), this);
    sureBtn->setFont(pixelFont(15));
    sureBtn->setCursor(Qt::PointingHandCursor);
    sureBtn->setStyleSheet(QStringLiteral("QPushButton{background:#000000;color:white;border-radius:20px;}"));
    Anchors::make(sureBtn).right(this, -40).bottom(this, -40).size(140, 40);
    cancelBtn = new QPushButton(QStringLiteral("不同意"), this);
    cancelBtn->setFont(pixelFont(15));
    cancelBtn->setCursor(Qt::PointingHandCursor);
    cancelBtn->setStyleSheet(QStringLiteral("QPushButton{background:#EEEEEE;color:#333333;border-radius:20px;}"));
    // Placed relative to the agree button: in a view 1000 wide that one spans 820 to 960 and this
    // one 660 to 800.
    Anchors::make(cancelBtn).right(sureBtn, -20, Anchors::Left).bottom(sureBtn).size(140, 40);
    connect(sureBtn, &QPushButton::clicked, this, [this] { sureBtnAction(); });
    connect(cancelBtn, &QPushButton::clicked, this, [this] { cencelBtnAction(); });
}

void GuideVC::viewDidLoad()
{
    // Written on loading, not on an answer, so a guide that was shown but left unanswered still
    // counts as seen for today.
    m_defaults.setString(PersistKeys::toDayTime, AppDelegate::todayText());
}

void GuideVC::sureBtnAction()
{
    // The callback may replace this controller as the window's content, so nothing of the guide
    // should be used after the call.
    if (m_answered)
        m_answered();
}

void GuideVC::cencelBtnAction()
{
    if (m_answered)
        m_answered();
}

WindowHost* GuideVC::makeAgreementWindow(ViewController* content, int cascade)
{
    // An agreement window stays open after the guide is replaced; closing it
    // frees it, and the next click on its link opens a fresh one.
    auto* window = new WindowHost();
    window->setHidesOnClose(false);
    window->setAttribute(Qt::WA_DeleteOnClose, true);
    window->setStyleMask(7);
    window->setContentController(content);
    // The two documents open one step apart, so that both can be seen.
    window->setFrameBottomLeft(cascade * kCascadeStep, cascade * kCascadeStep, 500, 800);
    window->makeKeyAndOrderFront();
    return window;
}

WindowHost* GuideVC::xieyiWindow()
{
    // A window that is still open is returned as it is, so repeated clicks do not pile up copies
    // of the document.
    if (!m_xieyiWindow) {
        m_xieyiWindow = makeAgreementWindow(new WebViewVC(), 0);
        m_xieyiWindow->setWindowTitle(QStringLiteral("用户协议"));
    }
    return m_xieyiWindow;
}

WindowHost* GuideVC::xieyi1Window()
{
    if (!m_xieyi1Window) {
        // Cascade 1 shifts this window by one kCascadeStep in both directions from the user
        // agreement, which opens at 0.
        m_xieyi1Window = makeAgreementWindow(new Web1ViewVC(), 1);
        m_xieyi1Window->setWindowTitle(QStringLiteral("隐私政策"));
    }
    return m_xieyi1Window;
}

void GuideVC::action()
{
    // A new window is already shown by makeAgreementWindow; this call matters for an existing one,
    // which may be minimised or behind others.
    xieyiWindow()->deminiaturize();
}

void GuideVC::action1()
{
    xieyi1Window()->deminiaturize();
}
