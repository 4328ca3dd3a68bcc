#pragma once

#include "records/PXHistoryListModel.h"
#include "records/SavedSessionStore.h"

#include <QList>
#include <initializer_list>
#include <vector>

// The rows of a saved-session list page, in display order, each a session
// without its lines. Rows read from the store are kept as the store's heads
// and a display order, and made into records one at a time as they are
// asked for (as rows scroll into view); rows given one by one are kept as
// they are given.
class SavedSessionRows {
public:
    SavedSessionRows() = default;
    SavedSessionRows(QList<PXHistoryListModel> rows);
    SavedSessionRows(std::initializer_list<PXHistoryListModel> rows);
    // The stored heads, newest first by the "time" text (equal times keep
    // their stored order).
    static SavedSessionRows newestFirst(SavedSessionStore::Heads heads);

    qsizetype size() const;
    bool isEmpty() const { return size() == 0; }
    // The record of a row (by value: rows read from the store are made on
    // each call).
    PXHistoryListModel at(qsizetype row) const;
    void append(const PXHistoryListModel& row);
    void clear();
    void squeeze();
    // Every row as a record.
    QList<PXHistoryListModel> toList() const;

    class const_iterator {
    public:
        using value_type = PXHistoryListModel;
        const_iterator(const SavedSessionRows* rows, qsizetype at)
            : m_rows(rows)
            , m_at(at)
        {
        }
        PXHistoryListModel operator*() const { return m_rows->at(m_at); }
        const_iterator& operator++()
        {
            ++m_at;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return m_at == other.m_at; }

    private:
        const SavedSessionRows* m_rows;
        qsizetype m_at;
    };
    const_iterator begin() const { return { this, 0 }; }
    const_iterator end() const { return { this, size() }; }

private:
    void makeList();

    QList<PXHistoryListModel> m_list; // rows given one by one
    SavedSessionStore::Heads m_heads; // rows read from the store
    std::vector<int> m_order; // the heads' positions in display order
};
