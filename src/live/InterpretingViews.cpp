/*
 * Builds the parts of the interpreting window under one root widget, each on first request, and
 * places them. layOut() creates and anchors the main views; toggleOptionBar() and
 * restoreOptionBar() later change the bar, the icon and the table's anchors together through
 * placeTable(). One caption label serves all the icons, moved by showIconTip() on hover. Clicks
 * and choices leave through the actions given at construction, which are copied into the callbacks
 * when a view is first made.
 */
#include "live/InterpretingViews.h"

#include "app/ScreenTable.h"
#include "kit/ClickRecognizer.h"
#include "kit/ImageView.h"
#include "kit/LoadingView.h"
#include "kit/MouseTracker.h"
#include "kit/Palette.h"
#include "kit/Style.h"
#include "live/OptionPopUpButton.h"
#include "live/TranslateOptionView.h"
#include "live/rows/SubtitleTableView.h"
#include "live/rows/TranslateCell.h"
#include "platform/core/AppInfo.h"
#include "platform/ui/Anchors.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WindowHost.h"
#include "speech/session/SubtitleRows.h"

#include <QLabel>
#include <QLayout>

namespace {
const QString kServiceWeChat = QStringLiteral("corvel_kf01");
}

// Makes no view yet; each accessor does so when first called.
InterpretingViews::InterpretingViews(QWidget* root, SubtitleRows* rows, const PXGlobalOptionManager& options,
    const ScreenTable& screens, Actions actions)
    : m_root(root)
    , m_rows(rows)
    , m_options(options)
    , m_screens(screens)
    , m_actions(std::move(actions))
{
}

InterpretingViews::~InterpretingViews()
{
    // The icons outlive this object by a moment while the window goes:
    // their hover reports stop here.
    for (const QPointer<QWidget>& icon : std::as_const(m_captioned)) {
        // An icon may already be gone, or have no tracker. Empty handlers replace those that
        // captured this object.
        if (MouseTracker* tracker = icon ? MouseTracker::existing(icon) : nullptr)
            tracker->track({}, {});
    }
}

QString InterpretingViews::idleHint()
{
    // showConnecting() compares the hint label with this text to tell whether it is idle, so the
    // text must stay the same between calls.
    return QStringLiteral(" 请开始翻译，如遇问题可在设置中切换节点或输入端，客服微信：") + kServiceWeChat;
}

QLabel* InterpretingViews::tipLab()
{
    if (!m_tipLab) {
        m_tipLab = Style::label(QString(), systemFont14(), accentColor(), m_root, Qt::AlignCenter);
        m_tipLab->setObjectName(QStringLiteral("tipLab"));
        m_tipLab->hide();
    }
    return m_tipLab;
}

LoadingView* InterpretingViews::tipView()
{
    if (!m_tipView) {
        m_tipView = new LoadingView();
        m_tipView->setParent(m_root);
        m_tipView->hide();
        m_tipView->removeFromSuperview();
        // Once taken off its superview, the tip may have no parent to delete it, so the root's end
        // does. The tip is also the connection's context: if it is deleted first, the connection
        // goes with it.
        QObject::connect(
            m_root, &QObject::destroyed, m_tipView, [view = QPointer<LoadingView>(m_tipView)] { delete view.data(); });
    }
    return m_tipView;
}

WindowHost* InterpretingViews::builtTip1Window() const
{
    // Lets a caller reach the window if it exists without creating it, as tip1Window() would; null
    // until then.
    return m_tip1Window;
}

WindowHost* InterpretingViews::tip1Window()
{
    if (!m_tip1Window) {
        auto* window = new WindowHost();
        window->setObjectName(QStringLiteral("tip1Window"));
        window->setWindowTitle(QString());
        // Closing only hides the window, so the kept pointer stays valid and the next request
        // shows the same one.
        window->setHidesOnClose(true);
        window->setStyleMask(15);
        window->setBackgroundColor(Qt::white);
        window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        // The window takes the size of the sheet it holds, so its message
        // and button show whole.
        window->setContentController(ScreenTable::make(m_screens.shareTip));
        // Centred after the content is set, because the content decides the size.
        window->center();
        // The window has no parent, so it is tied to the root's life here.
        QObject::connect(m_root, &QObject::destroyed, window, [window] { delete window; });
        m_tip1Window = window;
    }
    return m_tip1Window;
}

