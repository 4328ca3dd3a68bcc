#pragma once

#include "document/DocumentPollClock.h"
#include "kit/HomeCardFrame.h"

#include <QPointer>
#include <QString>

class Defaults;
class Desktop;
class DocTranslateResView;
class DocTranslateTopView;
class DocTranslateUsrView;
class DocumentTranslationFlow;
class ImageView;
class LoadingView;
class QLabel;
class TimedTip;

// The document translation panel of the home window: a card over the
// dimmed window with the language bar, the result card and the format
// notes. It fetches the language lists 0.25 s after it is built, uploads
// the chosen document, follows its translation and shows the user's last
// document. Closing only takes it off the window: lists, choices and a
// running poll stay with it.
class DocTranslateAlertView : public HomeCardFrame {
    Q_OBJECT
public:
    // The status poll's clocks come from pollClocks (none: Qt timers).
    // The remembered languages and the last document are kept in defaults.
    DocTranslateAlertView(
        Desktop& desktop, Defaults& defaults, QWidget* parent = nullptr, DocumentPollClock::Factory pollClocks = {});
    ~DocTranslateAlertView() override;

    DocumentTranslationFlow* flow() const { return m_flow; }

    DocTranslateTopView* topView() const { return m_topView; }
    DocTranslateResView* resView() const { return m_resView; }
    DocTranslateUsrView* useView();
    LoadingView* tipView();
    TimedTip* errorView() const { return m_errorView; }
    QLabel* tipLab() const { return m_tipLab; }
    QLabel* tip0Lab() const { return m_tip0Lab; }
    QLabel* tip2Lab() const { return m_tip2Lab; }
    QLabel* tip3Lab() const { return m_tip3Lab; }
    QLabel* tip4Lab() const { return m_tip4Lab; }
    ImageView* tipImg() const { return m_tipImg; }

    // Actions.
    void upLoadTap(); // file chooser, then upload
    void useTap(); // the usage guide
    void didTap1(); // close
    void didTap2(); // refresh the stored record's status
    void didTap3(); // copy the download address
    void toSelct(int index);
    void toSelct1(int index);

    void startLoading();
    void fillSourceLanguages();
    void fillTargetLanguages();
    void documentChosen(const QStringList& paths);
    void uploadDocument(const QString& path);
    void updateResult();

private:
    Desktop& m_desktop;
    void fill(int kind);

    DocumentTranslationFlow* m_flow;
    DocTranslateTopView* m_topView;
    DocTranslateResView* m_resView;
    QLabel* m_tipLab;
    ImageView* m_tipImg;
    QLabel* m_tip2Lab;
    QLabel* m_tip3Lab;
    QLabel* m_tip0Lab;
    QLabel* m_tip4Lab;
    TimedTip* m_errorView;
    QPointer<DocTranslateUsrView> m_useView;
    QPointer<LoadingView> m_tipView;
};
