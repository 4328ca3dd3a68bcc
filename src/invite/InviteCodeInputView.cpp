/*
 * Builds a two-part card for typing a card number: a title picture with a panel hung from it that
 * holds the entry, the tip and the two buttons. The card closes itself on cancel or Esc, but gives
 * the confirm button no action. The owner attaches one and reads text(), and Enter in the entry
 * then triggers that same action.
 */
#include "invite/InviteCodeInputView.h"

#include "kit/ClickRecognizer.h"
#include "kit/CustomButton.h"
#include "kit/ImageView.h"
#include "kit/LoginTextFieldView.h"
#include "kit/Palette.h"
#include "kit/ViewExtensions.h"
#include "platform/ui/Anchors.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {
const QColor kBlue(69, 143, 254);
}

// Members are built in the order the header declares them, so both pictures must stay declared
// before the labels, entry and buttons that take them as parents.
InviteCodeInputView::InviteCodeInputView(QWidget* parent)
    : InviteCardView(parent)
    , m_bgTipImg(new ImageView(QStringLiteral("invte_input_bg_top"), this))
    , m_bgImg(new ImageView(QStringLiteral("invte_input_bg"), this))
    , m_titleLab(label(QStringLiteral("学霸卡"), systemFont14(), Qt::white, m_bgTipImg))
    , m_inputText(new LoginTextFieldView(m_bgImg))
    , m_tipLab(label(QStringLiteral("绑定后不可更改，请核对卡号"), systemFont12(), color999999(), m_bgImg))
    , m_cancelBtn(new CustomButton(m_bgImg))
    , m_sureBtn(new CustomButton(m_bgImg))
{
    // The title picture as wide as the card under it; the card tall enough
    // for its buttons to stand clear of its bottom edge.
    Anchors::make(m_bgTipImg).centerX(this).centerY(this, -70).size(kCardWidth, 78);
    Anchors::make(m_titleLab).centerX(m_bgTipImg).top(m_bgTipImg, 15);
    // The panel starts 47 points below the top of the 78-point title picture, so it covers the
    // picture's last 31 points; it is created later and therefore lies on top.
    Anchors::make(m_bgImg).centerX(this).top(m_bgTipImg, 47).size(kCardWidth, 184);

    QLineEdit* field = m_inputText->textFiled();
    field->setPlaceholderText(QStringLiteral("请输入学霸卡号"));
    field->setFont(systemFont14());
    field->setTextMargins(10, 0, 10, 0);
    // The entry shows as a box.
    ViewExt::setCornerRadiusEx(m_inputText, 5);
    ViewExt::setBorderWidth(m_inputText, 1);
    ViewExt::setBorderColor(m_inputText, QColor(0xD9, 0xD9, 0xD9));
    Anchors::make(m_inputText).left(m_bgImg, 15).right(m_bgImg, -15).top(m_bgImg, 40).height(40);
    Anchors::make(m_tipLab).left(m_bgImg, 15).top(m_inputText, 8, Anchors::Bottom);

    ViewExt::setCornerRadiusEx(m_cancelBtn, 5);
    ViewExt::setBorderWidth(m_cancelBtn, 1);
    ViewExt::setBorderColor(m_cancelBtn, kBlue);
    m_cancelBtn->setTitle(QStringLiteral("取消"), systemFont14(), kBlue);
    m_cancelBtn->iconImg()->hide();
    // Two 128-point buttons inside 15-point margins leave 296 - 30 - 256 = 10 points between them.
    // They span 124 to 164 in the 184-point panel.
    Anchors::make(m_cancelBtn).size(128, 40).left(m_bgImg, 15).bottom(m_bgImg, -kButtonBottom);
    closesOnClick(m_cancelBtn);

    m_sureBtn->styleFilled(kBlue, 5, QStringLiteral("确认"), systemFont14(), Qt::white);
    Anchors::make(m_sureBtn).size(128, 40).right(m_bgImg, -15).bottom(m_bgImg, -kButtonBottom);

    // Enter goes through the button's click, so it runs whatever the owner attached, even after
    // construction.
    connect(field, &QLineEdit::returnPressed, this, [this] { ClickRecognizer::performClick(m_sureBtn); });
}

QString InviteCodeInputView::text() const
{
    return m_inputText->textFiled()->text();
}

void InviteCodeInputView::showEvent(QShowEvent* event)
{
    InviteCardView::showEvent(event);
    m_inputText->textFiled()->setFocus(Qt::OtherFocusReason);
}

void InviteCodeInputView::keyPressEvent(QKeyEvent* event)
{
    // Esc is used up here and does not reach the base class; other keys do.
    if (event->key() == Qt::Key_Escape) {
        didTap1();
        return;
    }
    InviteCardView::keyPressEvent(event);
}
