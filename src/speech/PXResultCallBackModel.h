/*
 * Carries a decoded transcription message as plain data in which each level is optional, so a
 * reader tests the payload before its words or stash_result, and those before their own fields.
 */
#pragma once

#include "speech/PXInstructionRequestModel.h"

#include <QJsonObject>
#include <QString>
#include <optional>

// fromJson fills this struct by position, so swapping startTime and endTime here would exchange
// their values without a compile error.
struct PXWordsCallBackModel {
    std::optional<QString> text;
    std::optional<qint64> startTime;
    std::optional<qint64> endTime;
};

// Filled by position too, so the field order must match the initializer in fromJson.
struct PXStashCallBackModel {
    std::optional<qint64> sentenceId;
    std::optional<qint64> beginTime;
    std::optional<QString> text;
    std::optional<qint64> currentTime;
};

struct PXPayloadCallBackModel {
    std::optional<QString> session_id;
    std::optional<qint64> index;
    std::optional<qint64> time;
    std::optional<qint64> begin_time;
    std::optional<QString> result;
    std::optional<double> confidence;
    std::optional<PXWordsCallBackModel> words;
    std::optional<qint64> status;
    std::optional<PXStashCallBackModel> stash_result;
};

// One message of the transcription service. Absent or mistyped members are
// left empty.
struct PXResultCallBackModel {
    std::optional<PXHeaderRequestModel> header;
    std::optional<PXPayloadCallBackModel> payload;

    static PXResultCallBackModel fromJson(const QJsonObject& object);
};
