/*
 * Puts a scrolling table of stored translation records into a card frame and acts on the buttons
 * of its rows. The table holds the rows and the data calls are passed on to it; new rows go in
 * with setDataArr, followed by reloadData. A row's button comes back through rowAction with a
 * code, which either opens the record in a detail view laid over this one or removes it from
 * storage and reports the outcome in a tip.
 */
#include "picture/PictureHistoryView.h"

#include "kit/ClickRecognizer.h"
#include "kit/HomeLayerView.h"
#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "kit/Style.h"
#include "kit/TipAlertView.h"
#include "picture/PictureHistoryTable.h"
#include "picture/PictureTanslateHistroyCell.h"
#include "picture/PictureTranslateDetailView.h"
#include "platform/ui/Anchors.h"

#include <QLabel>

namespace {
HomeCardLook cardLook()
{
    HomeCardLook look;
    look.panelSize = { 600, 500 };
    look.pictureSize = { 600, 385 };
    look.titleWraps = false;
    look.arrowCursor = false;
    return look;
}
}

PictureHistoryView::PictureHistoryView(Desktop& desktop, Defaults& defaults, QWidget* parent)
    : HomeCardFrame(QStringLiteral("图片翻译历史记录"), QStringLiteral("tip_bg"), parent, cardLook())
    , m_desktop(desktop)
    , m_scrollView(new PictureHistoryTable(defaults, bgView()))
{
    m_scrollView->rowAction = [this](int code, const PictureHistoryModel& record) { handleRowAction(code, record); };

    Anchors::make(m_scrollView).left(bgView()).right(bgView()).top(tip1Lab(), 10, Anchors::Bottom).bottom(bgView(), -5);

    ClickRecognizer::attach(sharedView(), [this](ClickRecognizer&) { didTap1(); });
    ClickRecognizer::attach(closeImg(), [this](ClickRecognizer&) { didTap1(); });
}

PictureHistoryView::~PictureHistoryView()
{
    // The detail view is made without a parent, so it is deleted here. If it has already been
    // destroyed, the QPointer is null and the delete does nothing.
    delete m_pictureDetailView.data();
}

PictureTranslateDetailView* PictureHistoryView::pictureDetailView()
{
    if (!m_pictureDetailView)
        m_pictureDetailView = new PictureTranslateDetailView(m_desktop);
    return m_pictureDetailView;
}

const PictureHistoryRows& PictureHistoryView::dataArr() const
{
    return m_scrollView->dataArr();
}

void PictureHistoryView::setDataArr(const PictureHistoryRows& rows)
{
    m_scrollView->setDataArr(rows);
}

void PictureHistoryView::reloadData()
{
    m_scrollView->reloadData();
}

int PictureHistoryView::numberOfRows() const
{
    return m_scrollView->numberOfRows();
}

QList<PictureTanslateHistroyCell*> PictureHistoryView::visibleCells() const
{
    return m_scrollView->visibleCells();
}

PictureTanslateHistroyCell* PictureHistoryView::cellForRow(int row) const
{
    return m_scrollView->cellForRow(row);
}

void PictureHistoryView::didTap1()
{
    removeFromSuperview();
}

void PictureHistoryView::handleRowAction(int code, const PictureHistoryModel& record)
{
    // The detail view is kept between openings, so the record has to be set each time.
    if (code == 0) {
        PictureTranslateDetailView* detail = pictureDetailView();
        detail->attachTo(this);
        detail->setModel(record);
        return;
    }
    // Every code except 0 ends in a removal, so a new button code needs its own branch above this
    // line.
    const bool removed = m_scrollView->removeStored(record);
    TipAlertView::of(*this).showMessage(this,
        removed ? QStringLiteral("删除成功") : QStringLiteral("删除失败，无法写入设置文件"), QStringLiteral("确定"));
}