ImageView* InterpretingViews::openImg()
{
    if (!m_openImg) {
        m_openImg = new ImageView(QStringLiteral("translate_left"), m_root);
        m_openImg->setObjectName(QStringLiteral("openImg"));
        m_openImg->setCursor(Qt::PointingHandCursor);
        ClickRecognizer::attach(m_openImg, [collapse = m_actions.collapse](ClickRecognizer&) {
            if (collapse)
                collapse();
        });
        // Listed because the hover handler below captures this object; the destructor silences the
        // icons in this list.
        m_captioned.append(m_openImg);
        trackMouse(m_openImg, {}, [this](MouseMoveEvent e) {
            // The caption is chosen at each hover, from the bar's state at that moment. Reading
            // the member instead of calling optionView() keeps a hover from building the bar.
            showIconTip(m_openImg,
                m_optionView && m_optionView->isHidden() ? QStringLiteral("展开") : QStringLiteral("收起"),
                e == MouseMoveEvent::entered, 0);
        });
    }
    return m_openImg;
}

QLabel* InterpretingViews::versionLab()
{
    if (!m_versionLab) {
        const QString version = AppInfo::shortVersion();
        // Without a version the label stays empty instead of showing the bare prefix.
        m_versionLab = Style::label(version.isEmpty() ? QString() : QStringLiteral("珂沃翻译官：") + version,
            systemFont14(), colorAAAAAA(), m_root, Qt::AlignRight | Qt::AlignVCenter);
        m_versionLab->setObjectName(QStringLiteral("versionLab"));
    }
    return m_versionLab;
}

QLabel* InterpretingViews::tipStrLab()
{
    if (!m_tipStrLab) {
        m_tipStrLab = Style::label(idleHint(), systemFont(18, QFont::Black), Qt::white, m_root, Qt::AlignCenter);
        m_tipStrLab->setObjectName(QStringLiteral("tipStrLab"));
    }
    return m_tipStrLab;
}

TranslateOptionView* InterpretingViews::optionView()
{
    if (!m_optionView) {
        m_optionView = new TranslateOptionView(m_root);
        m_optionView->setObjectName(QStringLiteral("optionView"));
        QPointer<QWidget> root = m_root;
        m_optionView->didSelectItem = [root, menu = m_actions.optionMenu](int code) {
            if (root && menu)
                menu(code);
        };
        m_optionView->didSelectItem1 = [root, this](bool isTop) {
            // The caption names what the next click would do, so a window now on top offers to
            // undo it.
            if (root)
                tipLab()->setText(isTop ? QStringLiteral("取消置顶") : QStringLiteral("置顶"));
        };
        // Wraps a copy of the action and ignores an empty one, so callers may leave actions unset.
        const auto forward = [](const std::function<void()>& action) {
            return [action] {
                if (action)
                    action();
            };
        };
        QObject::connect(m_optionView->typeBtn(), &QComboBox::activated, m_root, forward(m_actions.typeChosen));
        QObject::connect(m_optionView->sourceBtn(), &QComboBox::activated, m_root, forward(m_actions.sourceChosen));
        QObject::connect(m_optionView->targetBtn(), &QComboBox::activated, m_root, forward(m_actions.targetChosen));
        const QList<QPair<QWidget*, QString>> captions = {
            { m_optionView->historyImg(), QStringLiteral("历史记录") },
            { m_optionView->headerImg(), QStringLiteral("个人中心") },
            { m_optionView->settingImg(), QStringLiteral("翻译设置") },
            { m_optionView->topImg(), QStringLiteral("取消置顶") },
            { m_optionView->shareImg(), QStringLiteral("实时字幕分享") },
        };
        for (const auto& [icon, caption] : captions) {
            // Plain copies for the handler to capture, as C++17 lambdas cannot capture structured
            // bindings.
            QWidget* view = icon;
            const QString text = caption;
            m_captioned.append(view);
            trackMouse(view, {},
                [this, view, text](MouseMoveEvent e) { showIconTip(view, text, e == MouseMoveEvent::entered, 2); });
        }
    }
    return m_optionView;
}

SubtitleTableView* InterpretingViews::mTableView()
{
    if (!m_tableView) {
        m_tableView = new SubtitleTableView(m_root);
        m_tableView->setObjectName(QStringLiteral("mTableView"));
        // A row cut by the bar or the version label would read as broken:
        // only whole rows show.
        m_tableView->setShowsWholeRowsOnly(true);
        // The table's callbacks hold these plain pointers, so the rows and the options must live
        // as long as the table can ask for data.
        SubtitleRows* rows = m_rows;
        const PXGlobalOptionManager* options = &m_options;
        m_tableView->setDataSource([rows] { return rows->count(); },
            [rows, options](int row, QWidget* reusable) -> QWidget* {
                // The cast gives null both for no widget and for one of another class, so the
                // checks below test the widget itself to tell them apart.
                auto* cell = qobject_cast<TranslateCell*>(reusable);
                if (!reusable)
                    cell = new TranslateCell(*options);
                else if (!cell)
                    return reusable; // not a subtitle row: left as it is
                // The row may have no line to show; the cell is then returned without being given
                // a model.
                if (const PXTranslationHistoryDetailsModel* line = rows->rowAt(row))
                    cell->setModel(*line);
                return cell;
            });
    }
    return m_tableView;
}

