#pragma once

#include <QByteArray>
#include <QString>

// Server addresses and keys the program talks with. Filled from the build
// settings; tests overwrite the fields to aim at fakes on loopback.
struct Endpoints {
    QString baseURL;
    QString testServerURL;
    QString recognizerURL;
    QString translateURL;
    QString shareURL;
    QString speechEndpoint;
    QString gatewayHost;
    QByteArray aesKey;
    QByteArray aesIv;
    QString speechKey;

    static Endpoints& instance();
    static Endpoints fromBuild();
};
