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

PictureHistoryView::PictureHistoryView(QWidget* parent)
    : OverlayView(parent)
    , m_sharedView(new HomeLayerView(this))
    , m_bgView(new HomeLayerView(this))
    , m_bgImg(new ImageView(QStringLiteral("tip_bg"), m_bgView))
    , m_closeImg(new ImageView(QStringLiteral("close"), m_bgView))
    , m_tip1Lab(Style::label(QStringLiteral("图片翻译历史记录"), 15, color333333(), m_bgView, Qt::AlignCenter))
    , m_scrollView(new PictureHistoryTable(m_bgView))
{
    m_sharedView->setLayerColor(backdropColor());
    m_sharedView->setCornerRadius(10);
    m_bgView->setLayerColor(Qt::white);
    m_bgView->setCornerRadius(10);
    m_scrollView->rowAction = [this](int code, const PictureHistoryModel& record) { handleRowAction(code, record); };

    Anchors::make(m_sharedView).edges(this);
    Anchors::make(m_bgView).center(this).size(600, 500);
    Anchors::make(m_bgImg).centerX(m_bgView).top(m_bgView).size(600, 385);
    Anchors::make(m_closeImg).right(m_bgView, -10).top(m_bgView, 20).size(20, 20);
    Anchors::make(m_tip1Lab).left(m_bgView, 20).top(m_bgView, 20);
    Anchors::make(m_scrollView).left(m_bgView).right(m_bgView).top(m_tip1Lab, 10, Anchors::Bottom).bottom(m_bgView, -5);

    ClickRecognizer::attach(m_sharedView, [this](ClickRecognizer&) { didTap1(); });
    ClickRecognizer::attach(m_closeImg, [this](ClickRecognizer&) { didTap1(); });
}

PictureHistoryView::~PictureHistoryView()
{
    delete m_pictureDetailView.data();
}

PictureTranslateDetailView* PictureHistoryView::pictureDetailView()
{
    if (!m_pictureDetailView)
        m_pictureDetailView = new PictureTranslateDetailView();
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
    if (code == 0) {
        PictureTranslateDetailView* detail = pictureDetailView();
        detail->attachTo(this);
        detail->setModel(record);
        return;
    }
    const bool removed = m_scrollView->removeStored(record);
    TipAlertView::shared().showMessage(this,
        removed ? QStringLiteral("删除成功") : QStringLiteral("删除失败，无法写入设置文件"), QStringLiteral("确定"));
}
