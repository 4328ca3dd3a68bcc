/*
 * Shows one history record as a row with its title, a small picture and two buttons that report a
 * code through didSelectItem. The row is filled either from a whole record or from a position in a
 * stored list, and record() gives the record back in both cases. Each filling starts a background
 * decode, and a generation number decides on the GUI thread whether its result still belongs to
 * the row.
 */
#include "picture/PictureTanslateHistroyCell.h"

#include "kit/ClickRecognizer.h"
#include "kit/DocStyle.h"
#include "kit/HomeCustomView.h"
#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "kit/Style.h"
#include "platform/core/Queue.h"
#include "platform/ui/Anchors.h"
#include "records/PictureHistoryStore.h"

#include <QJsonObject>
#include <QLabel>
#include <QPointer>

PictureTanslateHistroyCell::PictureTanslateHistroyCell(QWidget* parent)
    : PaintedLayerView(parent)
    , m_titleLab(Style::label(QString(), 14, color333333(), this))
    , m_iconView(new ImageView(this))
    , m_lookLab(new HomeCustomView(this))
    , m_delLab(new HomeCustomView(this))
{
    DocStyle::textButton(m_lookLab, QStringLiteral("查看"), Qt::white, accentColor(), 10, 12);
    DocStyle::textButton(m_delLab, QStringLiteral("删除"), failureColor(), Qt::transparent, 10, 12);
    m_delLab->setBorder(failureColor(), 1);
    Anchors::make(m_titleLab).left(this, 20).centerY(this);
    Anchors::make(m_iconView).centerX(this).top(this, 10).bottom(this).width(80);
    Anchors::make(m_delLab).right(this, -20).centerY(this).size(60, 20);
    Anchors::make(m_lookLab).right(m_delLab, -10, Anchors::Left).centerY(this).size(60, 20);
    ClickRecognizer::attach(m_lookLab, [this](ClickRecognizer&) {
        // Calling an empty std::function throws, so a click before the handler is set is dropped.
        if (didSelectItem)
            didSelectItem(0);
    });
    ClickRecognizer::attach(m_delLab, [this](ClickRecognizer&) {
        if (didSelectItem)
            didSelectItem(1);
    });
}

void PictureTanslateHistroyCell::setModel(const PictureHistoryModel& model)
{
    m_model = model;
    // Only one source is active at a time: setting a record drops the list and its row number, and
    // setRow does the reverse.
    m_rows = PictureHistoryRows();
    m_row = -1;
    m_titleLab->setText(model.title);
    m_titleLab->adjustSize();
    decodeThumbnail([model] { return PictureHistoryStore::newPicture(model); });
}

void PictureTanslateHistroyCell::setRow(const PictureHistoryRows& rows, int row)
{
    m_model.reset();
    m_rows = rows;
    m_row = row;
    m_titleLab->setText(rows.titleAt(row));
    m_titleLab->adjustSize();
    // The stored record is read on the pool thread too (a shared copy of the
    // stored list, never changed in place).
    const QJsonValue element = rows.stored().at(row);
    decodeThumbnail([element] { return PictureHistoryStore::newPictureOf(element); });
}

PictureHistoryModel PictureTanslateHistroyCell::record() const
{
    if (m_model)
        return *m_model;
    // The whole record is built from the list only here, so a row must have been set before this
    // is called.
    return m_rows.at(m_row);
}

void PictureTanslateHistroyCell::decodeThumbnail(std::function<QImage()> load)
{
    // The old thumbnail goes at once, so a row filled again does not show the previous record's
    // picture while the new one loads.
    m_iconView->clear();
    // The picture is decoded off the GUI thread; a later model wins.
    const quint64 generation = ++m_generation;
    m_pending = true;
    QPointer<PictureTanslateHistroyCell> self(this);
    Queue::global([self, generation, load] {
        QImage picture = load();
        if (!picture.isNull())
            picture = picture.scaled(QSize(160, 120), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // Widgets may only be touched on the GUI thread, so the result travels back there before
        // it is checked and shown.
        Queue::main(
            [self, generation, picture] {
                // If the row is filled twice quickly, the decodes carry generations 1 and 2; when
                // the first one arrives it finds 2 in the cell and is dropped.
                if (!self || self->m_generation != generation)
                    return;
                // The flag is cleared for an unreadable picture too, so pending means still
                // loading and not failed.
                self->m_pending = false;
                if (!picture.isNull())
                    self->m_iconView->setImage(picture);
            },
            self.data());
    });
}
