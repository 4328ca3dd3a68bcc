/*
 * Holds one fault at a time for the whole process. arm reads a text such as "turn-end@2+1.5" and
 * stores the fault; take and takeAcceptClose ask whether it is due and use it up. Arming again
 * replaces what was there.
 */
#include "SpeechFaults.h"

#include <QStringList>

namespace {
// A local static gives all functions the same fault; returning a reference lets them replace it.
SpeechFaults::Fault& current()
{
    static SpeechFaults::Fault fault;
    return fault;
}
}

bool SpeechFaults::arm(const QString& spec, QString* error)
{
    auto fail = [&](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    QString rest = spec.trimmed();
    QString seconds;
    // In "turn-end@2+1.5" the part after the plus gives 1500 ms, the name is "turn-end" and the
    // count is 2.
    const int plus = rest.indexOf(QLatin1Char('+'));
    if (plus >= 0) {
        seconds = rest.mid(plus + 1);
        rest = rest.left(plus);
    }
    const QString name = rest.section(QLatin1Char('@'), 0, 0).trimmed();
    const QString at = rest.section(QLatin1Char('@'), 1);
    // Filled in locally and stored at the end, so a rejected text leaves the armed fault
    // untouched.
    Fault fault;
    int count = 1;
    if (!at.isEmpty()) {
        bool ok = false;
        count = at.toInt(&ok);
        if (!ok || count < 1)
            return fail(QStringLiteral("the number after @ must be a number from 1: ") + spec);
    }
    // Stays -1 when no seconds are given, since 0 is a valid value.
    int ms = -1;
    if (!seconds.isEmpty()) {
        bool ok = false;
        const double s = seconds.toDouble(&ok);
        if (!ok || s < 0 || s > 600)
            return fail(QStringLiteral("the seconds after + must be a number from 0 to 600: ") + spec);
        ms = int(s * 1000);
    }
    fault.utterance = count;
    static const QStringList statuses { QStringLiteral("TooManyRequests"), QStringLiteral("BadRequest"),
        QStringLiteral("Forbidden"), QStringLiteral("Error") };
    // An empty text disarms, just like "none".
    if (name.isEmpty() || name == QLatin1String("none")) {
        fault.kind = Kind::None;
    } else if (name == QLatin1String("drop-1006")) {
        fault.kind = Kind::Drop1006;
    } else if (name == QLatin1String("drop-1011")) {
        fault.kind = Kind::Drop1011;
    } else if (name == QLatin1String("turn-end")) {
        fault.kind = Kind::TurnEnd;
    } else if (name == QLatin1String("stall")) {
        fault.kind = Kind::Stall;
    } else if (name == QLatin1String("late-final")) {
        fault.kind = Kind::LateFinal;
    } else if (name == QLatin1String("accept-close")) {
        fault.kind = Kind::AcceptClose;
        // Here the number counts connections, not utterances; without one the fault stays until
        // disarmed.
        fault.connections = at.isEmpty() ? -1 : count;
    } else if (name == QLatin1String("empty-translation")) {
        fault.kind = Kind::EmptyTranslation;
        fault.everyUtterance = at.isEmpty();
    } else if (statuses.contains(name)) {
        fault.kind = Kind::PhraseStatus;
        fault.status = name;
    } else {
        return fail(QStringLiteral("unknown speech fault %1 (drop-1006, drop-1011, turn-end, stall, late-final, "
                                   "accept-close, empty-translation, %2, none)")
                        .arg(name, statuses.join(QStringLiteral(", "))));
    }
    if (ms >= 0) {
        // For a late final the seconds are a delay; for the other kinds they are a position within
        // the utterance.
        if (fault.kind == Kind::LateFinal)
            fault.delayMs = ms;
        else
            fault.atMs = ms;
    }
    current() = fault;
    return true;
}

SpeechFaults::Fault SpeechFaults::armed()
{
    return current();
}

SpeechFaults::Fault SpeechFaults::take(int utterance, bool final, int lengthMs)
{
    // A copy, so it can still be returned after the stored fault has been cleared.
    const Fault fault = current();
    // Armed for every utterance: it stays until disarmed.
    if (fault.kind == Kind::EmptyTranslation && fault.everyUtterance)
        return final ? fault : Fault();
    // Closing on accept is left to takeAcceptClose, so it must not be used up here.
    if (fault.kind == Kind::None || fault.kind == Kind::AcceptClose || fault.utterance != utterance)
        return Fault();
    // Error statuses, held answers and empty translations play on the final
    // phrase, the others while the utterance lasts.
    const bool onFinal
        = fault.kind == Kind::PhraseStatus || fault.kind == Kind::LateFinal || fault.kind == Kind::EmptyTranslation;
    if (onFinal != final)
        return Fault();
    // Too early: the fault stays armed for a later call. With atMs at 1500, a length of 1200 gives
    // nothing and 1600 sets it off.
    if (!final && lengthMs < fault.atMs)
        return Fault();
    // Cleared before it is handed out, so it plays once.
    current() = Fault();
    return fault;
}

bool SpeechFaults::takeAcceptClose()
{
    Fault& fault = current();
    if (fault.kind != Kind::AcceptClose)
        return false;
    // With a count of 2, the first call leaves 1 and the second reaches 0 and disarms; both return
    // true. A count of -1 is not lowered, so it does not run out.
    if (fault.connections > 0 && --fault.connections == 0)
        fault = Fault();
    return true;
}
