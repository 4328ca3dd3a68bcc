#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class Defaults;
class Desktop;
enum class FResponseStatus;
class Json;
class LoadingView;
class LookPictrueAlertView;
class PictureHistoryView;
class PictureTranslateDetailView;
class PictureTranslateView;
class TimedTip;

// The picture translation steps of the home window: choose a picture for
// the panel, upload it with the panel's language pair ("识别中..."), append
// a good result to the user's picture history and show it, show the
// history, enlarge the panel's picture. Its overlays are laid over the home
// screen, built on first use and kept while the flow lives (the flow lives
// as long as its panel).
class PictureTranslateFlow : public QObject {
    Q_OBJECT
public:
    PictureTranslateFlow(Desktop& desktop, Defaults& defaults, QWidget* home, PictureTranslateView* panel);
    ~PictureTranslateFlow() override;

    void imgtap1(); // history
    void imgtap2(); // choose a picture
    void imgtap3(); // start
    void imgtap11(); // enlarge

    void loadPickedPicture(const QStringList& paths);
    void translatePicture(const QImage& picture);
    void handlePictureTranslation(FResponseStatus status, const Json& reply, const QImage& sent);

    LoadingView* loadingView();
    TimedTip* errorView();
    LookPictrueAlertView* lookImgView();
    PictureTranslateDetailView* pictureDetailView();
    PictureHistoryView* historyView();

    // The shortest time a tip shows; a longer text shows as long as the
    // HUD's notices do.
    static constexpr int kErrorMs = 1500;

    // The open panel for a picture: one jpeg, png or jpg file.
    static void choosePicture(
        Desktop& desktop, QWidget* parent, std::function<void(const QStringList& paths)> completion);
    // The picture of the panel's answer, brought within the stated limits:
    // none when the panel was cancelled (logged "点击取消"), a null picture
    // for a file that cannot be read as one.
    static std::optional<QImage> pickedPicture(const QStringList& paths);

private:
    void showError(const QString& text);

    Desktop& m_desktop;
    Defaults& m_defaults;
    QPointer<QWidget> m_home;
    QPointer<PictureTranslateView> m_panel;
    TimedTip* m_errorView;
    QPointer<LoadingView> m_loadingView;
    QPointer<LookPictrueAlertView> m_lookImgView;
    QPointer<PictureTranslateDetailView> m_pictureDetailView;
    QPointer<PictureHistoryView> m_historyView;
};
