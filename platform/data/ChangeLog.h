#pragma once

#include "platform/data/DataExport.h"

#include <QString>
#include <algorithm>
#include <vector>

namespace data {

// The inserted rows of a dataset that are not yet merged, each with where it stands:
// Pending (never sent), Applied (written by an apply, kept until committed) or Failed (its
// apply raised or was refused; kept, never sent again).
class DATA_API TChangeLog
{
public:
    enum class State { Pending, Applied, Failed };
    struct Entry
    {
        int DataRow = -1;
        State RowState = State::Pending;
        QString Error;
    };

    int Count() const { return int(m_entries.size()); }
    int CountIn(State state) const
    {
        return int(std::count_if(m_entries.begin(), m_entries.end(),
                                 [state](const Entry &e) { return e.RowState == state; }));
    }
    void AddInsert(int dataRow) { m_entries.push_back(Entry{dataRow, State::Pending, {}}); }
    std::vector<Entry> &Entries() { return m_entries; }
    const std::vector<Entry> &Entries() const { return m_entries; }
    void Clear() { m_entries.clear(); }
    // Drops the entries in a state.
    void RemoveIn(State state)
    {
        m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                       [state](const Entry &e) { return e.RowState == state; }),
                        m_entries.end());
    }

private:
    std::vector<Entry> m_entries;
};

} // namespace data
