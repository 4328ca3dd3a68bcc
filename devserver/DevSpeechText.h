#pragma once

#include <QString>

// The texts the development peers answer with: they name the utterance and
// its length and say that they are development output.
namespace DevSpeechText {
inline QString interim(int utterance, int lengthMs)
{
    return QStringLiteral("[开发服务器] 第%1句…… %2秒").arg(utterance).arg(lengthMs / 1000.0, 0, 'f', 1);
}
inline QString final(int utterance, int lengthMs)
{
    return QStringLiteral("[开发服务器] 第%1句，时长%2秒。").arg(utterance).arg(lengthMs / 1000.0, 0, 'f', 1);
}
inline QString translated(const QString& language, const QString& text)
{
    return QStringLiteral("[%1] ").arg(language) + text;
}
}