void InterpretingViews::layOut()
{
    // Gives the root its layout, so this method is meant to run once.
    new AnchorLayout(m_root);
    ImageView* open = openImg();
    TranslateOptionView* bar = optionView();
    mTableView(); // made in the stacking order: below the labels
    QLabel* version = versionLab();
    QLabel* hint = tipStrLab();
    Anchors::make(open).top(m_root, 20).left(m_root, 15).size(25, 25);
    // The bar starts at the icon's right edge, 15 + 25 = 40 from the left. Centred on an icon
    // spanning 20 to 45, its 40 px end near 52, and the table starts 10 below that.
    Anchors::make(bar).centerY(open).left(open, 0, Anchors::Right).size(900, 40);
    Anchors::make(version).bottom(m_root, -10).right(m_root, -15);
    placeTable(false);
    Anchors::make(hint).centerX(m_root).centerY(m_root, 20);
}

int InterpretingViews::tableBottomInset()
{
    // The version label's line and its margin stay clear of the rows.
    return 10 + versionLab()->sizeHint().height() + 4;
}

void InterpretingViews::placeTable(bool optionBarHidden)
{
    SubtitleTableView* table = mTableView();
    // Anchors are made afresh, so the top edge is not tied to the bar and the root at once.
    Anchors::Maker rows = Anchors::remake(table);
    if (optionBarHidden)
        rows.top(m_root);
    else
        rows.top(optionView(), 10, Anchors::Bottom);
    rows.left(m_root, m_tableLeft).right(m_root).bottom(m_root, -tableBottomInset());
    // Applies the anchors now instead of at the next event pass, so toggleOptionBar() scrolls a
    // table that already has its new height.
    if (m_root->layout())
        m_root->layout()->activate();
}

void InterpretingViews::toggleOptionBar()
{
    TranslateOptionView* bar = optionView();
    // isHidden() reads the bar's own flag, so the toggle also works while the window itself is not
    // on screen.
    bar->setHidden(!bar->isHidden());
    const bool hidden = bar->isHidden();
    tipLab()->setText(hidden ? QStringLiteral("展开") : QStringLiteral("收起"));
    openImg()->setImageName(hidden ? QStringLiteral("translate_right") : QStringLiteral("translate_left"));
    // Set before placeTable(), which reads it. Both directions of the toggle use this inset; only
    // restoreOptionBar() returns to the first one.
    m_tableLeft = kTableLeftAfterToggle;
    placeTable(hidden);
    mTableView()->scrollToEnd();
}

void InterpretingViews::restoreOptionBar()
{
    // A bar that was not built has nothing to restore, and the check avoids creating it here.
    if (!m_optionView)
        return;
    m_optionView->show();
    if (m_tipLab)
        m_tipLab->hide();
    openImg()->setImageName(QStringLiteral("translate_left"));
    m_tableLeft = kTableLeft;
    placeTable(false);
}

void InterpretingViews::showIconTip(QWidget* icon, const QString& caption, bool entered, int gap)
{
    QLabel* label = tipLab();
    if (!entered || !icon) {
        label->hide();
        return;
    }
    label->setText(caption);
    // Sized to the new caption first, since the position below depends on the label's width and
    // height.
    label->adjustSize();
    // Mapped into the root's coordinates, so the icon must lie somewhere inside the root.
    const QRect frame(icon->mapTo(m_root, QPoint(0, 0)), icon->size());
    // Centred above the icon: for one at (15, 20) of size 25 the centre is x 27, so a label of 40
    // by 18 with gap 0 goes to (7, 2).
    label->move(frame.center().x() - label->width() / 2, frame.top() - gap - label->height());
    label->raise();
    label->show();
}

void InterpretingViews::showConnecting(bool connecting, bool idleHintShows)
{
    if (connecting) {
        tipStrLab()->setText(QStringLiteral("连接中..."));
        tipStrLab()->show();
    } else if (tipStrLab()->text() != idleHint()) {
        // Reached only when the label shows something other than the idle hint. A repeated call
        // with false therefore changes nothing, and idleHintShows counts only on the way back from
        // connecting.
        tipStrLab()->setText(idleHint());
        tipStrLab()->setVisible(idleHintShows);
    }
}
