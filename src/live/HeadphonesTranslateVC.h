#pragma once

#include "live/LiveToolVC.h"

#include <functional>

class LanguagePair;
class QThreadPool;
class WRSDKEJManager;

// The translation-headphones window's content: source and target language
// and the font size; a session recognises and translates continuously
// through the headphones engine, shows each sentence as a row (the
// recognised text over its translation), speaks each finished translation
// aloud, one after another, and is saved as "耳机翻译" (type 2). Opening the
// window makes the microphone the input source.
class HeadphonesTranslateVC : public LiveToolVC {
    Q_OBJECT
public:
    // The headphones engine's manager stops speaking when a session ends.
    HeadphonesTranslateVC(LiveServices services, WRSDKEJManager& speaker, QWidget* parent = nullptr);
    ~HeadphonesTranslateVC() override;

    QList<LanguageListModel> leftLanguages;
    QList<LanguageListModel> rightLanguages;
    std::optional<LanguageListModel> leftModel;
    std::optional<LanguageListModel> rightModel;

    OptionPopUpButton* languageLeftBtn() { return popUp1(); }
    OptionPopUpButton* languageRightBtn() { return popUp2(); }

    void toSelct();
    void toSelct1();
    // Hands one translation to the speaking queue (the session's speaker).
    void speakTranslation(const QString& translation);
    // Waits until every translation handed over has been spoken (tests).
    void waitForSpeech();

protected:
    void viewDidLoad() override;
    TranscriptCell* makeCell() override;
    bool languagesReady() override;
    bool beginSession() override;
    void sessionEnded() override;
    void sessionInterrupted() override;
    void handleLanguageList(FResponseStatus status, const Json& json, int isOriginal) override;

private:
    // The two pop-ups with their stored keys and defaults.
    LanguagePair languagePair();

    WRSDKEJManager& m_speaker;
    QThreadPool* m_speech = nullptr;
    bool m_refused = false;
};
