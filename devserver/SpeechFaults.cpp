#include "SpeechFaults.h"

#include <QStringList>

namespace {
SpeechFaults::Fault& current()
{
    static SpeechFaults::Fault fault;
    return fault;
}
}

bool SpeechFaults::arm(const QString& spec, QString* error)
{
    const QString name = spec.section(QLatin1Char('@'), 0, 0).trimmed();
    const QString at = spec.section(QLatin1Char('@'), 1);
    Fault fault;
    if (!at.isEmpty()) {
        bool ok = false;
        fault.utterance = at.toInt(&ok);
        if (!ok || fault.utterance < 1) {
            if (error)
                *error = QStringLiteral("the utterance after @ must be a number from 1: ") + spec;
            return false;
        }
    }
    static const QStringList statuses { QStringLiteral("TooManyRequests"), QStringLiteral("BadRequest"),
        QStringLiteral("Forbidden"), QStringLiteral("Error") };
    if (name.isEmpty() || name == QLatin1String("none")) {
        fault.kind = Kind::None;
    } else if (name == QLatin1String("drop-1006")) {
        fault.kind = Kind::Drop1006;
    } else if (name == QLatin1String("drop-1011")) {
        fault.kind = Kind::Drop1011;
    } else if (statuses.contains(name)) {
        fault.kind = Kind::PhraseStatus;
        fault.status = name;
    } else {
        if (error)
            *error = QStringLiteral("unknown speech fault %1 (drop-1006, drop-1011, %2, none)")
                         .arg(name, statuses.join(QStringLiteral(", ")));
        return false;
    }
    current() = fault;
    return true;
}

SpeechFaults::Fault SpeechFaults::armed()
{
    return current();
}

SpeechFaults::Fault SpeechFaults::take(int utterance, bool final)
{
    const Fault fault = current();
    if (fault.kind == Kind::None || fault.utterance != utterance)
        return Fault();
    // Drops play while the utterance lasts, statuses on its final phrase.
    if ((fault.kind == Kind::PhraseStatus) != final)
        return Fault();
    current() = Fault();
    return fault;
}
