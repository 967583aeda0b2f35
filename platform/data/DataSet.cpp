/*
 * Keeps the fetched rows in m_data and reaches them through lists of row numbers: m_order holds
 * the dataset order, m_view the rows that pass the filter, and m_cur is a position in whichever of
 * the two is in force. Open fills these and binds fields to columns; Close undoes it. An insert or
 * edit works on a separate one-row m_buffer, and Post copies that row into m_data once the checks
 * and the subclass accept it. Methods that move the cursor first settle a pending row through
 * CheckBrowseMode. Attached data sources hear of changes through stateEvent and DataEvent.
 */
#include "platform/data/DataSet.h"

#include "platform/data/DataSource.h"
#include "platform/db/SqlDateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>

namespace data {

// One condition of a filter: column op literal.
struct TDataSet::FilterCondition
{
    enum Op { Eq, Ne, Lt, Gt, Le, Ge };
    int Column = -1;
    Op Operator = Eq;
    bool TextLiteral = false;
    QString Text;
    double Number = 0;
};

TDataSet::TDataSet(QObject *owner) : QObject(owner) {}

TDataSet::~TDataSet()
{
    // QObject deletes its children after this body has run and the members are gone, so sources
    // and fields must lose their pointers to the dataset here. Neither Close nor InternalClose
    // runs: a virtual call from this destructor would no longer reach the subclass.
    for (TDataSource *s : m_sources)
        s->m_dataSet = nullptr;
    m_sources.clear();
    for (TField *f : m_fields) {
        f->m_dataSet = nullptr;
        f->m_column = -1;
    }
    m_fields.clear();
}

QString TDataSet::displayName() const
{
    // An unnamed dataset is shown by its class without the namespace: "data::TDataSet" splits at
    // the colons into "data", "" and "TDataSet", and section -1 takes the last.
    return Name().isEmpty() ? QString::fromLatin1(metaObject()->className()).section(u':', -1) : Name();
}

void TDataSet::DatabaseError(const QString &message) const
{
    throw rtl::EDatabaseError(displayName() + QStringLiteral(": ") + message);
}

void TDataSet::CheckActive() const
{
    if (m_state == dsInactive)
        DatabaseError(QStringLiteral("No se puede realizar esta operación en un conjunto de datos cerrado"));
}

void TDataSet::checkEditing() const
{
    // Checked first so that a closed dataset reports being closed, not a missing edit mode.
    CheckActive();
    if (m_state != dsInsert && m_state != dsEdit)
        DatabaseError(QStringLiteral("El conjunto de datos no está en modo de edición o inserción"));
}

// --- Opening and closing -------------------------------------------------------------------

void TDataSet::Open()
{
    if (Active())
        return;
    if (BeforeOpen)
        BeforeOpen(this);
    // Outside the try block: if the subclass raises here, no member has changed yet, and
    // InternalClose is not called for an opening that never succeeded.
    TDataPacket packet = InternalOpen();
    m_data = std::move(packet);
    try {
        bindFields();
        m_order.resize(size_t(m_data.RowCount()));
        for (int i = 0; i < m_data.RowCount(); ++i)
            m_order[size_t(i)] = i;
        // The state must leave dsInactive before RecordCount is used below, because that raises on
        // a closed dataset.
        m_state = dsBrowse;
        m_postFailed = false;
        // Parsed conditions hold column indexes of the previous packet, so the filter text has to
        // be resolved again against the new columns.
        m_filterParsed = false;
        rebuildView();
    } catch (...) {
        // Failures after the fetch, such as a persistent field without its column or an unreadable
        // filter, undo the opening completely, InternalClose included, before the error goes on.
        m_state = dsInactive;
        unbindFields();
        m_data = TDataPacket();
        m_order.clear();
        m_view.clear();
        InternalClose();
        throw;
    }
    m_cur = RecordCount() == 0 ? -1 : 0;
    m_bof = true;
    m_eof = RecordCount() == 0;
    stateEvent();
    // Runs before the DataEvent, so sources are told about the rows after the handler has made its
    // changes. An error raised here leaves the dataset open.
    if (AfterOpen)
        AfterOpen(this);
    DataEvent();
}

void TDataSet::Close()
{
    if (!Active())
        return;
    if (BeforeClose)
        BeforeClose(this);
    // A pending row is discarded, not posted, so closing cannot fail on a required field or a
    // refused row.
    if (m_state == dsInsert || m_state == dsEdit)
        dropEditRow();
    // Called while the state, the fields and m_data are still in place, so an override can still
    // read them.
    InternalClose();
    m_state = dsInactive;
    unbindFields();
    m_data = TDataPacket();
    m_buffer = TDataPacket();
    m_order.clear();
    m_view.clear();
    m_cur = -1;
    m_eof = m_bof = true;
    stateEvent();
    if (AfterClose)
        AfterClose(this);
}

bool TDataSet::HasPersistentFields() const
{
    return !m_fields.isEmpty() && !m_dynamicFields;
}

void TDataSet::bindFields()
{
    // With no fields defined beforehand, one field is made per column and lives until the dataset
    // closes. Otherwise the existing fields are matched to columns by name, and columns without a
    // field stay unbound.
    if (m_fields.isEmpty() || m_dynamicFields) {
        // Set before the loop so that, if creating a field raises partway, unbindFields deletes
        // the ones already in the list. addField refuses calls while this flag is set, which is
        // why the loop appends directly.
        m_dynamicFields = true;
        for (int c = 0; c < m_data.ColumnCount(); ++c) {
            const TFieldDef &def = m_data.Column(c);
            TField *f = TField::Create(def.DataType, this);
            f->m_def.Name = def.Name;
            f->m_def.Size = def.Size;
            f->m_def.Required = def.Required;
            f->m_def.ReadOnly = def.ReadOnly;
            if (def.FixedChar)
                f->SetFixedChar(true);
            f->m_dataSet = this;
            f->m_column = c;
            f->m_dynamic = true;
            m_fields.append(f);
        }
        return;
    }
    for (TField *f : m_fields) {
        const int c = m_data.IndexOf(f->FieldName());
        if (c < 0)
            DatabaseError(QStringLiteral("Campo '%1' no encontrado").arg(f->FieldName()));
        f->m_column = c;
    }
}

void TDataSet::unbindFields()
{
    if (m_dynamicFields) {
        // The member list is emptied and each field detached before its delete, so nothing that
        // happens during destruction can alter the list being walked.
        const QList<TField *> fields = m_fields;
        m_fields.clear();
        for (TField *f : fields) {
            f->m_dataSet = nullptr;
            delete f;
        }
        m_dynamicFields = false;
        return;
    }
    // Persistent fields survive the closing and only lose their column. Code that uses m_column
    // tests for -1 where a field may be unbound.
    for (TField *f : m_fields)
        f->m_column = -1;
}

void TDataSet::addField(TField *field)
{
    if (m_dynamicFields)
        DatabaseError(QStringLiteral("No se puede realizar esta operación en un conjunto de datos abierto"));
    if (!m_fields.contains(field))
        m_fields.append(field);
}

void TDataSet::removeField(TField *field)
{
    m_fields.removeAll(field);
}

// --- Fields --------------------------------------------------------------------------------

TField *TDataSet::Fields(int index) const
{
    if (index < 0 || index >= m_fields.size())
        throw rtl::EListError(QStringLiteral("Índice de lista fuera de los límites (%1)").arg(index));
    return m_fields[index];
}

TField *TDataSet::FindField(const QString &fieldName) const
{
    // Names are nearly always asked as declared: the exact match first, which is a plain
    // comparison of the characters.
    for (TField *f : m_fields)
        if (f->FieldName() == fieldName)
            return f;
    for (TField *f : m_fields)
        if (f->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

TField *TDataSet::FieldByName(const QString &fieldName) const
{
    TField *f = FindField(fieldName);
    if (!f)
        DatabaseError(QStringLiteral("Campo '%1' no encontrado").arg(fieldName));
    return f;
}

const TDataPacket *TDataSet::activeBuffer(int &row) const
{
    // While inserting or editing, fields work on row 0 of the buffer, so m_data keeps the old
    // values until Post. Without a current row the result is null and `row` is left untouched.
    if (m_state == dsInsert || m_state == dsEdit) {
        row = 0;
        return &m_buffer;
    }
    const int r = CurrentDataRow();
    if (r < 0)
        return nullptr;
    row = r;
    return &m_data;
}

void TDataSet::fieldChanged(TField *field)
{
    DataEvent(field);
}

// --- Rows and view -------------------------------------------------------------------------

int TDataSet::CurrentDataRow() const
{
    // Translates the cursor into a storage row. With m_order {0,1,2,3} and m_view {1,3}, m_cur 1
    // means row 3 under a filter and row 1 without one. A blank filter text counts as no filter
    // even while m_filtered is true. During an insert this still gives the row that was current
    // before it.
    const std::vector<int> &v = m_filtered && !m_filter.trimmed().isEmpty() ? m_view : m_order;
    if (m_cur < 0 || m_cur >= int(v.size()))
        return -1;
    return v[size_t(m_cur)];
}

void TDataSet::rebuildView()
{
    // Must be read before m_view is cleared, since the cursor is a position in that list. The row
    // is then looked up in the new list; if it is no longer there, the cursor falls to the first
    // row, or to -1 when nothing is left.
    const int keep = CurrentDataRow();
    m_view.clear();
    if (m_filtered && !m_filter.trimmed().isEmpty()) {
        parseFilter();
        m_view.reserve(m_order.size());
        for (int r : m_order)
            if (passesFilter(r))
                m_view.push_back(r);
    }
    const std::vector<int> &v = m_filtered && !m_filter.trimmed().isEmpty() ? m_view : m_order;
    m_cur = v.empty() ? -1 : 0;
    if (keep >= 0) {
        const auto it = std::find(v.begin(), v.end(), keep);
        if (it != v.end())
            m_cur = int(it - v.begin());
    }
    m_eof = v.empty();
    m_bof = true;
}

void TDataSet::RemoveRows(const std::vector<int> &dataRows)
{
    if (dataRows.empty())
        return;
    // The test below is a binary search, so it needs a sorted copy. Only m_order shrinks: the rows
    // stay in m_data, which keeps the storage numbers of the remaining rows valid.
    std::vector<int> sorted = dataRows;
    std::sort(sorted.begin(), sorted.end());
    auto gone = [&](int r) { return std::binary_search(sorted.begin(), sorted.end(), r); };
    m_order.erase(std::remove_if(m_order.begin(), m_order.end(), gone), m_order.end());
    // Forgetting the cursor makes rebuildView start at the first remaining row, whether or not the
    // current one was removed.
    m_cur = -1;
    rebuildView();
    DataEvent();
}

void TDataSet::EmptyRows()
{
    CheckActive();
    if (m_state == dsInsert || m_state == dsEdit)
        dropEditRow();
    m_data.ClearRows();
    m_order.clear();
    m_view.clear();
    m_cur = -1;
    m_eof = m_bof = true;
    DataEvent();
}

TDataPacket TDataSet::RowsPacket() const
{
    // Uses m_order, so filtered-out rows are included, while removed rows and a row still being
    // edited are not.
    return RowsPacket(m_order);
}

TDataPacket TDataSet::RowsPacket(const std::vector<int> &dataRows) const
{
    // Fields carry the flags the program set after Open (an auto-increment made writable);
    // while none differs, the packet shares the columns of the data.
    bool sameFlags = true;
    for (TField *f : m_fields)
        if (f->m_column >= 0 && m_data.Column(f->m_column).AutoGenerated != f->AutoGenerated())
            sameFlags = false;
    TDataPacket out;
    if (sameFlags) {
        out = m_data.WithoutRows();
    } else {
        // A differing flag needs its own copy of the column definitions; the columns of m_data
        // stay as they were.
        std::vector<TFieldDef> cols = m_data.Columns();
        for (TField *f : m_fields) {
            if (f->m_column >= 0)
                cols[size_t(f->m_column)].AutoGenerated = f->AutoGenerated();
        }
        out = TDataPacket(cols);
    }
    out.Reserve(int(dataRows.size()));
    for (int r : dataRows)
        out.AppendRowFrom(m_data, r);
    return out;
}

// --- Navigation ----------------------------------------------------------------------------

int TDataSet::RecordCount() const
{
    CheckActive();
    return int((m_filtered && !m_filter.trimmed().isEmpty() ? m_view : m_order).size());
}

bool TDataSet::IsEmpty() const
{
    if (!Active())
        return true;
    return RecordCount() == 0;
}

int TDataSet::RecNo() const
{
    // A row being inserted has no position yet, so it reports 0 although m_cur still points at the
    // previous row.
    if (!Active() || m_state == dsInsert)
        return 0;
    return CurrentDataRow() < 0 ? 0 : m_cur + 1;
}

void TDataSet::SetRecNo(int recNo)
{
    CheckActive();
    // Comes before the count is taken, because posting a pending row can add a visible row or hide
    // one.
    CheckBrowseMode();
    const int n = RecordCount();
    if (n == 0)
        return;
    // Out-of-range numbers go to the nearest end: with 5 rows, 0 gives row 1 and 99 gives row 5.
    // Both flags are then cleared, even on an end row.
    m_cur = std::clamp(recNo, 1, n) - 1;
    m_eof = m_bof = false;
    if (AfterScroll)
        AfterScroll(this);
    DataEvent();
}

void TDataSet::First()
{
    CheckActive();
    CheckBrowseMode();
    m_cur = RecordCount() == 0 ? -1 : 0;
    m_bof = true;
    m_eof = RecordCount() == 0;
    if (AfterScroll)
        AfterScroll(this);
    DataEvent();
}

void TDataSet::Last()
{
    CheckActive();
    CheckBrowseMode();
    const int n = RecordCount();
    // Gives -1 on an empty dataset, the value that stands for no current row.
    m_cur = n - 1;
    m_eof = true;
    m_bof = n == 0;
    if (AfterScroll)
        AfterScroll(this);
    DataEvent();
}

void TDataSet::Next()
{
    CheckActive();
    CheckBrowseMode();
    // On the last row, or on an empty dataset where m_cur is -1, only the flag changes: no
    // AfterScroll and no DataEvent. Loops that run until Eof depend on this extra step past the
    // last row.
    if (m_cur + 1 < RecordCount()) {
        ++m_cur;
        m_bof = false;
        m_eof = false;
        if (AfterScroll)
            AfterScroll(this);
        DataEvent();
    } else {
        m_eof = true;
    }
}

void TDataSet::Prior()
{
    CheckActive();
    CheckBrowseMode();
    if (m_cur > 0) {
        --m_cur;
        m_bof = false;
        m_eof = false;
        if (AfterScroll)
            AfterScroll(this);
        DataEvent();
    } else {
        m_bof = true;
    }
}

void TDataSet::MoveBy(int distance)
{
    // Moves one row at a time, so handlers run for every row passed. From row 3 of 4, MoveBy(5)
    // reaches row 4, the next step sets m_eof, and the loop ends there.
    for (; distance > 0 && !m_eof; --distance)
        Next();
    for (; distance < 0 && !m_bof; ++distance)
        Prior();
}

// --- Editing -------------------------------------------------------------------------------

void TDataSet::dropEditRow()
{
    // Discarding the buffer is enough to undo an edit, since m_data was not touched. Sources are
    // not told here; callers send the events that suit them.
    m_buffer.ClearRows();
    m_state = dsBrowse;
    m_postFailed = false;
}

void TDataSet::resetBuffer()
{
    // One row buffer serves every row of an opening: it keeps the columns and its memory.
    if (m_buffer.SharesColumnsWith(m_data))
        m_buffer.ClearRows();
    else
        m_buffer = m_data.WithoutRows();
}

void TDataSet::CheckBrowseMode()
{
    CheckActive();
    if (m_state != dsInsert && m_state != dsEdit)
        return;
    // A refused row is dropped instead of posted again, so the caller's new operation can go
    // ahead.
    if (m_postFailed) {
        // Its error was raised by the Post that refused it.
        dropEditRow();
        stateEvent();
        DataEvent();
        return;
    }
    // A failing implicit post must not leave the caller stuck in edit mode, so the row is dropped
    // and the dataset is back in dsBrowse when the error arrives.
    try {
        Post();
    } catch (...) {
        dropEditRow();
        stateEvent();
        DataEvent();
        throw;
    }
}

void TDataSet::startRow(bool append)
{
    (void)append; // rows keep the order in which they are added
    CheckActive();
    CheckBrowseMode();
    if (BeforeInsert)
        BeforeInsert(this);
    // m_cur is left alone, so Cancel returns to the row that was current before the insert.
    resetBuffer();
    m_buffer.AppendRow();
    m_state = dsInsert;
    m_postFailed = false;
    stateEvent();
    try {
        // The handler runs with the state already dsInsert, so it can write default values into
        // the buffer row. AfterInsert lies outside the try: an error raised there leaves the new
        // row pending.
        if (OnNewRecord)
            OnNewRecord(this);
    } catch (...) {
        dropEditRow();
        stateEvent();
        DataEvent();
        throw;
    }
    if (AfterInsert)
        AfterInsert(this);
    DataEvent();
}

void TDataSet::Insert()
{
    startRow(false);
}

void TDataSet::Append()
{
    startRow(true);
}

void TDataSet::Edit()
{
    CheckActive();
    if (m_state == dsInsert || m_state == dsEdit) {
        // A row already being inserted or edited normally just continues, with its changes kept.
        // Only a row refused by Post is dropped, after which the stored current row is loaded
        // afresh.
        if (!m_postFailed)
            return;
        dropEditRow();
        stateEvent();
    }
    const int r = CurrentDataRow();
    if (r < 0) {
        Append();
        return;
    }
    resetBuffer();
    m_buffer.AppendRowFrom(m_data, r);
    m_state = dsEdit;
    m_postFailed = false;
    stateEvent();
    DataEvent();
}

void TDataSet::Post()
{
    checkEditing();
    const bool inserting = m_state == dsInsert;
    try {
        // The handler comes before the required check so that it can still supply missing values.
        // Nothing is written to m_data until InternalPost has returned, so an error in this block
        // leaves the stored rows and the buffer row in place for another attempt.
        if (BeforePost)
            BeforePost(this);
        for (TField *f : m_fields) {
            if (f->m_column >= 0 && f->Required() && !f->AutoGenerated() && m_buffer.IsNull(0, f->m_column))
                DatabaseError(QStringLiteral("El campo '%1' debe tener un valor").arg(f->displayName()));
        }
        InternalPost(m_buffer, inserting);
    } catch (...) {
        m_postFailed = true;
        throw;
    }
    int dataRow;
    if (inserting) {
        dataRow = m_data.AppendRowFrom(m_buffer, 0);
        m_order.push_back(dataRow);
        const bool filtering = m_filtered && !m_filter.trimmed().isEmpty();
        if (filtering && passesFilter(dataRow))
            m_view.push_back(dataRow);
        const std::vector<int> &v = filtering ? m_view : m_order;
        // Tells whether the new row is visible. If the filter hides it, the last entry of m_view
        // is some other row and the cursor stays where it was.
        if (!v.empty() && v.back() == dataRow)
            m_cur = int(v.size()) - 1;
    } else {
        // The cursor still marks the edited row, because navigation settles a pending row before
        // moving.
        dataRow = CurrentDataRow();
        m_data.CopyRowFrom(dataRow, m_buffer, 0);
        // A row that still passes keeps its place, as m_view stores row numbers and not values.
        // One that no longer passes leaves the view, and the cursor goes to the first visible row.
        if (m_filtered && !m_filter.trimmed().isEmpty() && !passesFilter(dataRow))
            rebuildView();
    }
    m_buffer.ClearRows();
    m_state = dsBrowse;
    m_postFailed = false;
    m_eof = RecordCount() == 0;
    m_bof = m_cur <= 0;
    // The row is stored and the state is dsBrowse by now, so an error raised from here on neither
    // undoes the post nor sets m_postFailed.
    InternalAfterPost(dataRow, inserting);
    stateEvent();
    if (AfterPost)
        AfterPost(this);
    DataEvent();
}

void TDataSet::Cancel()
{
    if (m_state != dsInsert && m_state != dsEdit)
        return;
    dropEditRow();
    stateEvent();
    if (AfterCancel)
        AfterCancel(this);
    DataEvent();
}

// --- Locate --------------------------------------------------------------------------------

bool TDataSet::Locate(const QString &keyFields, const rtl::Variant &keyValues, TLocateOptions options)
{
    CheckActive();
    CheckBrowseMode();
    // Empty parts are skipped, so "a;;b" names two fields. The number of values must equal the
    // number of names that remain.
    const QStringList names = keyFields.split(u';', Qt::SkipEmptyParts);
    std::vector<TField *> fields;
    for (const QString &n : names)
        fields.push_back(FieldByName(n.trimmed()));
    if (fields.empty())
        DatabaseError(QStringLiteral("Locate sin campos de búsqueda"));
    const rtl::Variant &kv = keyValues.Deref();
    std::vector<rtl::Variant> values;
    if (kv.IsArray()) {
        for (int i = 0; i < kv.ArrayCount(); ++i)
            values.push_back(kv[i].Deref());
    } else {
        values.push_back(kv);
    }
    if (values.size() != fields.size())
        DatabaseError(QStringLiteral("Locate recibió %1 valores para %2 campos").arg(values.size()).arg(fields.size()));

    // Options are bits: 3 turns on both loCaseInsensitive (1) and loPartialKey (2), so the key
    // "ma" finds "Marta".
    const bool caseInsensitive = options & loCaseInsensitive;
    const bool partial = options & loPartialKey;
    struct Key
    {
        int Column;
        bool Null;
        bool Text;
        bool DateTime;
        QString TextValue;
        double Number;
        bool Valid;
    };
    std::vector<Key> keys;
    for (size_t i = 0; i < fields.size(); ++i) {
        const TField *f = fields[i];
        const rtl::Variant &v = values[i];
        // Keys are converted once, before the scan, according to the column type. Columns that are
        // not integer, float or date are compared as text.
        Key k{f->m_column, v.IsEmptyOrNull(), false, false, QString(), 0.0, true};
        const TFieldType t = m_data.Column(f->m_column).DataType;
        k.Text = !(db::IsIntegerType(t) || db::IsFloatType(t) || db::IsDateTimeType(t));
        k.DateTime = db::IsDateTimeType(t);
        if (!k.Null) {
            if (k.Text) {
                k.TextValue = rtl::VarToStr(v);
            } else {
                try {
                    k.Number = k.DateTime ? v.AsDateTime() : v.AsDouble();
                } catch (const rtl::Exception &) {
                    k.Valid = false; // a value of another kind matches nothing
                }
            }
        }
        keys.push_back(std::move(k));
    }
    const std::vector<int> &v = m_filtered && !m_filter.trimmed().isEmpty() ? m_view : m_order;
    const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // Starts at the first visible row whatever the cursor is, so repeating the same call finds the
    // same row, not the next one.
    for (size_t i = 0; i < v.size(); ++i) {
        const int r = v[i];
        bool match = true;
        for (const Key &k : keys) {
            const bool isNull = m_data.IsNull(r, k.Column);
            // A null key matches only a null cell, and a null cell matches no other key.
            if (k.Null) {
                match = isNull;
            } else if (isNull || !k.Valid) {
                match = false;
            } else if (k.Text) {
                const QString cell = m_data.AsText(r, k.Column);
                match = partial ? cell.startsWith(k.TextValue, cs) : cell.compare(k.TextValue, cs) == 0;
            } else {
                double cell;
                try {
                    cell = k.DateTime ? m_data.AsDateTime(r, k.Column) : m_data.AsFloat(r, k.Column);
                } catch (const rtl::Exception &) {
                    match = false;
                    break;
                }
                // Numbers and dates must be equal as doubles, with no tolerance; a date key
                // without a time does not find a cell that has one.
                match = cell == k.Number;
            }
            if (!match)
                break;
        }
        if (match) {
            m_cur = int(i);
            m_eof = m_bof = false;
            if (AfterScroll)
                AfterScroll(this);
            DataEvent();
            return true;
        }
    }
    return false;
}

// --- Filter --------------------------------------------------------------------------------

void TDataSet::SetFilter(const QString &filter)
{
    // A pending row is posted while the old filter and its view still apply, since m_cur is a
    // position in that view.
    if (Active() && m_filtered)
        CheckBrowseMode();
    const QString previous = m_filter;
    m_filter = filter;
    m_filterParsed = false;
    if (Active() && m_filtered) {
        try {
            rebuildView();
        } catch (...) {
            // A filter that cannot be read leaves the previous one in force.
            m_filter = previous;
            m_filterParsed = false;
            rebuildView();
            throw;
        }
        // A new filter starts at its first row, overriding the row that rebuildView tried to keep.
        m_cur = RecordCount() == 0 ? -1 : 0;
        DataEvent();
    }
}

void TDataSet::SetFiltered(bool filtered)
{
    if (filtered == m_filtered)
        return;
    m_filtered = filtered;
    if (Active()) {
        CheckBrowseMode();
        rebuildView();
        m_cur = RecordCount() == 0 ? -1 : 0;
        DataEvent();
    }
}

// Reads the text from left to right with i as the position. For price >= 10 AND city = 'Roma' it
// stores one numeric condition with Ge and one text condition with Eq. m_filterParsed is set only
// at the end, so a text that raised is parsed again on its next use.
void TDataSet::parseFilter() const
{
    if (m_filterParsed)
        return;
    m_conditions.clear();
    const QString &s = m_filter;
    qsizetype i = 0;
    const qsizetype n = s.size();
    // Does not return, because DatabaseError throws; the scanning code relies on that to stop
    // before it reads past the end.
    auto bad = [&]() { DatabaseError(QStringLiteral("Expresión de filtro no válida: '%1'").arg(s)); };
    auto skip = [&]() {
        while (i < n && s[i].isSpace())
            ++i;
    };
    for (;;) {
        skip();
        const qsizetype start = i;
        // Letters, digits, underscore and dot make up a column name, so a name containing a space
        // cannot be used in a filter.
        while (i < n && (s[i].isLetterOrNumber() || s[i] == u'_' || s[i] == u'.'))
            ++i;
        if (i == start)
            bad();
        const QString column = s.mid(start, i - start);
        FilterCondition c;
        c.Column = m_data.IndexOf(column);
        if (c.Column < 0)
            DatabaseError(QStringLiteral("Campo '%1' no encontrado").arg(column));
        skip();
        auto at = [&](const char16_t *op) { return QStringView(s).mid(i).startsWith(QStringView(op)); };
        // Two-character operators are tested first. If < came before <=, then "<=5" would leave
        // "=5" to be read as a number and be rejected.
        if (at(u"<>")) { c.Operator = FilterCondition::Ne; i += 2; }
        else if (at(u"<=")) { c.Operator = FilterCondition::Le; i += 2; }
        else if (at(u">=")) { c.Operator = FilterCondition::Ge; i += 2; }
        else if (at(u"<")) { c.Operator = FilterCondition::Lt; i += 1; }
        else if (at(u">")) { c.Operator = FilterCondition::Gt; i += 1; }
        else if (at(u"=")) { c.Operator = FilterCondition::Eq; i += 1; }
        else bad();
        skip();
        if (i < n && s[i] == u'\'') {
            ++i;
            QString text;
            for (;;) {
                if (i >= n)
                    bad();
                // A doubled quote stands for one quote and the text goes on, so 'it''s' yields
                // it's; a single quote ends the literal.
                if (s[i] == u'\'') {
                    if (i + 1 < n && s[i + 1] == u'\'') {
                        text += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += s[i++];
            }
            c.TextLiteral = true;
            c.Text = text;
        } else {
            const qsizetype numStart = i;
            if (i < n && (s[i] == u'-' || s[i] == u'+'))
                ++i;
            while (i < n && (s[i].isDigit() || s[i] == u'.'))
                ++i;
            bool ok = false;
            c.Number = s.mid(numStart, i - numStart).toDouble(&ok);
            if (!ok)
                bad();
        }
        m_conditions.push_back(c);
        skip();
        if (i >= n)
            break;
        // AND must be followed by a space or the end of the text. A trailing AND is still refused,
        // since the next round finds no column name.
        if (QStringView(s).mid(i, 3).compare(u"AND", Qt::CaseInsensitive) == 0 && (i + 3 >= n || s[i + 3].isSpace())) {
            i += 3;
            continue;
        }
        bad();
    }
    m_filterParsed = true;
}

bool TDataSet::passesFilter(int dataRow) const
{
    if (!m_filterParsed)
        parseFilter();
    for (const FilterCondition &c : m_conditions) {
        // Null fails every operator, <> included.
        if (m_data.IsNull(dataRow, c.Column))
            return false;
        const TFieldType t = m_data.Column(c.Column).DataType;
        int cmp = 0;
        const bool numeric = db::IsIntegerType(t) || db::IsFloatType(t) || db::IsDateTimeType(t);
        // A bare number forces a numeric comparison even on a text column, where a cell that
        // cannot be converted fails. Quoting matters: as text, "10" sorts before '9', while as
        // numbers 10 is greater than 9.
        if (numeric || !c.TextLiteral) {
            double literal = c.Number;
            if (c.TextLiteral) {
                // Dates are tried in ISO form first and then through TryStrToDateTime. A literal
                // that cannot be converted hides every row that reaches this test, without raising
                // an error.
                const bool ok = db::IsDateTimeType(t)
                    ? (db::TryIsoToDateTime(c.Text, literal) || rtl::TryStrToDateTime(c.Text, literal))
                    : rtl::TryStrToFloat(c.Text, literal);
                if (!ok)
                    return false;
            }
            double cell;
            try {
                cell = m_data.AsFloat(dataRow, c.Column);
            } catch (const rtl::Exception &) {
                return false;
            }
            cmp = cell < literal ? -1 : (cell > literal ? 1 : 0);
        } else {
            cmp = m_data.AsText(dataRow, c.Column).compare(c.Text, Qt::CaseSensitive);
            cmp = cmp < 0 ? -1 : (cmp > 0 ? 1 : 0);
        }
        bool ok = false;
        switch (c.Operator) {
        case FilterCondition::Eq: ok = cmp == 0; break;
        case FilterCondition::Ne: ok = cmp != 0; break;
        case FilterCondition::Lt: ok = cmp < 0; break;
        case FilterCondition::Gt: ok = cmp > 0; break;
        case FilterCondition::Le: ok = cmp <= 0; break;
        case FilterCondition::Ge: ok = cmp >= 0; break;
        }
        if (!ok)
            return false;
    }
    return true;
}

// --- Notifications -------------------------------------------------------------------------

void TDataSet::DataEvent(TField *field)
{
    // Iterates over a copy, so a source that attaches or detaches during its notification does not
    // disturb the loop.
    const QList<TDataSource *> sources = m_sources;
    for (TDataSource *s : sources)
        s->notifyData(field);
}

void TDataSet::stateEvent()
{
    const QList<TDataSource *> sources = m_sources;
    for (TDataSource *s : sources)
        s->notifyState();
}

} // namespace data
