#include "kit/HomeMainItemView.h"

#include "kit/ClickRecognizer.h"
#include "kit/HomeItemCell.h"
#include "kit/HomeLinks.h"
#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "kit/Style.h"
#include "platform/core/Queue.h"
#include "platform/ui/Anchors.h"

#include <QEvent>
#include <QLabel>

namespace {
struct HelpPlacement {
    int offset;
    int height;
};

HelpPlacement helpPlacement(int index)
{
    switch (index) {
    case 0:
    case 1:
        return { 150, 95 };
    case 2:
        return { 30, 65 };
    case 3:
    case 4:
        return { 150, 65 };
    case 5:
        return { 30, 65 };
    default:
        return { 150, 80 };
    }
}
}

HomeMainItemView::HomeMainItemView(QWidget* parent)
    : HomeLayerView(parent)
    , m_lineView(new HomeLayerView(this))
    , m_titleLab(Style::label(QStringLiteral("常用功能"), 14, Qt::black, this))
    , m_tipLab(new QLabel(this))
    , m_collectionView(new QWidget(this))
{
    m_lineView->setCornerRadius(2);
    m_lineView->setLayerColor(accentColor());
    m_titleLab->setFont(systemFont(14, QFont::Black));
    m_titleLab->raise();

    m_tipLab->setFont(systemFont(14));
    m_tipLab->setWordWrap(true);
    m_tipLab->setAlignment(Qt::AlignCenter);
    m_tipLab->setContentsMargins(10, 5, 10, 5);
    m_tipLab->setStyleSheet(QStringLiteral("QLabel { background: white; color: black; border: 1px solid #CCCCCC; }"));
    m_tipLab->hide();

    m_collectionView->installEventFilter(this);

    Anchors::make(m_titleLab).top(this, 10).left(this, 20);
    Anchors::make(m_lineView).bottom(m_titleLab).right(m_titleLab, -4).size(30, 4);
    Anchors::make(m_collectionView).top(m_titleLab, 0, Anchors::Bottom).left(this, 20).right(this, -20).height(60);

    // A quarter of a second later the help label moves onto the owner's view
    // so that it can lie above everything there; without an owner by then,
    // no help is ever shown.
    Queue::after(250, this, [this] {
        if (QWidget* host = parentWidget()) {
            m_tipLab->setParent(host);
            m_tipLab->hide();
        }
    });
}

QSize HomeMainItemView::cellSize() const
{
    return type == 0 ? QSize(240, 55) : QSize(165, 45);
}

QString HomeMainItemView::helpText(int index)
{
    const QString tail = QStringLiteral("咨询");
    switch (index) {
    case 0:
        return QStringLiteral("同声传译功能用于实时翻译外语声音，并且实时展示翻译后的单双语字幕，主要留学生线上线下课堂"
                              "，全场景会议，交流，学习等涉及需要实时翻译声音的场景。用途广泛，实时翻译。 "
                              "更多需求，如有需要可以联系官方客服微信")
            + HomeLinks::serviceWeChat() + tail;
    case 1:
        return QStringLiteral(
                   "屏幕实时翻译用于实时翻译设备屏幕中的图片或者文字，可以用于翻译漫画，游戏，网页，直播字幕等各个场景"
                   "的外语，自动识别成对应语种，方便娱乐，办公等。更多需求，如有需要可以联系官方客服微信")
            + HomeLinks::serviceWeChat() + tail;
    case 2:
        return QStringLiteral(
                   "文档翻译可用于翻译多语种的文档，直接生成对应语种的文档。更多需求，如有需要可以联系官方客服微信")
            + HomeLinks::serviceWeChat() + tail;
    case 3:
        return QStringLiteral(
                   "图片翻译可用于翻译多语种的图片，直接生成对应语种的图片。更多需求，如有需要可以联系官方客服微信")
            + HomeLinks::serviceWeChat() + tail;
    case 4:
        return QStringLiteral("翻译耳机功能可适用于有线和无线耳机配合使用，在您听课或者开会等翻译场景时，翻译后的语种将"
                              "通过耳机实时播放出来");
    case 5:
        return QStringLiteral(
            "识别主播声音实时同传翻译出对应语言语音 观众可直接听到翻译出的语音，可用于国际带货直播 游戏直播等应用场景");
    case 6:
        return QStringLiteral("语音识别可以实时识别语音转成文字，适用于工作学习会议记录，完成后可以导出文字及音频记录，"
                              "更多需求，如有需要可以联系软件客服微信")
            + HomeLinks::softwareWeChat() + QStringLiteral("咨询。");
    default:
        return QString();
    }
}

void HomeMainItemView::reloadData()
{
    qDeleteAll(m_cells);
    m_cells.clear();
    for (int i = 0; i < dataArr.size(); ++i) {
        auto* cell = new HomeItemCell(m_collectionView);
        const bool help = type == 0 && i < 7;
        cell->configure(dataArr.at(i), help, i);
        ClickRecognizer::attach(cell, [this, i](ClickRecognizer&) { select(i); });
        if (help)
            cell->yiwenImg()->installEventFilter(this);
        cell->show();
        m_cells.append(cell);
    }
    layoutCells();
}

void HomeMainItemView::layoutCells()
{
    if (m_cells.isEmpty())
        return;
    const QSize cell = cellSize();
    const int width = m_collectionView->width();
    const int perRow = qMax(1, width / cell.width());
    const int gap = perRow > 1 ? (width - perRow * cell.width()) / (perRow - 1) : 0;
    for (int i = 0; i < m_cells.size(); ++i) {
        const int row = i / perRow;
        const int col = i % perRow;
        m_cells[i]->setGeometry(
            col * (cell.width() + gap), 15 + row * (cell.height() + 15), cell.width(), cell.height());
    }
}

void HomeMainItemView::select(int index)
{
    if (didSelectItem)
        didSelectItem(index);
}

void HomeMainItemView::showHelpTip(bool inside, int index, HomeItemCell* cell)
{
    // The label never left this view: no help is shown.
    if (m_tipLab->parentWidget() == this)
        return;
    m_tipLab->setVisible(inside);
    m_tipLab->setAlignment(Qt::AlignCenter);
    if (!inside || !cell)
        return;
    const HelpPlacement place = helpPlacement(index);
    QWidget* host = m_tipLab->parentWidget();
    QWidget* icon = cell->yiwenImg();
    const QPoint iconTopLeft = icon->mapTo(host, QPoint(0, 0));
    const int right = iconTopLeft.x() + place.offset;
    const int top = iconTopLeft.y() + icon->height() + 5;
    m_tipLab->setText(helpText(index));
    // The box grows to its text: CJK lines are taller than a fixed height allows.
    m_tipLab->setGeometry(right - 300, top, 300, std::max(place.height, m_tipLab->heightForWidth(300)));
    m_tipLab->raise();
}

bool HomeMainItemView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_collectionView && event->type() == QEvent::Resize) {
        layoutCells();
        return false;
    }
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        for (HomeItemCell* cell : std::as_const(m_cells)) {
            if (cell->yiwenImg() == watched && cell->type()) {
                showHelpTip(event->type() == QEvent::Enter, cell->index(), cell);
                break;
            }
        }
    }
    return false;
}
