#pragma once

#include "kit/HomeCardFrame.h"
#include "records/PictureHistoryStore.h"

#include <QList>
#include <QPointer>

class Defaults;
class Desktop;
class PictureHistoryTable;
class PictureTanslateHistroyCell;
class PictureTranslateDetailView;

// The signed-in user's picture history over a dimmed area: a 600 x 500
// card titled "图片翻译历史记录" listing the records oldest first. Rows are
// made only for the visible part of the list, so a long history opens at
// once. "查看" opens the record in the list's own result view; "删除"
// removes that record from the store at once and says "删除成功".
class PictureHistoryView : public HomeCardFrame {
    Q_OBJECT
public:
    PictureHistoryView(Desktop& desktop, Defaults& defaults, QWidget* parent = nullptr);
    ~PictureHistoryView() override;

    const PictureHistoryRows& dataArr() const;
    void setDataArr(const PictureHistoryRows& rows);
    // Rows again from dataArr.
    void reloadData();
    int numberOfRows() const;
    // The row views on screen now, by row.
    QList<PictureTanslateHistroyCell*> visibleCells() const;
    PictureTanslateHistroyCell* cellForRow(int row) const;

    PictureHistoryTable* scrollView() const { return m_scrollView; }
    PictureTranslateDetailView* pictureDetailView();

    void didTap1(); // close
    void handleRowAction(int code, const PictureHistoryModel& record);

private:
    Desktop& m_desktop;
    PictureHistoryTable* m_scrollView;
    QPointer<PictureTranslateDetailView> m_pictureDetailView;
};
