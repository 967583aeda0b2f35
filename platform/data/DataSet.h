#pragma once

#include "platform/data/DataExport.h"
#include "platform/data/DataPacket.h"
#include "platform/data/Field.h"
#include "platform/rtl/Variant.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace data {

class TDataSource;

enum TDataSetState { dsInactive, dsBrowse, dsInsert, dsEdit };

enum TLocateOption { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = int;   // loCaseInsensitive | loPartialKey

using TDataSetNotifyEvent = std::function<void(class TDataSet *dataSet)>;

// A dataset: rows held in memory (all rows are fetched at Open), a current record, fields.
//
// The component name is the QObject objectName; the QObject parent is the owner.
//
// Navigation: First, Next, Prior, Last, Eof, Bof, RecNo (from 1), RecordCount (rows that pass
// the filter), IsEmpty. Next on the last row sets Eof and stays there; Prior on the first sets
// Bof. Open positions on the first row.
//
// Editing: Insert and Append start a new row; once posted it is the last row (rows keep the
// order in which they were added) and the current one. Edit changes the current row (on an
// empty dataset Edit appends). OnNewRecord runs when a row starts; an
// error it raises cancels the new row and reaches the caller. Post runs BeforePost, checks the
// required fields (not auto-generated ones), hands the row to the subclass (InternalPost) and
// stores it. Cancel drops the changes. Navigating, Locate and Close while editing post first
// (Close cancels instead).
//
// After a failed Post (BeforePost, a required field or the subclass raised): the dataset stays
// in dsInsert/dsEdit with the row as it was, so the caller may correct and post again, or
// Cancel. A later Insert, Append or Edit drops that row silently (its error was already raised
// by the Post) and starts the new one: one bad row never makes the next Insert fail. An
// implicit post (Insert/Append/Edit/navigation while editing a row that was never posted) that
// fails drops the row and raises its error; the dataset is then in dsBrowse.
//
// Filter: "column op literal" conditions joined by AND (letter case ignored), op one of = <> <
// > <= >=, the literal a number or a quoted text ('...', '' for a quote); active while Filtered
// is true. A null value passes no condition. Rows that fail the filter are invisible to
// navigation, RecordCount and Locate, also a posted row that fails it.
// A filter text that cannot be read raises rtl::EDatabaseError when it is applied.
//
// Locate(fields "a;b", values, options): from the first visible row, the first row whose key
// fields equal the values (an array variant for several fields); loCaseInsensitive and
// loPartialKey (the value is a prefix) apply to text fields. Found: the row becomes current and
// true; else false and the current row stays.
//
// Errors raise rtl::EDatabaseError with the dataset's name: an operation on a closed dataset,
// Post or a field write outside dsInsert/dsEdit, an unknown field name (FieldByName), a
// persistent field without its column at Open.
class DATA_API TDataSet : public QObject
{
    Q_OBJECT
public:
    explicit TDataSet(QObject *owner = nullptr);
    ~TDataSet() override;

    QString Name() const { return objectName(); }
    void SetName(const QString &name) { setObjectName(name); }

    // --- State
    void Open();
    void Close();
    bool Active() const { return m_state != dsInactive; }
    void SetActive(bool active) { active ? Open() : Close(); }
    TDataSetState State() const { return m_state; }
    // Raises unless the dataset is open.
    void CheckActive() const;

    // --- Navigation
    void First();
    void Next();
    void Prior();
    void Last();
    void MoveBy(int distance);
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    int RecordCount() const;
    bool IsEmpty() const;              // true on a closed dataset too
    int RecNo() const;                 // 1-based, 0 without a current row
    void SetRecNo(int recNo);

    // --- Editing
    void Insert();
    void Append();
    void Edit();
    void Post();
    void Cancel();
    // True while the current insert/edit row was posted and refused.
    bool PostFailed() const { return m_postFailed; }
    // Posts a pending insert/edit (navigation and Locate do it).
    void CheckBrowseMode();

