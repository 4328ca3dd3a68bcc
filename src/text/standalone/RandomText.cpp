/*
 * Builds random text by drawing one alphabet entry per position, each draw independent of the
 * others.
 */
#include "text/standalone/RandomText.h"

#include "text/standalone/StringRange.h"

#include <QRandomGenerator>

QString RandomText::randomString(int length, const QString& alphabet)
{
    if (length < 1)
        return QString();
    // Repeats are not removed, so in "aab" the "a" is twice as likely as the "b".
    const QStringList chars = StringRange::charactersArray(alphabet);
    if (chars.isEmpty())
        return QString();
    QString out;
    for (int i = 0; i < length; ++i)
        out += chars.at(int(QRandomGenerator::system()->bounded(quint32(chars.size()))));
    return out;
}
