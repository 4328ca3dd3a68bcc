#pragma once

#include "live/LiveToolVC.h"

// The speech-recognition window's content: the sound source, the
// recognition language and the font size; a session transcribes with the
// cloud recogniser, shows the latest interim text in the red line, adds each
// final sentence as a row (and shares it), and is saved as
// "语音识别(麦克风)" or "语音识别(系统)".
class SpeechRecognitionVC : public LiveToolVC {
    Q_OBJECT
public:
    explicit SpeechRecognitionVC(LiveServices services, QWidget* parent = nullptr);

    const QStringList deviceArr { QStringLiteral("系统"), QStringLiteral("麦克风") };
    QList<LanguageListModel> leftLanguages;
    std::optional<LanguageListModel> leftModel;

    OptionPopUpButton* deviceBtn() { return popUp1(); }
    OptionPopUpButton* languageBtn() { return popUp2(); }

    // Sound source and language pop-ups.
    void toSelct();
    void toSelct1();

    void showInterim(const QString& text);
    void appendFinalRow(const QString& text);
    QString historyTitle() const;

protected:
    void viewDidLoad() override;
    TranscriptCell* makeCell() override;
    bool languagesReady() override;
    bool beginSession() override;
    void handleLanguageList(FResponseStatus status, const Json& json, int isOriginal) override;

private:
    // Text of this window's session: interim text in the live line, a final
    // non-empty text as a new row.
    void receiveText(const QString& text, bool isFinal);
};
