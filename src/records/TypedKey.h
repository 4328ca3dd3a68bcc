#pragma once

#include "platform/core/Defaults.h"

#include <QList>
#include <QString>
#include <optional>

// A key of a user defaults store that holds one record (default: none). Writing
// none removes the key; a stored value that does not decode reads as none.
template <class T> struct RecordKey {
    Defaults* defaults;
    QString key;

    std::optional<T> read() const { return defaults->record<T>(key); }
    void write(const std::optional<T>& record) const { defaults->setRecord<T>(key, record); }
};

// A key that holds a list of records (default: the empty list). Reading
// gives the elements that decode; one that does not is left out of what is
// read and kept in what is stored, so add new records with append (write
// replaces the whole stored list).
template <class T> struct ListKey {
    Defaults* defaults;
    QString key;

    QList<T> read() const { return defaults->list<T>(key); }
    void append(const T& item) const { defaults->appendToList<T>(key, item); }
    void write(const QList<T>& items) const { defaults->setList<T>(key, items); }
};
