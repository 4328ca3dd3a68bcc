/*
 * Fills the panel from a table of twelve texts, each with a look that decides its colour, size and
 * underline. The labels are then anchored in a chain below the logo, so a taller text pushes down
 * what follows it. Only the web-site link gets a click action here; it runs didTap2, which checks
 * the address before handing it to the desktop.
 */
#include "account/LoginLeftView.h"

#include "kit/ClickRecognizer.h"
#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "kit/Style.h"
#include "kit/WebLinkFailure.h"
#include "platform/ui/Anchors.h"
#include "platform/ui/Desktop.h"

#include <QLabel>
#include <QUrl>

namespace {
enum Look { Heading, Blurb, Contact, Link, Note };

QLabel* makeLabel(const QString& text, Look look, QWidget* parent)
{
    // Blurb and Contact have no branch below and keep these defaults, grey at 13 pixels.
    QColor color = color999999();
    int size = 13;
    if (look == Heading) {
        color = Qt::black;
        size = 17;
    } else if (look == Link) {
        color = accentColor();
    } else if (look == Note) {
        // 90 percent black: 0.9 * 255 is 229.5, which rounds to an alpha of 230.
        color = QColor(0, 0, 0, qRound(0.9 * 255));
    }
    QLabel* label = Style::label(text, size, color, parent, Qt::AlignCenter);
    if (look == Link || look == Note) {
        QFont f = label->font();
        f.setUnderline(true);
        label->setFont(f);
    }
    return label;
}
}

QString LoginLeftView::siteURL()
{
    return QStringLiteral("https://www.corvel.example/");
}

QString LoginLeftView::supportEmail()
{
    return QStringLiteral("support@corvel.example");
}

LoginLeftView::LoginLeftView(Desktop& desktop, QWidget* parent)
    : LayerView(parent)
    , m_desktop(desktop)
    , m_logoImg(new ImageView(QStringLiteral("logo"), this))
{
    setBackgroundColor(Qt::white);
    // A row's position here is its index in m_tip and thus decides which tipNLab accessor returns
    // it; reordering rows would hand callers the wrong label.
    const struct {
        const char* text;
        Look look;
    } rows[12] = {
        { "同声传译功能", Heading },
        { "实时网课翻译，会议翻译，\n实时电影直播翻译，实时出字幕", Blurb },
        { " 实时屏幕翻译功能", Heading },
        { "实时翻译漫画，游戏实时屏幕，对话框", Blurb },
        { "全球跨语种实时音视频通话翻译功能", Heading },
        { "三方语音视频通话翻译", Blurb },
        { "无法登录、软件问题请联系客服", Contact },
        { "官网下载地址，点击打开", Link },
        { "", Contact },
        { "微信：xxxxxxxx", Contact },
        { "企业微信：", Contact },
        { "点击查看", Note },
    };
    for (int i = 0; i < 12; ++i)
        m_tip[i] = makeLabel(QString::fromUtf8(rows[i].text), rows[i].look, this);
    // The table leaves this row empty because its text is joined with the support address at run
    // time.
    m_tip[8]->setText(QStringLiteral("邮箱： ") + supportEmail());
    // These contact lines get no fixed width below, so each stays on one line and takes the width
    // of its text.
    for (int i : { 6, 8, 9, 10 })
        m_tip[i]->setWordWrap(false);

    // The logo spans 120 to 200, so its centre is at 160, and the 300-wide labels centred on it
    // span 10 to 310.
    Anchors::make(m_logoImg).left(this, 120).top(this, 20).size(80, 80);
    Anchors::make(m_tip[0]).centerX(m_logoImg).top(m_logoImg, 30, Anchors::Bottom).width(300);
    Anchors::make(m_tip[1]).centerX(m_logoImg).top(m_tip[0], 5, Anchors::Bottom).width(300);
    Anchors::make(m_tip[2]).centerX(m_logoImg).top(m_tip[1], 20, Anchors::Bottom).width(300);
    Anchors::make(m_tip[3]).centerX(m_logoImg).top(m_tip[2], 5, Anchors::Bottom).width(300);
    Anchors::make(m_tip[4]).centerX(m_logoImg).top(m_tip[3], 20, Anchors::Bottom).width(300);
    Anchors::make(m_tip[5]).centerX(m_logoImg).top(m_tip[4], 5, Anchors::Bottom).width(300);
    Anchors::make(m_tip[6]).centerX(m_logoImg).top(m_tip[5], 40, Anchors::Bottom);
    Anchors::make(m_tip[8]).centerX(m_logoImg).top(m_tip[6], 10, Anchors::Bottom);
    Anchors::make(m_tip[9]).centerX(m_logoImg).top(m_tip[8], 10, Anchors::Bottom);
    Anchors::make(m_tip[10]).centerX(m_logoImg, -40).top(m_tip[9], 10, Anchors::Bottom);
    // Row 11 starts where row 10 ends, so the two read as one line and a longer row 10 pushes row
    // 11 right.
    Anchors::make(m_tip[11]).left(m_tip[10], 0, Anchors::Right).centerY(m_tip[10]);
    // The link hangs below row 10 although its index is lower; on screen the order is 6, 8, 9, 10
    // with 11 beside it, then 7.
    Anchors::make(m_tip[7]).centerX(m_logoImg).top(m_tip[10], 10, Anchors::Bottom);

    m_tip[7]->setCursor(Qt::PointingHandCursor);
    ClickRecognizer::attach(m_tip[7], [this](ClickRecognizer&) { didTap2(); });
}

void LoginLeftView::didTap2()
{
    const QUrl url(siteURL(), QUrl::StrictMode);
    if (!url.isValid())
        return;
    // Only web addresses reach the desktop; another scheme ends the click silently, while a failed
    // opening is reported to the user.
    const QString scheme = url.scheme().toLower();
    if (scheme != QStringLiteral("http") && scheme != QStringLiteral("https"))
        return;
    if (!m_desktop.openUrl(url))
        WebLinkFailure::tell(m_desktop, url, this);
}
