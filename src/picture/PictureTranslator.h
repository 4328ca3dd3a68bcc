#pragma once

#include "network/FResponseStatus.h"
#include "records/LanguageListModel.h"
#include "records/PictureHistoryModel.h"

#include <QImage>
#include <QString>
#include <functional>

class FNetworkTool;
class Json;

// The picture translation call: the upload of PictureApi::translate
// with the language pair in the query, and the reading of its reply into a
// history record.
namespace PictureTranslator {

enum class Outcome {
    record, // a good reply: the record is filled
    failed, // no good envelope
    refused, // "error_code" was not 0: errorMessage holds "error_msg"
    badPicture, // a good reply without a readable translated picture
};

struct Result {
    Outcome outcome = Outcome::failed;
    QString errorMessage;
    // The record's texts; its pictures are stored by PictureHistoryStore.
    PictureHistoryModel record;
    QImage sent;
    QImage translated;
};

QString path(const LanguageListModel& from, const LanguageListModel& to);

// Uploads the picture through the REST client; the completion runs on the
// GUI thread unless the context is gone first.
void translate(FNetworkTool& network, const QImage& picture, const LanguageListModel& from, const LanguageListModel& to,
    QObject* context, std::function<void(FResponseStatus, const Json&)> completion);

// Reads a reply; a good one becomes a record of the sent picture with the
// two language names.
Result handle(
    FResponseStatus status, const Json& reply, const QImage& sent, const QString& fromName, const QString& toName);
}
