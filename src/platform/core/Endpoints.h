#pragma once

#include <QByteArray>
#include <QString>

// Server addresses and keys the program talks with. Filled from the build
// settings; tests overwrite the fields to aim at fakes on loopback.
struct Endpoints {
    QString baseURL;
    QString testServerURL;
    // The operator's streaming recogniser (websocket) and text translation
    // (HTTP host), each with an alternative host, and the live-share socket.
    QString recognizerURL;
    QString recognizerAltURL;
    QString translateURL;
    QString translateAltURL;
    QString shareURL;
    // Cloud speech service address templates ({region}, {language}, {from}, {to}).
    QString speechRecognitionURL;
    QString speechTranslationURL;
    QString speechSynthesisURL;
    QString gatewayHost;
    QByteArray aesKey;
    QByteArray aesIv;
    QString speechKey;
    QString transcriptionAppKey;
    // Host of the study-card share pages (the link is http://<host>/#/?studentCode=...).
    QString h5ShareHost;
    QString productSiteURL;

    static Endpoints fromBuild();
};
