#include "invite/InviteCodeInputView.h"

#include "account/LoginTextFieldView.h"
#include "kit/ClickRecognizer.h"
#include "kit/CustomButton.h"
#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "kit/ViewExtensions.h"
#include "platform/ui/Anchors.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {
const QColor kBlue(69, 143, 254);
}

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
    Anchors::make(m_bgTipImg).centerX(this).centerY(this, -70).size(275, 78);
    Anchors::make(m_titleLab).centerX(m_bgTipImg).top(m_bgTipImg, 15);
    Anchors::make(m_bgImg).centerX(this).centerY(this, 20).size(296, 164);

    QLineEdit* field = m_inputText->textFiled();
    field->setPlaceholderText(QStringLiteral("请输入学霸卡号"));
    field->setFont(systemFont14());
    Anchors::make(m_inputText).left(m_bgImg, 10).right(m_bgImg, -20).top(m_bgImg, 40).height(40);
    Anchors::make(m_tipLab).left(m_bgImg, 10).top(m_inputText, 10, Anchors::Bottom);

    ViewExt::setCornerRadiusEx(m_cancelBtn, 5);
    ViewExt::setBorderWidth(m_cancelBtn, 1);
    ViewExt::setBorderColor(m_cancelBtn, kBlue);
    m_cancelBtn->setTitle(QStringLiteral("取消"), systemFont14(), kBlue);
    m_cancelBtn->iconImg()->hide();
    Anchors::make(m_cancelBtn).size(128, 40).left(m_bgImg, 10).top(m_tipLab, 10, Anchors::Bottom);
    closesOnClick(m_cancelBtn);

    m_sureBtn->styleFilled(kBlue, 5, QStringLiteral("确认"), systemFont14(), Qt::white);
    Anchors::make(m_sureBtn).size(128, 40).right(m_bgImg, -10).top(m_tipLab, 10, Anchors::Bottom);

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
    if (event->key() == Qt::Key_Escape) {
        didTap1();
        return;
    }
    InviteCardView::keyPressEvent(event);
}
