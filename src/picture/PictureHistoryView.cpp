#include "picture/PictureHistoryView.h"

#include "document/DocStyle.h"
#include "home/HomeLayerView.h"
#include "home/HomeStyle.h"
#include "kit/ClickRecognizer.h"
#include "kit/ImageView.h"
#include "kit/TipAlertView.h"
#include "picture/PictureTanslateHistroyCell.h"
#include "picture/PictureTranslateDetailView.h"
#include "platform/ui/Anchors.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

PictureHistoryView::PictureHistoryView(QWidget* parent)
    : OverlayView(parent)
    , m_sharedView(new HomeLayerView(this))
    , m_bgView(new HomeLayerView(this))
    , m_bgImg(new ImageView(QStringLiteral("tip_bg"), m_bgView))
    , m_closeImg(new ImageView(QStringLiteral("close"), m_bgView))
    , m_tip1Lab(
          DocStyle::label(QStringLiteral("图片翻译历史记录"), 15, HomeStyle::text333(), m_bgView, Qt::AlignCenter))
    , m_scrollView(new QScrollArea(m_bgView))
    , m_mTableView(new QWidget())
{
    m_sharedView->setLayerColor(QColor(0, 0, 0, 51));
    m_sharedView->setCornerRadius(10);
    m_bgView->setLayerColor(Qt::white);
    m_bgView->setCornerRadius(10);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setWidgetResizable(false);
    m_scrollView->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_scrollView->viewport()->setAutoFillBackground(false);
    m_scrollView->setWidget(m_mTableView);
    // (setWidget fills the document's background; the rows lie on the card.)
    m_mTableView->setAutoFillBackground(false);
    m_scrollView->viewport()->installEventFilter(this);
    connect(m_scrollView->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { layoutRows(); });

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

void PictureHistoryView::reloadData()
{
    // Every row view is made again for the new list.
    // (Later: the action that asked may be running inside one of them.)
    for (PictureTanslateHistroyCell* cell : std::as_const(m_cells)) {
        cell->hide();
        cell->deleteLater();
    }
    m_cells.clear();
    layoutRows();
}

bool PictureHistoryView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scrollView->viewport() && event->type() == QEvent::Resize)
        layoutRows();
    return OverlayView::eventFilter(watched, event);
}

void PictureHistoryView::layoutRows()
{
    const int width = m_scrollView->viewport()->width();
    const int height = m_scrollView->viewport()->height();
    m_mTableView->resize(width, m_dataArr.count() * PictureTanslateHistroyCell::kRowHeight);
    const int top = m_scrollView->verticalScrollBar()->value();
    const int first = top / PictureTanslateHistroyCell::kRowHeight;
    const int last = qMin(m_dataArr.count() - 1, (top + height) / PictureTanslateHistroyCell::kRowHeight);
    // Rows that scrolled away go; the visible ones are made on demand.
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        if (it.key() < first || it.key() > last) {
            it.value()->hide();
            it.value()->deleteLater();
            it = m_cells.erase(it);
        } else {
            ++it;
        }
    }
    for (int row = first; row <= last && height > 0; ++row) {
        PictureTanslateHistroyCell* cell = m_cells.value(row);
        if (!cell) {
            cell = new PictureTanslateHistroyCell(m_mTableView);
            cell->setRow(m_dataArr, row);
            QPointer<PictureHistoryView> self(this);
            QPointer<PictureTanslateHistroyCell> rowView(cell);
            cell->didSelectItem = [self, rowView](int code) {
                if (self && rowView)
                    self->handleRowAction(code, rowView->record());
            };
            m_cells.insert(row, cell);
        }
        cell->setGeometry(
            0, row * PictureTanslateHistroyCell::kRowHeight, width, PictureTanslateHistroyCell::kRowHeight);
        cell->show();
    }
}

QList<PictureTanslateHistroyCell*> PictureHistoryView::visibleCells() const
{
    QList<int> rows = m_cells.keys();
    std::sort(rows.begin(), rows.end());
    QList<PictureTanslateHistroyCell*> out;
    for (int row : rows)
        out.append(m_cells.value(row));
    return out;
}

PictureTanslateHistroyCell* PictureHistoryView::cellForRow(int row) const
{
    return m_cells.value(row);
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
    // The record itself goes, wherever it now stands in the stored list.
    PictureHistoryStore::remove(record);
    m_dataArr = PictureHistoryStore::rows();
    reloadData();
    TipAlertView::shared().showMessage(this, QStringLiteral("删除成功"), QStringLiteral("确定"));
}
