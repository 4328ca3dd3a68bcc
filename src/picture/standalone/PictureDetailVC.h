// Not opened by the program: kept for the result window of the stand-alone picture screens; only tests use it.
#pragma once

#include "kit/BaseViewController.h"
#include "records/PictureHistoryModel.h"

#include <QPointer>
#include <optional>

class Desktop;
class HomeCustomView;
class ImageView;
class QLabel;
class QScrollArea;

// One stored picture translation in a window of its own: the picture on the
// left, switched between the translated ("译图") and the sent picture
// ("原图") by two tabs, "保存译图" to save the translated picture as PNG, and
// on the right the language line with the recognised and the translated
// text, each with its own "复制". The owner sets model and brings the window
// on screen; one screen serves every record it is given.
class PictureDetailVC : public BaseViewController {
    Q_OBJECT
public:
    explicit PictureDetailVC(Desktop& desktop, QWidget* parent = nullptr);

    const std::optional<PictureHistoryModel>& model() const { return m_model; }
    // Shows the record at once: its translated picture, languages and texts.
    // The tabs keep the look of the one last chosen.
    void setModel(const PictureHistoryModel& model);

    HomeCustomView* newLab();
    HomeCustomView* oldLab();
    HomeCustomView* saveLab();
    ImageView* imageImg();
    QLabel* langueLab();
    QLabel* shebieLab();
    QLabel* fanyiLab();
    QLabel* shebieJieguoLab();
    QLabel* fanyijieguoLab();
    QScrollArea* scrollView();
    QWidget* contentView();
    QScrollArea* scroll1View();
    QWidget* content1View();
    HomeCustomView* copy1Lab();
    HomeCustomView* copy2Lab();

    void showTranslatedImage(); // "译图"
    void showSentImage(); // "原图"
    void saveTranslatedImage(); // "保存译图"
    void copySourceText(); // "复制" beside "识别结果"
    void copyResultText(); // "复制" beside "翻译结果"

    static QColor chosenTabColor() { return QColor(0x99, 0x99, 0x99); }
    static QColor tabColor() { return QColor(0xF0, 0xF0, 0xF0); }

protected:
    void viewDidLoad() override;

private:
    Desktop& m_desktop;
    void applyModel();
    void setText(QLabel* label, QWidget* content, const QString& text);
    void copy(const QString& text);

    std::optional<PictureHistoryModel> m_model;
    QPointer<HomeCustomView> m_newLab;
    QPointer<HomeCustomView> m_oldLab;
    QPointer<HomeCustomView> m_saveLab;
    QPointer<ImageView> m_imageImg;
    QPointer<QLabel> m_langueLab;
    QPointer<QLabel> m_shebieLab;
    QPointer<QLabel> m_fanyiLab;
    QPointer<QLabel> m_shebieJieguoLab;
    QPointer<QLabel> m_fanyijieguoLab;
    QPointer<QScrollArea> m_scrollView;
    QPointer<QWidget> m_contentView;
    QPointer<QScrollArea> m_scroll1View;
    QPointer<QWidget> m_content1View;
    QPointer<HomeCustomView> m_copy1Lab;
    QPointer<HomeCustomView> m_copy2Lab;
};
