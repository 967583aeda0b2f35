#pragma once

#include "platform/data/DataSource.h"
#include "platform/suite/SuiteExport.h"
#include "platform/ui/Control.h"
#include "platform/ui/Graphics.h"

#include <QFont>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTableView>

namespace data {
class TDataSet;
class TField;
} // namespace data

namespace suite {

// Read-only grid over the rows of a dataset, reached through a data source.
//
// The grid reads the dataset's rows once per opening (or filter change) and shows them through
// a table model; cells are formatted when painted, so thousands of rows cost one copy of the
// rows and nothing per row on screen. Column titles are the fields' display labels, read
// whenever the header paints (a label set in the dataset's after-open event shows at once).
//
// The current row follows the dataset's cursor (a scroll, Locate, the navigator) and the
// dataset's cursor follows the row the user picks with the mouse or the keys. Rows alternate
// ColorFilaA and ColorFilaB; the current cell (no whole-row selection) is painted in
// ColorFoco and moves from cell to cell with Tab; the row indicator marks the current row.
// Columns are as wide as their field's display width in average characters, or as their
// title when that is wider. OnDblClick fires on every double click inside the grid, on a row
// or not.
class SUITE_API TNorviaDBgrid : public ui::TControl<QTableView>
{
    Q_OBJECT
public:
    explicit TNorviaDBgrid(QWidget *parent = nullptr, const QString &name = QString());
    ~TNorviaDBgrid() override;

    data::TDataSource *DataSource() const { return m_source; }
    void SetDataSource(data::TDataSource *source);
    // The source's dataset; null without one.
    data::TDataSet *DataSet() const;

    ui::TColor ColorFilaA() const { return m_colorFilaA; }
    void SetColorFilaA(ui::TColor color);
    ui::TColor ColorFilaB() const { return m_colorFilaB; }
    void SetColorFilaB(ui::TColor color);
    ui::TColor ColorFoco() const { return m_colorFoco; }
    void SetColorFoco(ui::TColor color);
    // Kept as a setting: the grid always paints its rows itself.
    bool DefaultDrawing() const { return m_defaultDrawing; }
    void SetDefaultDrawing(bool value) { m_defaultDrawing = value; }
    void SetTitleFont(const QFont &font);

    // A change of width lays the columns out anew and re-reads the titles.
    void SetWidth(int width);

    // What the grid shows.
    int RowCount() const;
    int ColumnCount() const;
    QString ColumnTitle(int column) const;
    // The field name each column shows, in column order.
    QStringList Columns() const;
    QString CellText(int row, int column) const;
    // The highlighted row (0-based), -1 when none.
    int CurrentRow() const;
    // A cell's rectangle in the viewport's coordinates (for clicks).
    QRect CellRect(int row, int column) const;

    // Reads the dataset's rows again.
    void Refresh();
    // Sizes the columns to their fields' display widths and their titles.
    void LayoutColumns();

signals:
    void OnDblClick(QObject *Sender);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    class Model;
    void Connect();
    void SourceDataChanged(data::TField *field);
    void SourceStateChanged();
    void SyncCurrent();
    void CurrentRowPicked(int row);
    bool NeedsRebuild() const;
    void ApplyPalette();

    Model *m_model;
    QPointer<data::TDataSource> m_source;
    QMetaObject::Connection m_dataConnection;
    QMetaObject::Connection m_stateConnection;
    bool m_syncing = false;
    bool m_defaultDrawing = false;
    ui::TColor m_colorFilaA = ui::clWhite;
    ui::TColor m_colorFilaB = ui::clInfoBk;
    ui::TColor m_colorFoco = ui::clHighlight;
};

} // namespace suite
