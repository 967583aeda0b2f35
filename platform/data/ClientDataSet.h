#pragma once

#include "platform/data/ChangeLog.h"
#include "platform/data/DataSet.h"
#include "platform/data/FieldDefs.h"
#include "platform/data/Params.h"
#include "platform/data/Provider.h"

#include <QString>
#include <functional>

namespace data {

// An in-memory table: its rows come from a provider (Open), from FieldDefs (CreateDataSet) or
// from an XML data packet (SetXMLData); rows keep the order in which they came or were added.
//
// Provider path. Open sends CommandText and Params to the provider (DoGetRecords) and holds
// every row it answers. Post adds an inserted row to the change log without calling the
// server; ApplyUpdates(maxErrors) sends the log's pending rows (DoApplyInserts). Subclasses
// route both hooks (the suite's datasets go to a named provider of the application server);
// by default they use the IProvider set with SetProvider. Open without provider and without
// data raises rtl::EDatabaseError.
//
// What an apply leaves behind, row by row:
//  - a written row leaves the change log (it is merged into the data);
//  - a row the provider refused stays in the log as failed and is never sent again by a later
//    apply; its error is handed to OnReconcileError when set (ApplyUpdates then returns the
//    number of failed rows), else ApplyUpdates raises rtl::EDatabaseError with the first
//    refused row's message (the database's own), after recording every row's outcome;
//  - when the provider raises, every row of that call is marked failed (never sent again) and
//    the error reaches the caller unchanged;
//  - rows the provider did not try (maxErrors reached) stay pending for the next apply.
// So one bad row is reported once, never fails the rows after it, and never keeps a good row
// from its table. The rows stay visible in the dataset in every case. ChangeCount counts the
// pending and failed rows. Edit and Post of a row that is not a pending insert are refused on
// a dataset that came from a provider (the provider writes inserts only); an in-memory table
// (CreateDataSet, XML) edits its rows freely.
//
// OpenInChunks(between) opens as Open does, asking the provider for its rows in chunks
// (IProvider::GetRecordsInChunks) with `between` called between two chunks; every row is held
// before it returns, and a failure is raised as by Open.
//
// Close drops the rows and the change log.
class DATA_API TClientDataSet : public TDataSet
{
    Q_OBJECT
public:
    explicit TClientDataSet(QObject *owner = nullptr);
    ~TClientDataSet() override;

    TFieldDefs &FieldDefs() { return m_fieldDefs; }
    const TFieldDefs &FieldDefs() const { return m_fieldDefs; }
    // Opens an empty table with the columns of FieldDefs, or of the persistent fields when
    // FieldDefs is empty. Raises when neither defines a column.
    void CreateDataSet();
    // Removes every row and the change log; the dataset stays open.
    void EmptyDataSet();

    // Closes the dataset and opens it on the rows of a DataSnap XML data packet (see
    // XmlPacket.h). A text that is not a valid packet, or lacks a persistent field's column,
    // raises rtl::EDatabaseError and leaves the dataset closed.
    void SetXMLData(const QString &xml);
    QString XMLData() const;
    // Closes the dataset and opens it on a copy of a packet.
    void SetData(const TDataPacket &packet);

    void OpenInChunks(std::function<void()> between);

    IProvider *Provider() const { return m_provider; }
    void SetProvider(IProvider *provider) { m_provider = provider; }
    const QString &ProviderName() const { return m_providerName; }
    void SetProviderName(const QString &name) { m_providerName = name; }
    const QString &CommandText() const { return m_commandText; }
    void SetCommandText(const QString &text) { m_commandText = text; }
    TParams &Params() { return m_params; }
    const TParams &Params() const { return m_params; }

    int ChangeCount() const { return m_log.Count(); }
    // See above; returns the number of rows that failed in this call.
    int ApplyUpdates(int maxErrors = -1);
    // Drops the logged rows from the dataset and clears the log.
    void CancelUpdates();
    // Keeps the logged rows as data and clears the log.
    void MergeChangeLog();
    const TChangeLog &ChangeLog() const { return m_log; }

    std::function<void(TClientDataSet *dataSet, const TApplyError &error)> OnReconcileError;

protected:
    // The provider the hooks use by default.
    virtual IProvider *ResolveProvider() { return m_provider; }
    virtual TDataPacket DoGetRecords(const QString &commandText, const TParams &params);
    // What OpenInChunks runs between two chunks; empty for Open.
    const std::function<void()> &BetweenChunks() const { return m_between; }
    virtual TApplyResult DoApplyInserts(const TDataPacket &rows, int maxErrors);

    TDataPacket InternalOpen() override;
    void InternalClose() override;
    void InternalPost(const TDataPacket &row, bool inserting) override;
    void InternalAfterPost(int dataRow, bool inserted) override;

private:
    void openOn(TDataPacket packet);

    TFieldDefs m_fieldDefs;
    IProvider *m_provider = nullptr;
    QString m_providerName;
    QString m_commandText;
    TParams m_params;
    TChangeLog m_log;
    TDataPacket m_pending;
    bool m_hasPending = false;
    bool m_fromProvider = false;
    std::function<void()> m_between;
};

} // namespace data
