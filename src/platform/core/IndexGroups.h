#pragma once

#include <numeric>
#include <vector>

// Groups of the indices 0 to size - 1 that pairs join: two indices are in
// one group when a chain of joined pairs links them.
class IndexGroups {
public:
    explicit IndexGroups(size_t size)
        : m_parent(size)
    {
        std::iota(m_parent.begin(), m_parent.end(), size_t(0));
    }
    // One index of the group, the same for all of them.
    size_t root(size_t i)
    {
        while (m_parent[i] != i)
            i = m_parent[i] = m_parent[m_parent[i]];
        return i;
    }
    void join(size_t a, size_t b) { m_parent[root(b)] = root(a); }

private:
    std::vector<size_t> m_parent;
};
