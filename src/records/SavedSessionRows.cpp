/*
 * Holds rows in one of two forms and picks by m_order: when it is empty, m_list has the rows;
 * otherwise m_order gives positions in m_heads. Whatever changes the rows must keep that rule,
 * which is why append first turns store rows into a list.
 */
#include "records/SavedSessionRows.h"

#include <algorithm>
#include <numeric>

SavedSessionRows::SavedSessionRows(QList<PXHistoryListModel> rows)
    : m_list(std::move(rows))
{
}

SavedSessionRows::SavedSessionRows(std::initializer_list<PXHistoryListModel> rows)
    : m_list(rows)
{
}

SavedSessionRows SavedSessionRows::newestFirst(SavedSessionStore::Heads heads)
{
    SavedSessionRows rows;
    rows.m_order.resize(size_t(heads.size()));
    std::iota(rows.m_order.begin(), rows.m_order.end(), 0);
    // The comparison reads heads, so the sort has to finish before heads is moved into rows below.
    std::stable_sort(
        rows.m_order.begin(), rows.m_order.end(), [&heads](int a, int b) { return heads.timeAfter(a, b); });
    rows.m_heads = std::move(heads);
    return rows;
}

qsizetype SavedSessionRows::size() const
{
    return m_order.empty() ? m_list.size() : qsizetype(m_order.size());
}

PXHistoryListModel SavedSessionRows::at(qsizetype row) const
{
    if (m_order.empty())
        return m_list.at(row);
    return m_heads.at(m_order.at(size_t(row)));
}

void SavedSessionRows::makeList()
{
    if (m_order.empty())
        return;
    // toList reads through m_order and m_heads, so both are emptied after it.
    m_list = toList();
    m_order.clear();
    m_heads = {};
}

void SavedSessionRows::append(const PXHistoryListModel& row)
{
    makeList();
    m_list.append(row);
}

void SavedSessionRows::clear()
{
    m_list.clear();
    m_order.clear();
    m_heads = {};
}

void SavedSessionRows::squeeze()
{
    m_list.squeeze();
    m_order.shrink_to_fit();
}

QList<PXHistoryListModel> SavedSessionRows::toList() const
{
    if (m_order.empty())
        return m_list;
    QList<PXHistoryListModel> out;
    out.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        out.append(at(i));
    return out;
}
