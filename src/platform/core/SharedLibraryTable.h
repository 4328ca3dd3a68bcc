#pragma once

#include <QString>
#include <type_traits>
#include <vector>

// Fills a table of a shared library's C entry points the first time the
// library is needed, so that the library and everything it pulls in stay out
// of the program's start-up. A table is a struct of function pointers
// (decltype(&::fn)) with a static entries(Table&) that lists each exported
// name with its slot, and kFileName and kVersion naming the system's library;
// loadOnce<Table>() loads that library once, thread-safely, and it stays
// loaded for the rest of the run.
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
bool resolve(const QString& fileName, int version, const std::vector<Entry>& entries, QString* error);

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

// Loads lib<fileName>.so.<version> into a Table, every time.
template <class Table> Loaded<Table> load(const QString& fileName, int version)
{
    Loaded<Table> out;
    out.ok = resolve(fileName, version, Table::entries(out.table), &out.error);
    return out;
}

// The Table of the system's library, loaded once; null when the library or
// one of its entry points is missing, with the reason in *reason.
template <class Table> const Table* loadOnce(QString* reason)
{
    static const Loaded<Table> loaded = load<Table>(QString::fromLatin1(Table::kFileName), Table::kVersion);
    return loaded.get(reason);
}

}
