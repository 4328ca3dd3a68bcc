/*
 * Lays out the shared window of a live speech tool and ties its controls to a LiveWindowSession,
 * which holds the running state. Each view is made by its accessor on the first call, so the
 * layout can anchor one view to another without a separate building step. A click on the start
 * button goes to the session, which comes back through the hooks given in the constructor to check
 * the languages, begin, redraw and finish. Language replies take their own path, through the list
 * loader to the subclass's handleLanguageList.
 */
#include "live/LiveToolVC.h"

#include "kit/ClickRecognizer.h"
#include "kit/CustomButton.h"
#include "kit/ImageView.h"
#include "kit/LoadingView.h"
#include "kit/Palette.h"
#include "kit/Style.h"
#include "kit/ViewExtensions.h"
#include "live/LiveWindowSession.h"
#include "live/OptionPopUpButton.h"
#include "live/rows/SubtitleTableView.h"
#include "live/rows/TranscriptCell.h"
#include "platform/core/Defaults.h"
#include "platform/ui/Anchors.h"
#include "speech/session/SubtitleRows.h"

#include <QPointer>

namespace {
QColor startOrange()
{
    return rgbColor(236, 122, 39);
}
}

// Several hooks lead to pure virtual methods, so they can work only once the subclass is fully
// constructed. The constructor therefore just stores them; the views and the session are connected
// in viewDidLoad.
LiveToolVC::LiveToolVC(LiveServices services, const Texts& texts, const QString& sizeKey, QWidget* parent)
    : ViewController(parent)
    , m_session(new LiveWindowSession(this, services,
          {
              .languagesReady = [this] { return languagesReady(); },
              .begin = [this] { return beginSession(); },
              .drawn =
                  [this](bool running) {
                      setChoicesEnabled(!running);
                      // The running state can change while the window is hidden, when no show or
                      // hide event would report it.
                      reportUnseen();
                  },
              .transitionBegins = {},
              .running = {},
              .stopped = [this] { sessionEnded(); },
              .interrupted = [this] { sessionInterrupted(); },
              .forgetUser = [this] { centerLab()->clear(); },
          },
          {}))
    , isPlaying(m_session->playing)
    , m_services(services)
    , m_texts(texts)
    , m_sizeKey(sizeKey)
    , m_languageLists(services.network, this, [this] {
        // A list reply's 0.7-second dismissal can fall within the 1.5-second overlay of a start or
        // stop, and must not cut that short.
        if (!isTransitioning())
            tipView()->dismiss();
    })
{
    // The row of choices needs 820 points; the window is a little wider than
    // 800 so that the start button is not cut off.
    setPreferredContentSize(QSize(840, 350));
    // Without auto-fill, Qt would not paint the white palette colour while this widget is the
    // child of another.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

LiveToolVC::~LiveToolVC()
{
    // Done in the destructor body, while this class's own fields still exist. The subclass part is
    // already destroyed, so a virtual call from here on no longer reaches its overrides.
    m_session->leave();
}

SubtitleRows* LiveToolVC::rows() const
{
    return m_session->rows();
}

bool LiveToolVC::isTransitioning() const
{
    return m_session->isTransitioning();
}

quint64 LiveToolVC::sessionId() const
{
    return m_session->sessionId();
}

// ---- views ----------------------------------------------------------------

QLabel* LiveToolVC::makeLabel(const QString& text, const QFont& font, const QColor& color)
{
    return Style::label(text, font, color, this);
}

OptionPopUpButton* LiveToolVC::makePopUp()
{
    auto* button = new OptionPopUpButton(this);
    button->setFont(systemFont15());
    button->setTitleColor(Qt::black);
    ViewExt::setCornerRadiusEx(button, 5);
    return button;
}

QWidget* LiveToolVC::bgView()
{
    if (!m_bgView) {
        m_bgView = new QWidget(this);
        ViewExt::setLayerBackgroundColor(m_bgView, paleGreenColor());
    }
    return m_bgView;
}

QLabel* LiveToolVC::titleLab()
{
    if (!m_titleLab) {
        m_titleLab = Style::label(m_texts.title, systemFont(20, QFont::Black), color333333(), bgView());
    }
    return m_titleLab;
}

QLabel* LiveToolVC::settingLab()
{
    if (!m_settingLab)
        m_settingLab = makeLabel(m_texts.setting, systemFont16(), color333333());
    return m_settingLab;
}

QLabel* LiveToolVC::timeLab()
{
    if (!m_timeLab) {
        m_timeLab = makeLabel(QStringLiteral("0s"), systemFont14(), Qt::red);
        m_timeLab->setAlignment(Qt::AlignCenter);
    }
    return m_timeLab;
}

QLabel* LiveToolVC::caption1Lab()
{
    if (!m_caption1Lab)
        m_caption1Lab = makeLabel(m_texts.caption1, systemFont14(), color333333());
    return m_caption1Lab;
}

OptionPopUpButton* LiveToolVC::popUp1()
{
    if (!m_popUp1)
        m_popUp1 = makePopUp();
    return m_popUp1;
}

QLabel* LiveToolVC::caption2Lab()
{
    if (!m_caption2Lab)
        m_caption2Lab = makeLabel(m_texts.caption2, systemFont14(), color333333());
    return m_caption2Lab;
}

OptionPopUpButton* LiveToolVC::popUp2()
{
    if (!m_popUp2)
        m_popUp2 = makePopUp();
    return m_popUp2;
}

QLabel* LiveToolVC::sizeLab()
{
    if (!m_sizeLab)
        m_sizeLab = makeLabel(QStringLiteral("字体大小"), systemFont14(), color333333());
    return m_sizeLab;
}

OptionPopUpButton* LiveToolVC::sizeBtn()
{
    if (!m_sizeBtn)
        m_sizeBtn = makePopUp();
    return m_sizeBtn;
}

CustomButton* LiveToolVC::startBtn()
{
    if (!m_startBtn) {
        m_startBtn = new CustomButton(this);
        m_startBtn->tagIndex = 5;
        m_startBtn->styleFilled(startOrange(), 20, QStringLiteral("开始识别"), systemFont14(), Qt::white);
        QPointer<LiveToolVC> self = this;
        // The handler keeps a guarded pointer, so a click delivered after the window is gone does
        // nothing.
        ClickRecognizer::attach(m_startBtn, [self](ClickRecognizer&) {
            if (self)
                self->didTap1();
        });
    }
    return m_startBtn;
}

QLabel* LiveToolVC::centerLab()
{
    if (!m_centerLab) {
        m_centerLab = makeLabel(QString(), systemFont14(), Qt::red);
        m_centerLab->setWordWrap(true);
    }
    return m_centerLab;
}

SubtitleTableView* LiveToolVC::mTableView()
{
    if (!m_tableView) {
        m_tableView = new SubtitleTableView(this);
        QPointer<LiveToolVC> self = this;
        // The table pulls its content from the session's rows: first the count, then one cell for
        // each row it asks for. Changed rows or a changed font size therefore show only when the
        // table asks again.
        m_tableView->setDataSource([self] { return self ? self->rows()->count() : 0; },
            [self](int row, QWidget* reusable) -> QWidget* {
                if (!self)
                    return nullptr;
                // The cast gives null both when there is no cell to reuse and when the widget is
                // of another class; either way the subclass makes a new cell.
                auto* cell = qobject_cast<TranscriptCell*>(reusable);
                if (!cell)
                    cell = self->makeCell();
                if (const PXTranslationHistoryDetailsModel* model = self->rows()->rowAt(row))
                    cell->setModel(*model);
                bool ok = false;
                const double size = self->sizeFont.toDouble(&ok);
                // The size is kept as text: "20" gives 20 pixels, while text that is not a
                // positive number falls back to 14.
                cell->setTextPixelSize(ok && size > 0 ? int(size) : 14);
                return cell;
            });
    }
    return m_tableView;
}

ImageView* LiveToolVC::downImg(int index)
{
    // Index 0 to 2 matches the order of the pop-ups in viewDidLoad: the two choices, then the font
    // size. Other values give null.
    if (index < 0 || index > 2)
        return nullptr;
    if (!m_downImg[index]) {
        m_downImg[index] = new ImageView(QStringLiteral("down"), this);
        ViewExt::setLayerBackgroundColor(m_downImg[index], Qt::white);
        // The arrow lies over the right end of its pop-up, so clicks must pass through it to open
        // the list.
        m_downImg[index]->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    return m_downImg[index];
}

LoadingView* LiveToolVC::tipView()
{
    if (!m_tipView)
        m_tipView = new LoadingView();
    return m_tipView;
}

void LiveToolVC::viewDidLoad()
{
    Anchors::make(bgView()).left(this).right(this).top(this).height(40);
    Anchors::make(titleLab()).centerY(bgView()).left(bgView(), 40);
    Anchors::make(settingLab()).top(bgView(), 10, Anchors::Bottom).left(this, 40);
    Anchors::make(timeLab()).centerY(settingLab()).right(this, -20);
    Anchors::make(caption1Lab()).top(settingLab(), 20, Anchors::Bottom).left(this, 40);
    // From here the row is a chain, each view placed from the right edge of the one before. With
    // the default widths of 120 and 200, the margin, gaps and controls take 680 of the 840 points,
    // which leaves 160 for the three captions. Wider pop-ups or longer captions push the start
    // button to the right.
    Anchors::make(popUp1())
        .left(caption1Lab(), 10, Anchors::Right)
        .centerY(caption1Lab())
        .size(m_texts.popUp1Width, 40);
    Anchors::make(caption2Lab()).left(popUp1(), 20, Anchors::Right).centerY(caption1Lab());
    Anchors::make(popUp2())
        .left(caption2Lab(), 10, Anchors::Right)
        .centerY(caption1Lab())
        .size(m_texts.popUp2Width, 40);
    Anchors::make(sizeLab()).left(popUp2(), 20, Anchors::Right).centerY(caption1Lab());
    Anchors::make(sizeBtn()).left(sizeLab(), 10, Anchors::Right).centerY(caption1Lab()).size(120, 40);
    Anchors::make(startBtn()).left(sizeBtn(), 10, Anchors::Right).centerY(caption1Lab()).size(120, 40);
    Anchors::make(centerLab()).left(this, 20).right(this, -20).bottom(this, -10);
    // The rows start under the captions above them.
    Anchors::make(mTableView())
        .top(caption1Lab(), 20, Anchors::Bottom)
        .left(caption1Lab())
        .right(this, -20)
        .bottom(centerLab(), -20, Anchors::Top);
    // The arrows are made after the pop-ups, and Qt stacks later siblings on top, so they are not
    // hidden behind them.
    OptionPopUpButton* popUps[3] = { popUp1(), popUp2(), sizeBtn() };
    for (int i = 0; i < 3; ++i)
        Anchors::make(downImg(i)).right(popUps[i]).centerY(popUps[i]).size(20, 15);

    sizeBtn()->addItems(sizeArr);
    // activated fires only on a choice by the user, so setting the stored index below does not
    // write it back to the settings.
    connect(sizeBtn(), &QComboBox::activated, this, [this] { toSelct2(); });

    m_session->setOverlay(tipView());
    m_session->setStartButton(startBtn(),
        { QStringLiteral("开始识别"), QStringLiteral("结束识别"), QColor(), QColor(), Qt::white, Qt::white });
    m_session->setClock(timeLab());
    m_session->bindRows(mTableView());
    // Comes last, when the session already has its overlay, button, clock and table.
    m_session->watchSession();

    // The stored font size, when it is one of the sizes.
    const QJsonValue stored = m_services.defaults.value(m_sizeKey);
    // The stored value is a position in sizeArr, not a size: 2 selects "20". A value that is
    // missing, fractional, negative or beyond the last position leaves the size at "14".
    if (stored.isDouble()) {
        const int index = stored.toInt(-1);
        if (index >= 0 && index < sizeArr.size()) {
            sizeBtn()->setCurrentIndex(index);
            sizeFont = sizeArr[index];
        }
    }
}

// ---- shared actions -------------------------------------------------------

void LiveToolVC::requestLanguageList(int isOriginal)
{
    // The callback can use this directly, because the loader drops a reply once the window is
    // gone.
    m_languageLists.request(4, isOriginal,
        [this](FResponseStatus status, const Json& json, int side) { handleLanguageList(status, json, side); });
}

void LiveToolVC::dismissLoadingLater()
{
    m_languageLists.dismissOverlayLater();
}

void LiveToolVC::toSelct2()
{
    const int index = sizeBtn()->currentIndex();
    if (index < 0 || index >= sizeArr.size())
        return;
    // Saves the position, which is what viewDidLoad reads back. Reordering sizeArr would change
    // the meaning of choices already saved.
    m_services.defaults.setValue(m_sizeKey, index);
    sizeFont = sizeArr[index];
    mTableView()->reloadData();
}

void LiveToolVC::didTap1()
{
    m_session->press();
}

void LiveToolVC::showEvent(QShowEvent* event)
{
    ViewController::showEvent(event);
    reportUnseen();
}

void LiveToolVC::hideEvent(QHideEvent* event)
{
    ViewController::hideEvent(event);
    reportUnseen();
}

// Emits only when the answer changes: closing the window during a session reports true, and
// reopening it or ending the session reports false. Qt still counts a minimised or covered window
// as visible, so neither is reported as unseen.
void LiveToolVC::reportUnseen()
{
    // A closed window keeps its session: the user is told elsewhere (the
    // tray) that it still listens.
    const bool unseen = isPlaying && !isVisible();
    if (unseen == m_unseen)
        return;
    // Updated before the signal, so that a listener asking runsUnseen() gets the new answer.
    m_unseen = unseen;
    emit runsUnseenChanged(unseen);
}

void LiveToolVC::stopRunningSession()
{
    if (!isPlaying)
        return;
    // This is the session's own flag, held by reference. It is cleared and the button redrawn
    // before stop(), so that whatever stop() calls already finds the window idle.
    isPlaying = false;
    m_session->drawStartButton();
    m_session->stop();
}

// The font size pop-up stays enabled, since it affects only how rows are drawn and may change
// during a session.
void LiveToolVC::setChoicesEnabled(bool enabled)
{
    popUp1()->setEnabled(enabled);
    popUp2()->setEnabled(enabled);
}
