#pragma once

#include <QWidget>

class ImageView;

// One item of the feedback dialog's picture strip: the picture (or the add
// icon) filling the item, and a delete badge inside its top-right corner.
class FeekImgCell : public QWidget {
    Q_OBJECT
public:
    explicit FeekImgCell(QWidget* parent = nullptr);

    ImageView* delImg();
    ImageView* iconImg();
    int tag = 0; // the item's index, carried by the picture view's clicks

private:
    ImageView* m_delImg = nullptr;
    ImageView* m_iconImg = nullptr;
};
