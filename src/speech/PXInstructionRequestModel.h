#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

// The header of a transcription instruction. The application key defaults
// to the build setting; each header gets fresh message and task ids (32
// lower-case hexadecimal characters).
struct PXHeaderRequestModel {
    QString appkey;
    QString message_id;
    QString task_id;
    QString namespace_ = QStringLiteral("SpeechTranscriber");
    QString name = QStringLiteral("StartTranscription");

    PXHeaderRequestModel();
    static QString newId();
    QJsonObject toJson() const;
    static std::optional<PXHeaderRequestModel> fromJson(const QJsonValue& value);
};

struct PXPayloadRequestModel {
    bool enable_intermediate_result = true;
    bool enable_punctuation_prediction = true;
    bool enable_inverse_text_normalization = true;

    QJsonObject toJson() const;
};

// One instruction: "header", and "payload" only when there is one.
struct PXInstructionRequestModel {
    std::optional<PXHeaderRequestModel> header;
    std::optional<PXPayloadRequestModel> payload;

    QJsonObject toJson() const;
};
