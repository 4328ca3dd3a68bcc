/*
 * Lays out one session row and turns clicks on its three buttons into codes for didSelectItem. The
 * texts wrap in columns of fixed width, so they alone decide the row's height, while the buttons
 * are placed from the right edge. Both setTexts() and a resize end in layoutViews().
 */
#include "settings/SubtitleExportCell.h"

#include "kit/ClickRecognizer.h"
#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "kit/Style.h"
#include "kit/ViewExtensions.h"
#include "settings/SettingSelectBtnView.h"

#include <QLabel>

namespace {
constexpr int inset = 15;
constexpr int codeWidth = SubtitleExportCell::kCodeWidth;
constexpr int nameWidth = SubtitleExportCell::kNameWidth;
constexpr QSize buttonSize(SubtitleExportCell::kButtonWidth, 25);
}

SubtitleExportCell::SubtitleExportCell(QWidget* parent)
    : SwallowingView(parent)
    , m_codeLab(Style::wrappingLabel(systemFont14(), Qt::black, this))
    , m_nametLab(Style::wrappingLabel(systemFont14(), Qt::black, this))
    , m_line(new QWidget(this))
    , m_lookBtn(makeButton(QStringLiteral("查看"), accentColor(), Look))
    , m_exportBtn(makeButton(QStringLiteral("导出"), accentColor(), Export))
    , m_delBtn(makeButton(QStringLiteral("删除"), failureColor(), Delete))
{
    setObjectName(reuseIdentifier());
    ViewExt::setLayerBackgroundColor(m_line, colorFromHex(QStringLiteral("#E8E8E8")).value());
}

// Runs from the constructor's initializer list, before the later members are set, so it may use
// only the base widget and constants. The code is bound to the click here, once per button.
SettingSelectBtnView* SubtitleExportCell::makeButton(const QString& title, const QColor& color, int code)
{
    auto* btn = new SettingSelectBtnView(this);
    btn->titleLab()->setText(title);
    Style::setTextColor(btn->titleLab(), color);
    btn->iconImg()->hide();
    ViewExt::setCornerRadiusEx(btn, 10);
    ViewExt::setLayerBackgroundColor(btn, Qt::transparent);
    btn->resize(buttonSize);
    ClickRecognizer::attach(btn, [this, code](ClickRecognizer&) { report(code); });
    return btn;
}

void SubtitleExportCell::setTexts(const QString& time, const QString& title)
{
    m_codeLab->setText(time);
    m_nametLab->setText(title);
    // A new text can change the label heights without any resize of the row, so the layout is
    // redone here.
    layoutViews();
}

void SubtitleExportCell::report(int code)
{
    if (didSelectItem)
        didSelectItem(code);
}

// The width is ignored because both columns are fixed: text heights of 17 and 34 give 15 + 34 + 15
// = 64.
int SubtitleExportCell::heightForWidth(int) const
{
    return inset + std::max(m_codeLab->heightForWidth(codeWidth), m_nametLab->heightForWidth(nameWidth)) + inset;
}

void SubtitleExportCell::resizeEvent(QResizeEvent*)
{
    layoutViews();
}

void SubtitleExportCell::layoutViews()
{
    // A row shorter than its texts cuts them at the lower inset; the floor of 1 keeps the height
    // positive in rows of 30 or less.
    const int textHeight = std::max(1, height() - 2 * inset);
    m_codeLab->setGeometry(0, inset, codeWidth, std::min(textHeight, m_codeLab->heightForWidth(codeWidth)));
    m_nametLab->setGeometry(codeWidth, inset, nameWidth, std::min(textHeight, m_nametLab->heightForWidth(nameWidth)));
    m_line->setGeometry(0, height() - 1, width(), 1);
    const int y = (height() - buttonSize.height()) / 2;
    // In a row 580 wide the buttons start at 415, 465 and 515, clear of the title column, which
    // ends at 170 + 220 = 390.
    m_lookBtn->setGeometry(width() - kLookRight - buttonSize.width(), y, buttonSize.width(), buttonSize.height());
    m_exportBtn->setGeometry(width() - 70 - buttonSize.width(), y, buttonSize.width(), buttonSize.height());
    m_delBtn->setGeometry(width() - 20 - buttonSize.width(), y, buttonSize.width(), buttonSize.height());
}
