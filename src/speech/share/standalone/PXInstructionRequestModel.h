// Not opened by the program: kept for the instructions of the unstarted transcription socket; only tests use it.
#pragma once

#include "records/RecordField.h"

#include <QJsonObject>
#include <QString>
#include <optional>
#include <tuple>

// The header of a transcription instruction, with the given application key
// (the build setting's, for a header the program makes); each header gets
// fresh message and task ids (32 lower-case hexadecimal characters).
struct PXHeaderRequestModel {
    QString appkey;
    QString message_id;
    QString task_id;
    QString namespace_ = QStringLiteral("SpeechTranscriber");
    QString name = QStringLiteral("StartTranscription");

    explicit PXHeaderRequestModel(const QString& appkey = QString());
    static QString newId();

    static constexpr auto fields()
    {
        using M = PXHeaderRequestModel;
        return std::tuple {
            recordField("appkey", &M::appkey),
            recordField("message_id", &M::message_id),
            recordField("task_id", &M::task_id),
            recordField("namespace", &M::namespace_),
            recordField("name", &M::name),
        };
    }

    QJsonObject toJson() const;
    static std::optional<PXHeaderRequestModel> fromJson(const QJsonValue& value);
};

struct PXPayloadRequestModel {
    bool enable_intermediate_result = true;
    bool enable_punctuation_prediction = true;
    bool enable_inverse_text_normalization = true;

    static constexpr auto fields()
    {
        using M = PXPayloadRequestModel;
        return std::tuple {
            recordField("enable_intermediate_result", &M::enable_intermediate_result),
            recordField("enable_punctuation_prediction", &M::enable_punctuation_prediction),
            recordField("enable_inverse_text_normalization", &M::enable_inverse_text_normalization),
        };
    }

    QJsonObject toJson() const;
};

// One instruction: "header", and "payload" only when there is one.
struct PXInstructionRequestModel {
    std::optional<PXHeaderRequestModel> header;
    std::optional<PXPayloadRequestModel> payload;

    static constexpr auto fields()
    {
        using M = PXInstructionRequestModel;
        return std::tuple {
            recordField("header", &M::header),
            recordField("payload", &M::payload),
        };
    }

    QJsonObject toJson() const;
};
