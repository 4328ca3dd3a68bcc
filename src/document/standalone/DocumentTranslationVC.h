// Not opened by the program: kept for a stand-alone document translation screen beside the home panel; only tests use
// it.
#pragma once

#include "document/DocumentPollClock.h"
#include "kit/BaseViewController.h"

#include <QPointer>
#include <QStringList>

class Defaults;
class Desktop;
class DocumentTranslationFlow;
class HomeCustomView;
class ImageView;
class LoadingView;
class PopUpButton;
class QLabel;
class TimedTip;

// The document translation in a screen of its own: two language pop-ups,
// "选择文件", the last document's lines with one action button on the
// status line ("获取结果" asks the server, "复制译文下载链接" copies) and a
// red note. It shares the language keys, the upload, the polling and the
// last-document record with the panel of the home window.
class DocumentTranslationVC : public BaseViewController {
    Q_OBJECT
public:
    // The status poll's clocks come from pollClocks (none: Qt timers).
    // The remembered languages and the last document are kept in defaults.
    DocumentTranslationVC(
        Desktop& desktop, Defaults& defaults, QWidget* parent = nullptr, DocumentPollClock::Factory pollClocks = {});
    ~DocumentTranslationVC() override;

    DocumentTranslationFlow* flow() const { return m_flow; }

    PopUpButton* sourceBtn();
    PopUpButton* targetBtn();
    ImageView* changeImg();
    HomeCustomView* selectLab();
    QLabel* tipLab();
    QLabel* res1Lab();
    QLabel* res2Lab();
    QLabel* res3Lab();
    QLabel* res5Lab();
    HomeCustomView* sureLab();
    LoadingView* tipView();
    TimedTip* errorView();
    TimedTip* successView();

    QStringList selectImgArr;

    void toSelct(int index);
    void toSelct1(int index);
    void didTap(); // file chooser
    void didTap2(); // fetch the result or copy the link
    void documentChosen(const QStringList& paths);
    void updateResult();

    static QString noteText();

protected:
    void viewDidLoad() override;

private:
    Desktop& m_desktop;
    void fill(int kind);

    DocumentTranslationFlow* m_flow;
    QPointer<PopUpButton> m_sourceBtn;
    QPointer<PopUpButton> m_targetBtn;
    QPointer<ImageView> m_changeImg;
    QPointer<HomeCustomView> m_selectLab;
    QPointer<QLabel> m_tipLab;
    QPointer<QLabel> m_res1Lab;
    QPointer<QLabel> m_res2Lab;
    QPointer<QLabel> m_res3Lab;
    QPointer<QLabel> m_res5Lab;
    QPointer<HomeCustomView> m_sureLab;
    QPointer<LoadingView> m_tipView;
    TimedTip* m_errorView = nullptr;
    TimedTip* m_successView = nullptr;
};
