#pragma once

#include <QString>
#include <initializer_list>
#include <type_traits>

// Fills a table of a shared library's C entry points the first time the
// library is needed, so that the library and everything it pulls in stay out
// of the program's start-up. A table is a struct of function pointers
// (decltype(&::fn)) with a static load() that keeps one Loaded in a
// function-local static: the library is then loaded once, thread-safely, and
// stays loaded for the rest of the run.
namespace SharedLibraryTable {

// One entry point: its exported name and the table's slot that receives it.
class Entry {
public:
    template <class F>
    Entry(const char* name, F* slot)
        : m_name(name)
        , m_slot(slot)
        , m_assign(
              [](void* slot, QFunctionPointer function) { *static_cast<F*>(slot) = reinterpret_cast<F>(function); })
    {
        static_assert(std::is_function_v<std::remove_pointer_t<F>>, "a slot holds a function pointer");
    }

    const char* name() const { return m_name; }
    void assign(QFunctionPointer function) const { m_assign(m_slot, function); }

private:
    const char* m_name;
    void* m_slot;
    void (*m_assign)(void*, QFunctionPointer);
};

// Loads lib<fileName>.so.<version> and fills every entry. False when the
// library or one of the entry points is missing, with the reason in *error
// (also written to the log).
bool resolve(const QString& fileName, int version, std::initializer_list<Entry> entries, QString* error);

// A table as loaded: its entries, or the reason they are missing.
template <class Table> struct Loaded {
    Table table;
    QString error;
    bool ok = false;

    // The table, or null with the reason in *reason.
    const Table* get(QString* reason) const
    {
        if (ok)
            return &table;
        if (reason)
            *reason = error;
        return nullptr;
    }
};

}
