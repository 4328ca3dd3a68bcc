/*
 * Shows one settings page at a time beside a menu, under a header strip. Getters build the views
 * and pages on first use, as Qt children of this controller. viewDidLoad lays out the frame and
 * shows the first page; a menu click then reaches didSelectItem through the menu's callback, which
 * hides the page on show and hands the chosen one to showPage. Appearance calls to a page go with
 * its showing and hiding, and closing or reopening the window sends the same calls to the page
 * left in place.
 */
#include "settings/SettingMainVC.h"

#include "kit/Palette.h"
#include "kit/Style.h"
#include "kit/ViewExtensions.h"
#include "platform/ui/Anchors.h"
#include "settings/SettingMainLeftView.h"
#include "settings/SubtitleExportVC.h"
#include "settings/SubtitleSettingVC.h"
#include "settings/TranslateSettingVC.h"
#include "settings/VoiceSettingVC.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QShowEvent>

namespace {
constexpr int headerHeight = 40;
constexpr int menuWidth = 200;
}

SettingMainVC::SettingMainVC(Desktop& desktop, SettingsServices services, QWidget* parent)
    : ViewController(parent)
    , m_desktop(desktop)
    , m_services(services)
{
    setPreferredContentSize(QSize(900, 600));
}

QWidget* SettingMainVC::bgView()
{
    if (!m_bgView) {
        m_bgView = new QWidget(this);
        ViewExt::setLayerBackgroundColor(m_bgView, paleGreenColor());
    }
    return m_bgView;
}

QLabel* SettingMainVC::titleLab()
{
    // Goes through bgView(), so the strip exists before its title, whichever getter is called
    // first.
    if (!m_titleLab)
        m_titleLab = Style::label(QStringLiteral("设置"), systemFont(20, QFont::Black), color333333(), bgView());
    return m_titleLab;
}

SettingMainLeftView* SettingMainVC::leftView()
{
    if (!m_leftView) {
        m_leftView = new SettingMainLeftView(this);
        ViewExt::setLayerBackgroundColor(m_leftView, Qt::white);
    }
    return m_leftView;
}

VoiceSettingVC* SettingMainVC::voiceVC()
{
    if (!m_voiceVC) {
        m_voiceVC = new VoiceSettingVC(m_services.options, m_services.notices, this);
        // Hidden explicitly from the start: shownPage skips the page and hidePage sends it no
        // disappearance until showPage has shown it. The other page getters do the same.
        m_voiceVC->hide();
    }
    return m_voiceVC;
}

SubtitleSettingVC* SettingMainVC::subtitleVC()
{
    if (!m_subtitleVC) {
        m_subtitleVC = new SubtitleSettingVC(m_services.options, m_services.defaults, this);
        m_subtitleVC->hide();
    }
    return m_subtitleVC;
}

SubtitleExportVC* SettingMainVC::subtitleExportVC()
{
    if (!m_subtitleExportVC) {
        m_subtitleExportVC = new SubtitleExportVC(m_desktop, m_services.recordings, m_services.defaults, this);
        m_subtitleExportVC->hide();
    }
    return m_subtitleExportVC;
}

TranslateSettingVC* SettingMainVC::translateSettingVC()
{
    if (!m_translateSettingVC) {
        m_translateSettingVC
            = new TranslateSettingVC(m_services.defaults, m_services.network, m_services.endpoints, this);
        m_translateSettingVC->hide();
    }
    return m_translateSettingVC;
}

ViewController* SettingMainVC::page(int index)
{
    switch (index) {
    case SettingMainLeftView::Voice:
        return voiceVC();
    case SettingMainLeftView::Subtitle:
        return subtitleVC();
    case SettingMainLeftView::Export:
        return subtitleExportVC();
    case SettingMainLeftView::Node:
        return translateSettingVC();
    default:
        return nullptr;
    }
}

bool SettingMainVC::hasPage(int index) const
{
    // Tests the fields and not the getters, which would create the page asked about.
    switch (index) {
    case SettingMainLeftView::Voice:
        return m_voiceVC;
    case SettingMainLeftView::Subtitle:
        return m_subtitleVC;
    case SettingMainLeftView::Export:
        return m_subtitleExportVC;
    case SettingMainLeftView::Node:
        return m_translateSettingVC;
    default:
        return false;
    }
}

