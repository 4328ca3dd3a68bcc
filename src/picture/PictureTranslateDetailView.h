#pragma once

#include "kit/HomeCardFrame.h"
#include "records/PictureHistoryModel.h"

#include <QImage>
#include <QPointer>
#include <optional>

class CustomButton;
class CustomSuccessTipView;
class Desktop;
class HomeLayerView;
class ImageView;
class LookPictrueAlertView;
class QLabel;
class QScrollArea;

// One picture translation over a dimmed area: a 600 x 500 card with the
// recognised text beside its translation (each with a copy icon) and
// "查看原图", "查看译图" and "保存译图".
class PictureTranslateDetailView : public HomeCardFrame {
    Q_OBJECT
public:
    explicit PictureTranslateDetailView(Desktop& desktop, QWidget* parent = nullptr);
    ~PictureTranslateDetailView() override;

    const std::optional<PictureHistoryModel>& model() const { return m_model; }
    void setModel(const PictureHistoryModel& model);

    // The title.
    QLabel* tipLab() const { return tip1Lab(); }
    ImageView* copy1Img() const { return m_copy1Img; }
    ImageView* copy2Img() const { return m_copy2Img; }
    QLabel* res1Lab() const { return m_res1Lab; }
    QLabel* res2Lab() const { return m_res2Lab; }
    QScrollArea* scrollView() const { return m_scrollView; }
    CustomButton* lookOldBtn() const { return m_lookOldBtn; }
    CustomButton* lookNewBtn() const { return m_lookNewBtn; }
    CustomButton* savetBtn() const { return m_savetBtn; }
    LookPictrueAlertView* lookImgView();
    CustomSuccessTipView* suceessView();

    void didTap1(); // close
    void copyTap(); // recognised text
    void copy1Tap(); // translated text
    void lookTap(); // original picture
    void look1Tap(); // translated picture
    void saveTap(); // translated picture as PNG
    void copyToPasteboard(const QString& text);

private:
    Desktop& m_desktop;
    void enlarge(const QImage& picture);

    std::optional<PictureHistoryModel> m_model;
    HomeLayerView* m_bg1View;
    ImageView* m_changeImg;
    HomeLayerView* m_bg2View;
    QLabel* m_tip1Lab;
    ImageView* m_copy1Img;
    QScrollArea* m_scrollView;
    QLabel* m_res1Lab = nullptr;
    QLabel* m_tip2Lab;
    ImageView* m_copy2Img;
    QScrollArea* m_scroll1View;
    QLabel* m_res2Lab = nullptr;
    CustomButton* m_lookNewBtn;
    CustomButton* m_lookOldBtn;
    CustomButton* m_savetBtn;
    QPointer<LookPictrueAlertView> m_lookImgView;
    QPointer<CustomSuccessTipView> m_suceessView;
};