    // --- Fields
    int FieldCount() const { return int(m_fields.size()); }
    // Position outside 0..FieldCount-1 raises rtl::EListError naming it.
    TField *Fields(int index) const;
    const QList<TField *> &FieldList() const { return m_fields; }
    TField *FindField(const QString &fieldName) const;      // letter case ignored; null when absent
    TField *FieldByName(const QString &fieldName) const;    // raises when absent
    // The persistent fields made before Open (empty for a dataset that makes its own).
    bool HasPersistentFields() const;

    // --- Search and filter
    bool Locate(const QString &keyFields, const rtl::Variant &keyValues, TLocateOptions options = 0);
    const QString &Filter() const { return m_filter; }
    void SetFilter(const QString &filter);
    bool Filtered() const { return m_filtered; }
    void SetFiltered(bool filtered);

    // --- Events (synchronous: an error raised by a handler reaches the caller of the operation)
    TDataSetNotifyEvent BeforeOpen;
    TDataSetNotifyEvent AfterOpen;
    TDataSetNotifyEvent BeforeClose;
    TDataSetNotifyEvent AfterClose;
    TDataSetNotifyEvent BeforeInsert;
    TDataSetNotifyEvent OnNewRecord;
    TDataSetNotifyEvent AfterInsert;
    TDataSetNotifyEvent BeforePost;
    TDataSetNotifyEvent AfterPost;
    TDataSetNotifyEvent AfterCancel;
    TDataSetNotifyEvent AfterScroll;

    // All rows as a packet (unfiltered, in dataset order), for writers and XML.
    TDataPacket RowsPacket() const;
    // Some stored rows as a packet, with the fields' current flags on the columns (a column
    // whose field is an auto-generated auto-increment is marked AutoGenerated).
    TDataPacket RowsPacket(const std::vector<int> &dataRows) const;

protected:
    // The rows and columns of a new opening. Raises to fail the Open (the dataset stays closed).
    virtual TDataPacket InternalOpen() = 0;
    virtual void InternalClose() {}
    // The row about to be stored (the single row 0 of `row`); raise to refuse the Post.
    virtual void InternalPost(const TDataPacket &row, bool inserting) {}
    // The row has been stored at data row `dataRow` (index into Data()).
    virtual void InternalAfterPost(int dataRow, bool inserted) {}

    // The stored rows (in storage order) and the order of the dataset.
    const TDataPacket &Data() const { return m_data; }
    TDataPacket &Data() { return m_data; }
    const std::vector<int> &Order() const { return m_order; }
    // Data row of the current record, -1 without one.
    int CurrentDataRow() const;
    // Removes stored rows from the dataset order (their storage stays until Close/EmptyRows).
    void RemoveRows(const std::vector<int> &dataRows);
    // Drops every row, keeps the dataset open.
    void EmptyRows();
    // Tells the data sources that the current record or the rows changed.
    void DataEvent(TField *field = nullptr);
    [[noreturn]] void DatabaseError(const QString &message) const;
    QString displayName() const;

private:
    friend class TField;
    friend class TDataSource;

    struct FilterCondition;
    void bindFields();
    void unbindFields();
    void rebuildView();
    bool passesFilter(int dataRow) const;
    void parseFilter() const;
    void startRow(bool append);
    void dropEditRow();
    void resetBuffer();
    void checkEditing() const;
    const TDataPacket *activeBuffer(int &row) const;
    void fieldChanged(TField *field);
    void removeField(TField *field);
    void addField(TField *field);
    void stateEvent();

    TDataSetState m_state = dsInactive;
    TDataPacket m_data;
    std::vector<int> m_order;          // data rows in dataset order
    std::vector<int> m_view;           // data rows that pass the filter, in order
    int m_cur = -1;                    // index into m_view
    bool m_eof = true;
    bool m_bof = true;

    TDataPacket m_buffer;              // the insert/edit row (row 0)
    bool m_postFailed = false;

    QList<TField *> m_fields;          // in order
    bool m_dynamicFields = false;

    QString m_filter;
    bool m_filtered = false;
    mutable std::vector<FilterCondition> m_conditions;
    mutable bool m_filterParsed = false;

    QList<TDataSource *> m_sources;
};

} // namespace data
