/*
 * Moves logged rows from pending to applied or failed once a provider has answered. The index list
 * filled by TakePending comes back in RecordApply or MarkFailed, so entries must not be removed or
 * reordered in between.
 */
#include "platform/data/ChangeLog.h"

#include "platform/data/Provider.h"

namespace data {

void TChangeLog::TakePending(std::vector<size_t> &entries, std::vector<int> &rows) const
{
    entries.clear();
    rows.clear();
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].RowState == State::Pending) {
            entries.push_back(i);
            rows.push_back(m_entries[i].DataRow);
        }
    }
}

void TChangeLog::RecordApply(const std::vector<size_t> &sent, const TApplyResult &result)
{
    const int count = int(sent.size());
    int processed = std::clamp(result.Processed, 0, count);
    // Without errors the whole batch counts as applied, whatever Processed says.
    if (result.Errors.empty())
        processed = count; // nothing stopped the provider
    // Error rows are positions in the batch, not in the log; sent maps them back.
    std::vector<const TApplyError *> failedAt(size_t(count), nullptr);
    for (const TApplyError &e : result.Errors) {
        if (e.Row >= 0 && e.Row < count) {
            failedAt[size_t(e.Row)] = &e;
            // An error proves its row was tried. With 5 sent, Processed 2 and an error at row 3,
            // this gives 4: rows 0 to 2 become applied, row 3 failed, and row 4 stays pending.
            processed = std::max(processed, e.Row + 1);
        }
    }
    for (int k = 0; k < processed; ++k) {
        Entry &entry = m_entries[sent[size_t(k)]];
        if (failedAt[size_t(k)]) {
            entry.RowState = State::Failed;
            entry.Error = failedAt[size_t(k)]->Message;
        } else {
            entry.RowState = State::Applied;
        }
    }
}

void TChangeLog::MarkFailed(const std::vector<size_t> &sent, const QString &error)
{
    for (size_t i : sent) {
        m_entries[i].RowState = State::Failed;
        m_entries[i].Error = error;
    }
}

} // namespace data
