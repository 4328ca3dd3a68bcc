#pragma once

#include <QDebug>
#include <QList>
#include <QMetaEnum>
#include <QPair>
#include <QString>

// What the meta-object system knows of an integer code's enum: each name
// with its value, in declaration order, and what a log line prints for one
// value.
namespace EnumNames {

template <class E> QList<QPair<QString, int>> namesAndValues()
{
    const QMetaEnum meta = QMetaEnum::fromType<E>();
    QList<QPair<QString, int>> out;
    for (int i = 0; i < meta.keyCount(); ++i)
        out.append({ QString::fromLatin1(meta.key(i)), meta.value(i) });
    return out;
}

template <class E> QString logged(E value)
{
    QString text;
    QDebug(&text).nospace() << value;
    return text;
}
}
