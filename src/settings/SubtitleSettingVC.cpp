/*
 * Builds the subtitle page lazily: an accessor creates its widget on the first call, keeps it in a
 * member and returns the same one afterwards. The title and the pickers are children of content(),
 * so their accessors create that first. A picker's accessor also seeds it, turning the current
 * setting into a choice index and applying it, so merely asking for a picker can write to the
 * options object. viewDidLoad then stacks the results and works out the height below which the
 * page scrolls.
 */
#include "settings/SubtitleSettingVC.h"

#include "app/PXGlobalOptionManager.h"
#include "kit/Palette.h"
#include "kit/Style.h"
#include "kit/ViewExtensions.h"
#include "platform/ui/Anchors.h"
#include "settings/SubtitleBgSettingView.h"
#include "settings/SubtitleFontSettingView.h"
#include "settings/SubtitleLineSettingView.h"
#include "settings/SubtitleShowSettingView.h"
#include "settings/SubtitleTextColorSettingView.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

namespace {
constexpr int pickerHeight = 90;
constexpr int swatchPickerHeight = 70;
constexpr int titleTop = 30;
}

SubtitleSettingVC::SubtitleSettingVC(PXGlobalOptionManager& options, Defaults& defaults, QWidget* parent)
    : ViewController(parent)
    , m_options(options)
    , m_defaults(defaults)
{
    setPreferredContentSize(QSize(600, 500));
}

QWidget* SubtitleSettingVC::content()
{
    // The scroll area and the content are made together, so a non-null m_content means that
    // m_scrollArea is set too.
    if (!m_content) {
        m_scrollArea = new QScrollArea(this);
        m_scrollArea->setFrameShape(QFrame::NoFrame);
        m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Lets the content follow the viewport's width without shrinking below its minimum height;
        // the vertical scrolling rests on this.
        m_scrollArea->setWidgetResizable(true);
        m_scrollArea->verticalScrollBar()->setStyleSheet(QStringLiteral(
            "QScrollBar:vertical { width: 8px; background: transparent; margin: 2px; }"
            "QScrollBar::handle:vertical { background: #D0D0D0; border-radius: 2px; min-height: 30px; }"
            "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
            "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
        m_scrollArea->viewport()->setAutoFillBackground(false);
        m_scrollArea->setAutoFillBackground(false);
        m_content = new QWidget();
        // Hands m_content over to the scroll area and switches its background filling on, so the
        // reset below has to stay after this call.
        m_scrollArea->setWidget(m_content);
        // The scroll area fills its content with the window colour; the
        // page's white shows through instead.
        m_content->setAutoFillBackground(false);
    }
    return m_content;
}

QLabel* SubtitleSettingVC::tipLab()
{
    if (!m_tipLab)
        m_tipLab = Style::label(QStringLiteral("字幕设置"), systemFont(15, QFont::Black), color333333(), content());
    return m_tipLab;
}

SubtitleFontSettingView* SubtitleSettingVC::fontView()
{
    if (!m_fontView) {
        m_fontView = new SubtitleFontSettingView(m_options, content());
        m_fontView->setSelectIndex(SubtitleFontSettingView::indexForFontSize(m_options.fontSize()));
        m_fontView->applySelection();
    }
    return m_fontView;
}

SubtitleShowSettingView* SubtitleSettingVC::showView()
{
    if (!m_showView) {
        m_showView = new SubtitleShowSettingView(m_options, content());
        // The enum's number is used as the choice index, so the picker's choices must stay in enum
        // order.
        m_showView->setSelectIndex(int(m_options.isShowBilingual()));
        m_showView->applySelection();
    }
    return m_showView;
}

SubtitleLineSettingView* SubtitleSettingVC::lineView()
{
    if (!m_lineView) {
        m_lineView = new SubtitleLineSettingView(m_options, content());
        // Line counts start at 1 and choices at 0: two lines select choice 1.
        m_lineView->setSelectIndex(int(m_options.subtitleLines() - 1));
        m_lineView->applySelection();
    }
    return m_lineView;
}

SubtitleBgSettingView* SubtitleSettingVC::bgView()
{
    if (!m_bgView) {
        m_bgView = new SubtitleBgSettingView(m_options, content());
        m_bgView->setSelectIndex(SubtitleBgSettingView::indexForColor(m_options.backgroundColor()));
        m_bgView->applySelection();
    }
    return m_bgView;
}

SubtitleTextColorSettingView* SubtitleSettingVC::oldView()
{
    if (!m_oldView) {
        m_oldView = new SubtitleTextColorSettingView(m_options, m_defaults, content());
        m_oldView->tipLab()->setText(QStringLiteral("原文颜色"));
        // Must be set before the load, because type picks both the saved colour that is read and
        // the option that is written.
        m_oldView->type = 0;
        m_oldView->loadSavedSelection();
    }
    return m_oldView;
}

SubtitleTextColorSettingView* SubtitleSettingVC::newView()
{
    if (!m_newView) {
        m_newView = new SubtitleTextColorSettingView(m_options, m_defaults, content());
        m_newView->tipLab()->setText(QStringLiteral("译文颜色"));
        // Left at 0, this picker would load and write the original text's colour.
        m_newView->type = 1;
        m_newView->loadSavedSelection();
    }
    return m_newView;
}

void SubtitleSettingVC::viewDidLoad()
{
    ViewExt::setLayerBackgroundColor(this, Qt::white);
    // m_scrollArea is null until content() has run, and the next line uses it directly.
    content();
    Anchors::make(m_scrollArea).edges(this);

    Anchors::make(tipLab()).left(m_content, 40).top(m_content, titleTop);
    struct Row {
        QWidget* view;
        int height;
    };
    // The order here is the order on the page. The initialisers run from left to right, so the
    // pickers are created and seeded in it too.
    const Row rows[] = { { fontView(), pickerHeight }, { showView(), pickerHeight }, { lineView(), pickerHeight },
        { bgView(), swatchPickerHeight }, { oldView(), swatchPickerHeight }, { newView(), swatchPickerHeight } };
    QWidget* above = m_tipLab;
    int contentHeight = titleTop + m_tipLab->sizeHint().height();
    for (const Row& row : rows) {
        Anchors::make(row.view).left(m_content).right(m_content).top(above, 0, Anchors::Bottom).height(row.height);
        above = row.view;
        contentHeight += row.height;
    }
    // With a title 20 high the sum is 30 + 20 + 3 * 90 + 3 * 70 = 530, so at the preferred height
    // of 500 the page scrolls by 30.
    m_content->setMinimumHeight(contentHeight);
}