ViewController* SettingMainVC::shownPage() const
{
    for (ViewController* p : { static_cast<ViewController*>(m_voiceVC), static_cast<ViewController*>(m_subtitleVC),
             static_cast<ViewController*>(m_subtitleExportVC), static_cast<ViewController*>(m_translateSettingVC) }) {
        // isHidden is false for a page that was shown even while its window is closed, where
        // isVisible would be false too. The show and hide handlers of the window rely on this to
        // find the page.
        if (p && !p->isHidden())
            return p;
    }
    return nullptr;
}

void SettingMainVC::viewDidLoad()
{
    // The getter calls come first in this method: the lines after them, and showPage, use m_bgView
    // and m_leftView directly, which are null until then.
    Anchors::make(bgView()).left(this).top(this).right(this).height(headerHeight);
    Anchors::make(titleLab()).centerY(m_bgView).left(m_bgView, 40);
    Anchors::make(leftView()).left(this).bottom(this).top(m_bgView, 0, Anchors::Bottom).width(menuWidth);
    // The guarded pointer turns a late menu click into nothing once this controller is gone.
    QPointer<SettingMainVC> self(this);
    m_leftView->didSelectItem = [self](int index) {
        if (self)
            self->didSelectItem(index);
    };
    // Matches the initial index 0 of both this controller and the menu, so neither needs to be
    // told.
    showPage(voiceVC());
}

void SettingMainVC::didSelectItem(int index)
{
    // Beyond this range page() returns nullptr, which showPage would dereference.
    if (index < 0 || index > 3)
        return;
    m_selectIndex = index;
    leftView()->setSelectIndex(index);
    // Every page is taken out; reading each one creates it and loads its
    // view, so the first click builds all four.
    for (int i = 0; i < 4; ++i) {
        // The chosen page is hidden along with the rest, so a click on the item already selected
        // makes its page disappear and appear again.
        ViewController* p = page(i);
        hidePage(p);
        p->loadViewIfNeeded();
    }
    showPage(page(index));
}

void SettingMainVC::showPage(ViewController* p)
{
    p->setParent(this);
    // At the preferred size of 900 x 600 the page gets 700 x 560: the width less the menu's 200
    // and the height less the header's 40.
    Anchors::remake(p).right(this).bottom(this).top(m_bgView, 0, Anchors::Bottom).left(this, menuWidth);
    // The page is told before it becomes visible and again after it is visible and on top.
    p->beginAppearance();
    p->show();
    p->raise();
    p->endAppearance();
}

void SettingMainVC::hidePage(ViewController* p)
{
    // Without this check, pages that were not on show would also be told that they disappear.
    if (p->isHidden())
        return;
    p->beginDisappearance();
    p->hide();
}

void SettingMainVC::hideEvent(QHideEvent* event)
{
    ViewController::hideEvent(event);
    // The window was closed: the page on show lets go of what it read.
    if (!event->spontaneous() && isViewLoaded()) {
        if (ViewController* p = shownPage())
            p->beginDisappearance();
    }
}

void SettingMainVC::showEvent(QShowEvent* event)
{
    ViewController::showEvent(event);
    // A key press nothing in the window took ends at the window itself.
    if (QWidget* top = window(); top != this && top != m_escapeWindow) {
        if (m_escapeWindow)
            m_escapeWindow->removeEventFilter(this);
        top->installEventFilter(this);
        m_escapeWindow = top;
    }
    // The window was opened again: the page on show appears again, so a list
    // page reads its stored list afresh.
    if (!event->spontaneous() && isViewLoaded()) {
        if (ViewController* p = shownPage()) {
            p->beginAppearance();
            p->endAppearance();
        }
    }
}

bool SettingMainVC::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_escapeWindow && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Keypad is the one modifier ignored here; Shift+Esc, for example, goes on to the base
        // class.
        if (key->key() == Qt::Key_Escape && !(key->modifiers() & ~Qt::KeypadModifier)) {
            m_escapeWindow->close();
            // The key counts as handled whether or not the window accepted the close.
            return true;
        }
    }
    return ViewController::eventFilter(watched, event);
}
