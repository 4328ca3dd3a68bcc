#pragma once

#include <QString>

// A first speech-service token with its region, as handed to the receiver.
struct AzTokenModel {
    QString token; // the decrypted authorization token
    QString area; // the service region
};
