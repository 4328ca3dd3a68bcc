/*
 * Copies the PX_BUILD_ macros into a plain struct returned by value, so changing one copy leaves
 * others alone. The literal wrappers accept only string literals, so a setting that is not defined
 * stops the build instead of turning up empty at run time.
 */
#include "platform/core/Endpoints.h"

#include "BuildSettings.h"

Endpoints Endpoints::fromBuild()
{
    Endpoints e;
    e.baseURL = QStringLiteral(PX_BUILD_BASE_URL);
    e.testServerURL = QStringLiteral(PX_BUILD_TEST_SERVER_URL);
    e.recognizerURL = QStringLiteral(PX_BUILD_RECOGNIZER_URL);
    e.recognizerAltURL = QStringLiteral(PX_BUILD_RECOGNIZER_ALT_URL);
    e.translateURL = QStringLiteral(PX_BUILD_TRANSLATE_URL);
    e.translateAltURL = QStringLiteral(PX_BUILD_TRANSLATE_ALT_URL);
    e.shareURL = QStringLiteral(PX_BUILD_SHARE_URL);
    e.speechRecognitionURL = QStringLiteral(PX_BUILD_SPEECH_RECOGNITION_URL);
    e.speechTranslationURL = QStringLiteral(PX_BUILD_SPEECH_TRANSLATION_URL);
    e.speechSynthesisURL = QStringLiteral(PX_BUILD_SPEECH_SYNTHESIS_URL);
    e.gatewayHost = QStringLiteral(PX_BUILD_GATEWAY_HOST);
    // Key and IV stay bytes, without the conversion to UTF-16 that the text fields get.
    e.aesKey = QByteArrayLiteral(PX_BUILD_AES_KEY);
    e.aesIv = QByteArrayLiteral(PX_BUILD_AES_IV);
    e.speechKey = QStringLiteral(PX_BUILD_SPEECH_KEY);
    e.transcriptionAppKey = QStringLiteral(PX_BUILD_TRANSCRIPTION_APP_KEY);
    e.h5ShareHost = QStringLiteral(PX_BUILD_H5_SHARE_HOST);
    e.productSiteURL = QStringLiteral(PX_BUILD_PRODUCT_SITE_URL);
    return e;
}
