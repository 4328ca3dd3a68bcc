#pragma once

#include "kit/PaintedLayerView.h"
#include "records/PictureHistoryModel.h"
#include "records/PictureHistoryStore.h"

#include <functional>
#include <optional>

class HomeCustomView;
class ImageView;
class QLabel;

// One row of the picture history (70 high): the record's title, a
// thumbnail of its translated picture and the buttons "查看" (code 0) and
// "删除" (code 1). The thumbnail is decoded on a pool thread and shown when
// it is ready; clicks elsewhere on the row do nothing.
class PictureTanslateHistroyCell : public PaintedLayerView {
    Q_OBJECT
public:
    explicit PictureTanslateHistroyCell(QWidget* parent = nullptr);

    static constexpr int kRowHeight = 70;

    const std::optional<PictureHistoryModel>& model() const { return m_model; }
    void setModel(const PictureHistoryModel& model);
    // The row of a stored list: the title now, the thumbnail read and decoded
    // on a pool thread; the whole record only when asked for.
    void setRow(const PictureHistoryRows& rows, int row);
    PictureHistoryModel record() const;

    std::function<void(int)> didSelectItem;

    QLabel* titleLab() const { return m_titleLab; }
    ImageView* iconView() const { return m_iconView; }
    HomeCustomView* lookLab() const { return m_lookLab; }
    HomeCustomView* delLab() const { return m_delLab; }
    bool thumbnailPending() const { return m_pending; }

private:
    void decodeThumbnail(std::function<QImage()> load);

    std::optional<PictureHistoryModel> m_model;
    PictureHistoryRows m_rows;
    int m_row = -1;
    QLabel* m_titleLab;
    ImageView* m_iconView;
    HomeCustomView* m_lookLab;
    HomeCustomView* m_delLab;
    quint64 m_generation = 0;
    bool m_pending = false;
};
