// Not opened by the program: kept for the replies of the unstarted transcription socket; only tests and fuzz targets
// use it.
#pragma once

#include "records/RecordField.h"
#include "speech/share/standalone/PXInstructionRequestModel.h"

#include <QJsonObject>
#include <QString>
#include <optional>
#include <tuple>

// A piece of text with its start and end times. The members are optional so that a time of 0 stays
// distinct from a time that was not sent.
struct PXWordsCallBackModel {
    std::optional<QString> text;
    std::optional<qint64> startTime;
    std::optional<qint64> endTime;

    // The strings are the JSON keys and have to keep the service's spelling; the member pointers
    // say where each value is stored.
    static constexpr auto fields()
    {
        using M = PXWordsCallBackModel;
        return std::tuple {
            recordField("text", &M::text),
            recordField("startTime", &M::startTime),
            recordField("endTime", &M::endTime),
        };
    }
};

// The nested "stash_result" object of a payload. Its keys are in camel case, so the begin time is
// "beginTime" here but "begin_time" one level up.
struct PXStashCallBackModel {
    std::optional<qint64> sentenceId;
    std::optional<qint64> beginTime;
    std::optional<QString> text;
    std::optional<qint64> currentTime;

    static constexpr auto fields()
    {
        using M = PXStashCallBackModel;
        return std::tuple {
            recordField("sentenceId", &M::sentenceId),
            recordField("beginTime", &M::beginTime),
            recordField("text", &M::text),
            recordField("currentTime", &M::currentTime),
        };
    }
};

// One flat record serves every message that has a payload, so a member being empty is normal and
// each has to be tested before use.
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

    static constexpr auto fields()
    {
        using M = PXPayloadCallBackModel;
        return std::tuple {
            recordField("session_id", &M::session_id),
            recordField("index", &M::index),
            recordField("time", &M::time),
            recordField("begin_time", &M::begin_time),
            recordField("result", &M::result),
            recordField("confidence", &M::confidence),
            recordField("words", &M::words),
            recordField("status", &M::status),
            recordField("stash_result", &M::stash_result),
        };
    }
};

// One message of the transcription service. Absent or mistyped members are
// left empty.
struct PXResultCallBackModel {
    // Shares its type with outgoing instructions. Its members are plain strings, not optionals,
    // and a header built by default has fresh ids and the name "StartTranscription", so only the
    // outer optional can show absence.
    std::optional<PXHeaderRequestModel> header;
    std::optional<PXPayloadCallBackModel> payload;

    static constexpr auto fields()
    {
        using M = PXResultCallBackModel;
        return std::tuple {
            recordField("header", &M::header),
            recordField("payload", &M::payload),
        };
    }

    // Takes an object that is already parsed and has no failure result: an empty object gives a
    // record with both members empty.
    static PXResultCallBackModel fromJson(const QJsonObject& object);
};
