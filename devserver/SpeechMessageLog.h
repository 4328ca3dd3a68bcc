#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// The record of what speech clients sent the development speech peer: one
// JSON object per line, for each connection's handshake (its path and the
// names of its headers) and each message (its path, its headers without
// the values of ids and timestamps, whether it carried them, which of the
// connection's request ids it used by order of first use, and for audio the
// body's size, whether it opens with a RIFF header and whether it is the
// empty end of the stream), plus whether telemetry followed each turn.end.
// Written to the file given with --speech-log; nothing without one.
class SpeechMessageLog {
public:
    static void open(const QString& fileName);
    static bool enabled();
    static void write(const QJsonObject& line);
};
