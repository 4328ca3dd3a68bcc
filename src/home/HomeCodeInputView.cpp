/*
 * Builds a card with a number field and a confirm button, and chooses which study card is used.
 * make() asks the factory first and creates this view if any part of the answer is absent.
 */
#include "home/HomeCodeInputView.h"

#include "kit/CustomButton.h"
#include "kit/HomeLayerView.h"
#include "kit/Palette.h"
#include "platform/ui/Anchors.h"

#include <QLineEdit>
#include <QPointer>

HomeCodeInputView::HomeCodeInputView(QWidget* parent)
    : HomeCardView(QStringLiteral("学霸卡"), QStringLiteral("tip_bg"), parent)
    , m_inputText(new QLineEdit(bgView()))
    , m_sureBtn(new CustomButton(bgView()))
{
    m_inputText->setPlaceholderText(QStringLiteral("请输入学霸卡号"));
    m_inputText->setFont(systemFont(14));
    m_sureBtn->styleFilled(Qt::black, 20, QStringLiteral("确定"), systemFont(15), Qt::white);
    Anchors::make(m_inputText).centerX(bgView()).centerY(bgView(), -10).size(272, 40);
    Anchors::make(m_sureBtn).centerX(bgView()).bottom(bgView(), -30).size(200, 40);
}

ScreenTable::StudyCard HomeCodeInputView::make(const ScreenTable::StudyCardFactory& factory, ViewController* home)
{
    if (factory) {
        ScreenTable::StudyCard card = factory(home);
        if (card.card && card.confirmButton && card.text)
            return card;
        // The rejected card goes to no caller, so it is deleted here; deleting null does nothing.
        delete card.card;
    }
    auto* view = new HomeCodeInputView();
    QPointer<HomeCodeInputView> guard(view);
    // The text callback can outlive the view. The guard then makes it return an empty string
    // instead of reading a deleted object.
    return ScreenTable::StudyCard { view, view->sureBtn(), [guard] { return guard ? guard->text() : QString(); } };
}

QString HomeCodeInputView::text() const
{
    return m_inputText->text();
}
