/*
 * Extends the shared password form with a link to phone registration. The base class builds the
 * rows from the Layout values, so this code adds just the link and its click.
 */
#include "account/standalone/RegisterMainView.h"

#include "account/CounstomImgBtnView.h"
#include "kit/ClickRecognizer.h"
#include "kit/LayerView.h"
#include "platform/ui/Anchors.h"

#include <QPushButton>

// The designated initialisers must keep the order in which Layout declares its fields. The empty
// countryImage leaves out the country row.
RegisterMainView::RegisterMainView(Desktop& desktop, QWidget* parent)
    : PasswordFormView(desktop,
        Layout {
            .title = QStringLiteral("账号注册"),
            .countryImage = QString(),
            .countryArrow = false,
            .accountImage = QStringLiteral("login_user"),
            .accountHint = QStringLiteral("请输入账号"),
            .codeTitle = QStringLiteral("重新获取"),
            .codePicture = true,
            .passwordEyeSize = 15,
            .inviteImage = QStringLiteral("login_pwd"),
            .backGap = 10,
        },
        parent)
{
    QWidget* card = bgView();
    m_rigsterPLab = new CounstomImgBtnView(card);
    m_rigsterPLab->setCursor(Qt::PointingHandCursor);
    // Hangs from the back button, which the base constructor has already created.
    Anchors::make(m_rigsterPLab).centerX(card).top(cancleBtn(), 20, Anchors::Bottom).size(100, 60);
    ClickRecognizer::attach(m_rigsterPLab, [this](ClickRecognizer&) { didTapphone(); });
}

void RegisterMainView::didTapphone()
{
    report(FormTag::phoneRegistration);
}
