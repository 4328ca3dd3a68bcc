#pragma once

#include "platform/core/Defaults.h"

#include <QList>
#include <QString>
#include <optional>

// A key of the user defaults that holds one record (default: none). Writing
// none removes the key; a stored value that does not decode reads as none.
template <class T> struct RecordKey {
    QString key;

    std::optional<T> read() const { return Defaults::instance().record<T>(key); }
    void write(const std::optional<T>& record) const { Defaults::instance().setRecord<T>(key, record); }
};

// A key that holds a list of records (default: the empty list). Reading
// gives the elements that decode; one that does not is left out of what is
// read and kept in what is stored, so add new records with append (write
// replaces the whole stored list).
template <class T> struct ListKey {
    QString key;

    QList<T> read() const { return Defaults::instance().list<T>(key); }
    void append(const T& item) const { Defaults::instance().appendToList<T>(key, item); }
    void write(const QList<T>& items) const { Defaults::instance().setList<T>(key, items); }
};
