/*
 * Lists the stored picture translations and acts on the buttons of a row. The table reads and
 * removes the records itself; this screen tells it when to reload and receives its row actions.
 * The result window and its screen are built together on first need and then reused for each
 * record opened.
 */
#include "picture/standalone/PictureHistoryVC.h"

#include "kit/ViewExtensions.h"
#include "picture/PictureHistoryTable.h"
#include "picture/standalone/PictureDetailVC.h"
#include "platform/ui/Anchors.h"
#include "platform/ui/WindowHost.h"

PictureHistoryVC::PictureHistoryVC(Desktop& desktop, Defaults& defaults, QWidget* parent)
    : BaseViewController(parent)
    , m_desktop(desktop)
    , m_defaults(defaults)
{
    setObjectName(QStringLiteral("PictureHistoryVC"));
}

PictureHistoryVC::~PictureHistoryVC()
{
    // The window is made without a parent, so it has to be deleted here; if it was not built, the
    // pointer is null and delete does nothing.
    delete m_detailWindow.data();
}

WindowHost* PictureHistoryVC::makeWindow(ViewController* content)
{
    auto* window = new WindowHost();
    window->setWindowTitle(QString());
    window->setHidesOnClose(true);
    window->setBackgroundColor(Qt::white);
    window->setStyleMask(15);
    window->setResizable(true);
    window->setContentController(content);
    window->center();
    return window;
}

const PictureHistoryRows& PictureHistoryVC::dataArr() const
{
    // The method returns a reference, so before the table exists it needs an empty list that
    // outlives the call.
    static const PictureHistoryRows none;
    return m_scrollView ? m_scrollView->dataArr() : none;
}

PictureHistoryTable* PictureHistoryVC::scrollView()
{
    if (!m_scrollView) {
        m_scrollView = new PictureHistoryTable(m_defaults, this);
        m_scrollView->rowAction
            = [this](int code, const PictureHistoryModel& record) { handleRowAction(code, record); };
    }
    return m_scrollView;
}

PictureDetailVC* PictureHistoryVC::vc()
{
    if (!m_vc)
        detailWindow();
    return m_vc;
}

WindowHost* PictureHistoryVC::detailWindow()
{
    if (!m_detailWindow) {
        m_vc = new PictureDetailVC(m_desktop);
        m_detailWindow = makeWindow(m_vc);
    }
    return m_detailWindow;
}

void PictureHistoryVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    ViewExt::setLayerBackgroundColor(this, QColor(0xF0, 0xF0, 0xF0));
    Anchors::make(scrollView()).top(this, 10).left(this).right(this).bottom(this, -10);
}

void PictureHistoryVC::viewWillAppear()
{
    BaseViewController::viewWillAppear();
    loadHistory();
}

void PictureHistoryVC::showEvent(QShowEvent* event)
{
    BaseViewController::showEvent(event);
    // A show event that arrives before the view is loaded is skipped, since reading the list would
    // build the table ahead of viewDidLoad.
    if (isViewLoaded())
        loadHistory();
}

void PictureHistoryVC::loadHistory()
{
    scrollView()->loadStored();
}

void PictureHistoryVC::handleRowAction(int code, const PictureHistoryModel& record)
{
    // Code 0 opens the record; any other code removes it. The record is set before the window is
    // raised, so the earlier one does not flash up.
    if (code == 0) {
        vc()->setModel(record);
        detailWindow()->deminiaturize();
        return;
    }
    scrollView()->removeStored(record);
}
