#pragma once

#include "me/SupportCardView.h"

#include <QImage>
#include <QList>
#include <QStringList>
#include <functional>

class CustomButton;
class Desktop;
class FNetworkTool;
class FeekImgCell;
class FeekTextFieldView;
class ImageView;
class QLabel;
class QScrollArea;

// The feedback dialog: content, one picture uploaded as soon as it is chosen,
// a contact, and the submit button. Closing it keeps what was typed and the
// picture for the next showing. The upload and the feedback go through the
// REST client given.
class FeekBackView : public SupportCardView {
    Q_OBJECT
public:
    FeekBackView(Desktop& desktop, FNetworkTool& network, QWidget* parent = nullptr);

    // The chosen picture and its uploaded address; both hold 0 or 1 entries.
    QList<QImage> imgImgArr() const { return m_imgImgArr; }
    QStringList imgArr() const { return m_imgArr; }

    QLabel* titleLab() const { return cardTitle(); }
    QLabel* tipLab();
    FeekTextFieldView* inputText();
    QLabel* tip1Lab();
    QLabel* tip2Lab();
    CustomButton* sureBtn();
    QScrollArea* scrollView();
    QWidget* collectionView();
    FeekTextFieldView* input1Text();

    // The picture strip: the picture (when there is one), then the add item.
    int numberOfItems() const { return m_imgArr.isEmpty() ? 1 : 2; }
    QList<FeekImgCell*> cells() const { return m_cells; }
    void reloadData();

    void sureTap();
    void didTap(); // the delete badge: drops the picture
    void selectImgTap(int tag);
    // Opens the file panel (free-standing, not modal); a chosen file goes to
    // uploadPickedImage.
    void pickImage();
    // Loads the picture and uploads it; the strip changes when the upload
    // succeeds with an address.
    void uploadPickedImage(const QString& path);
    void submitFeedback();

private:
    Desktop& m_desktop;
    FNetworkTool& m_network;
    QList<QImage> m_imgImgArr;
    QStringList m_imgArr;
    QList<FeekImgCell*> m_cells;
    QLabel* m_tipLab = nullptr;
    FeekTextFieldView* m_inputText = nullptr;
    QLabel* m_tip1Lab = nullptr;
    QLabel* m_tip2Lab = nullptr;
    CustomButton* m_sureBtn = nullptr;
    QScrollArea* m_scrollView = nullptr;
    QWidget* m_collectionView = nullptr;
    FeekTextFieldView* m_input1Text = nullptr;
};
