// Not opened by the program: kept for a stand-alone picture translation screen beside the home panel; only tests use
// it.
#pragma once

#include "kit/BaseViewController.h"
#include "network/FResponseStatus.h"
#include "records/LanguageListModel.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <optional>

class HomeCustomView;
class ImageView;
class Json;
class LanguagePair;
class LoadingView;
#include "picture/standalone/PictureDetailVC.h"
class PictureHistoryVC;
class PopUpButton;
class QLabel;
class TimedTip;
#include "platform/ui/WindowHost.h"

class Defaults;
class Desktop;
class FNetworkTool;

// The picture translation in a screen of its own: two language pop-ups
// (the pair kept under "leftTpModel" and "rightTpModel"), "选择图片",
// "历史记录", "确认上传" and one picture area. It sends the same request and
// writes the same history records as the picture panel of the home window;
// each result opens in a result window, the history in a window of its own,
// and a click on the picture area shows the newest stored result. The pair
// is kept in the settings handed in.
class PictureTranslationVC : public BaseViewController {
    Q_OBJECT
public:
    PictureTranslationVC(Desktop& desktop, Defaults& defaults, FNetworkTool& network, QWidget* parent = nullptr);
    ~PictureTranslationVC() override;

    PopUpButton* sourceBtn();
    LoadingView* tipView();
    TimedTip* errorView();
    ImageView* changeImg();
    PopUpButton* targetBtn();
    HomeCustomView* selectLab();
    HomeCustomView* historyLab();
    HomeCustomView* sureLab();
    QLabel* tipLab();
    WindowHost* historyWindow();
    WindowHost* detailWindow();
    PictureDetailVC* vc();
    ImageView* selectImg();
    bool hasHistoryWindow() const { return bool(m_historyWindow); }
    bool hasDetailWindow() const { return bool(m_detailWindow); }
    PictureHistoryVC* historyVC() const;

    QStringList selectImgArr;
    QList<LanguageListModel> leftLanguages;
    QList<LanguageListModel> rightLanguages;
    std::optional<LanguageListModel> leftModel;
    std::optional<LanguageListModel> rightModel;

    // The picture language table: kind 1 the 21 source rows, kind 2 the 20
    // target rows.
    static QList<LanguageListModel> buildLanguageList(int kind);
    static QString noteText();

    void loadSourceLanguages();
    void loadTargetLanguages();
    void toSelct(int index);
    void toSelct1(int index);
    void pickPicture(); // "选择图片" and the arrow
    void loadPickedPicture(const QStringList& paths);
    void showHistory(); // "历史记录"
    void startTranslation(); // "确认上传"
    void translatePicture(const QImage& picture);
    void handlePictureTranslation(FResponseStatus status, const Json& reply, const QImage& sent);
    void showLatestRecord(); // the picture area

    static constexpr int kErrorMs = 1500;

protected:
    void viewDidLoad() override;

private:
    // The two pop-ups with their stored keys and defaults.
    LanguagePair languagePair();

    Desktop& m_desktop;
    Defaults& m_defaults;
    FNetworkTool& m_network;
    QPointer<PopUpButton> m_sourceBtn;
    QPointer<LoadingView> m_tipView;
    TimedTip* m_errorView = nullptr;
    QPointer<ImageView> m_changeImg;
    QPointer<PopUpButton> m_targetBtn;
    QPointer<HomeCustomView> m_selectLab;
    QPointer<HomeCustomView> m_historyLab;
    QPointer<HomeCustomView> m_sureLab;
    QPointer<QLabel> m_tipLab;
    QPointer<WindowHost> m_historyWindow;
    QPointer<WindowHost> m_detailWindow;
    QPointer<PictureDetailVC> m_vc;
    QPointer<ImageView> m_selectImg;
};
