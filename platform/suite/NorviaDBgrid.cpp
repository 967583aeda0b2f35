/*
 * Shows the rows of a data source's dataset in a table view and keeps the view's current row and
 * the dataset's record in step. The model holds its own packet of rows, filled by Load, so
 * painting cells does not move the dataset's cursor. Reports from the data source lead to a full
 * reload, a rewrite of one row or just a move of the current row, while a row picked in the view
 * sets the dataset's record number. m_syncing marks the changes the grid makes itself, so that it
 * does not answer its own echo.
 */
#include "platform/suite/NorviaDBgrid.h"

#include "platform/data/DataPacket.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Guard.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScopeGuard>
#include <QStyle>

#include <algorithm>

namespace suite {

namespace {

// Draws a right-pointing triangle on a transparent pixmap; the model keeps it as the marker in the
// current row's header.
QPixmap IndicatorPixmap()
{
    QPixmap pm(8, 9);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    const QPointF tri[3] = {QPointF(1, 0.5), QPointF(7, 4.5), QPointF(1, 8.5)};
    p.drawPolygon(tri, 3);
    return pm;
}

bool IsNumeric(data::TFieldType type)
{
    // Booleans show words, so they stay left-aligned whatever the type helpers answer for them.
    return type != data::ftBoolean && (db::IsIntegerType(type) || db::IsFloatType(type));
}

// The text of a cell as the field of its kind shows it.
QString FormatCell(const data::TDataPacket &rows, int row, int column)
{
    if (rows.IsNull(row, column))
        return QString();
    const data::TFieldType type = rows.Column(column).DataType;
    // Tested before the integer kinds, so that a boolean gives a word and not a number.
    if (type == data::ftBoolean)
        return rows.AsBool(row, column) ? QStringLiteral("Sí") : QStringLiteral("No");
    if (db::IsIntegerType(type))
        return QString::number(rows.AsInt(row, column));
    if (db::IsFloatType(type))
        return rtl::FloatToStr(rows.AsFloat(row, column));
    if (db::IsDateTimeType(type)) {
        const rtl::TDateTime value = rows.AsDateTime(row, column);
        if (type == data::ftDate)
            return rtl::DateToStr(value);
        if (type == data::ftTime)
            return rtl::TimeToStr(value);
        return rtl::DateTimeToStr(value);
    }
    if (db::IsBinaryType(type))
        return QStringLiteral("(Binario)");
    return rows.AsText(row, column);
}

// Characters a column shows by its field's kind, as the fields of each kind give their
// display width: a text its size, a number the digits and sign of its range, others 10.
int DisplayWidth(const data::TFieldDef &def)
{
    switch (def.DataType) {
    case data::ftString:
    case data::ftFixedChar:
    case data::ftWideString:
    case data::ftFixedWideChar:
        // A text of size 30 asks for 30 characters; a size of zero or less tells nothing about the
        // width and gets 20.
        return def.Size > 0 ? def.Size : 20;
    case data::ftBoolean: return 2; // "Sí", "No"
    // The widest values set these counts: 255 needs 3 characters, -128 needs 4, 65535 needs 5 and
    // -32768 needs 6.
    case data::ftByte: return 3;
    case data::ftShortint: return 4;
    case data::ftWord: return 5;
    case data::ftSmallint: return 6;
    case data::ftLongWord: return 10;
    case data::ftInteger:
    case data::ftAutoInc: return 11;
    case data::ftLargeint: return 15;
    default: return 10;
    }
}

} // namespace

// The rows of one reading of the dataset.
class TNorviaDBgrid::Model : public QAbstractTableModel
{
public:
    explicit Model(TNorviaDBgrid *grid) : QAbstractTableModel(grid), m_grid(grid) {}

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        // In a table no cell has children, so a valid parent must give zero, here and in
        // columnCount.
        return parent.isValid() ? 0 : m_rows.RowCount();
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_rows.ColumnCount();
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return QVariant();
        switch (role) {
        case Qt::DisplayRole:
            return FormatCell(m_rows, index.row(), index.column());
        case Qt::BackgroundRole:
            // Rows count from 0, so the first and third take colour A and the second colour B. The
            // colour is read from the grid at each request, which is why the colour setters only
            // need to repaint the viewport.
            return ui::ToQColor(index.row() % 2 == 0 ? m_grid->m_colorFilaA : m_grid->m_colorFilaB);
        case Qt::TextAlignmentRole:
            return IsNumeric(m_rows.Column(index.column()).DataType)
                       ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                       : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
        default:
            return QVariant();
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Vertical) {
            if (role == Qt::DecorationRole && section == m_current)
                return m_indicator;
            if (role == Qt::SizeHintRole)
                return QSize(12, m_grid->verticalHeader()->defaultSectionSize());
            return QVariant();
        }
        if (role != Qt::DisplayRole || section < 0 || section >= m_rows.ColumnCount())
            return QVariant();
        return Title(section);
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    QString Title(int column) const
    {
        // The live field, so that a label set after the rows were read shows.
        data::TDataSet *ds = m_grid->DataSet();
        // The dataset's fields may no longer match the rows held here. The label is taken only
        // when the field at this position still has the column's name; otherwise the stored name
        // serves as the title.
        if (ds && ds->Active() && column < ds->FieldCount()
            && ds->Fields(column)->FieldName().compare(m_rows.Column(column).Name, Qt::CaseInsensitive) == 0)
            return ds->Fields(column)->DisplayLabel();
        return m_rows.Column(column).Name;
    }

    // Replaces the held rows inside a model reset, so the view drops its indexes before the row
    // and column counts change. It also records the open state and the filter, which NeedsRebuild
    // compares later. The current row goes back to -1, so SyncCurrent must follow, as it does in
    // Refresh.
    void Load(data::TDataSet *ds)
    {
        beginResetModel();
        m_current = -1;
        m_filter.clear();
        m_filtered = false;
        m_active = ds && ds->Active();
        if (!m_active) {
            m_rows = data::TDataPacket();
        } else if (!ds->Filtered()) {
            m_rows = ds->RowsPacket();
        } else {
            m_filtered = true;
            m_filter = ds->Filter();
            m_rows = VisibleRows(ds);
        }
        endResetModel();
    }

    // The rows that pass the dataset's filter, read by walking the cursor.
    static data::TDataPacket VisibleRows(data::TDataSet *ds)
    {
        std::vector<data::TFieldDef> columns;
        for (int c = 0; c < ds->FieldCount(); ++c) {
            data::TField *f = ds->Fields(c);
            columns.emplace_back(f->FieldName(), f->DataType(), f->Size());
        }
        data::TDataPacket rows(std::move(columns));
        const int saved = ds->RecNo();
        // Runs when the function is left, also through an exception, so the dataset returns to the
        // record it stood on. A saved number of zero means there was no record to return to.
        auto restore = qScopeGuard([&] {
            if (saved > 0)
                ds->SetRecNo(saved);
        });
        const int count = ds->RecordCount();
        rows.Reserve(count);
        // Record numbers start at 1, unlike the rows of the packet, which start at 0.
        for (int r = 1; r <= count; ++r) {
            ds->SetRecNo(r);
            const int row = rows.AppendRow();
            for (int c = 0; c < ds->FieldCount(); ++c)
                rows.SetValue(row, c, ds->Fields(c)->AsVariant());
        }
        return rows;
    }

    // The current row's cells from the fields (a value written by code).
    void UpdateRow(data::TDataSet *ds, int row)
    {
        // With a different number of fields the values would not line up with the held columns, so
        // the row is left alone.
        if (row < 0 || row >= m_rows.RowCount() || ds->FieldCount() != m_rows.ColumnCount())
            return;
        for (int c = 0; c < m_rows.ColumnCount(); ++c)
            m_rows.SetValue(row, c, ds->Fields(c)->AsVariant());
        emit dataChanged(index(row, 0), index(row, m_rows.ColumnCount() - 1));
    }

    // Asks for a repaint of the two affected header cells only: a move from row 4 to row 2 reports
    // rows 4 and 2. The range checks leave out -1, which stands for no current row.
    void SetCurrent(int row)
    {
        if (row == m_current)
            return;
        const int old = m_current;
        m_current = row;
        if (old >= 0 && old < m_rows.RowCount())
            emit headerDataChanged(Qt::Vertical, old, old);
        if (row >= 0 && row < m_rows.RowCount())
            emit headerDataChanged(Qt::Vertical, row, row);
    }

    void TitlesChanged()
    {
        if (m_rows.ColumnCount() > 0)
            emit headerDataChanged(Qt::Horizontal, 0, m_rows.ColumnCount() - 1);
    }

    TNorviaDBgrid *m_grid;
    data::TDataPacket m_rows;
    int m_current = -1;
    bool m_active = false;
    bool m_filtered = false;
    QString m_filter;
    QPixmap m_indicator = IndicatorPixmap();
};

TNorviaDBgrid::TNorviaDBgrid(QWidget *parent, const QString &name)
    : ui::TControl<QTableView>(parent, name), m_model(new Model(this))
{
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The current cell shows, not the whole row; Tab moves it from cell to cell.
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(true);
    setShowGrid(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setFocusPolicy(Qt::StrongFocus);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setHighlightSections(false);
    // Equal minimum and maximum hold the marker column at 12 pixels, the same width the model
    // gives as its size hint.
    verticalHeader()->setMinimumWidth(12);
    verticalHeader()->setMaximumWidth(12);
    const int rowHeight = fontMetrics().height() + 4;
    verticalHeader()->setDefaultSectionSize(rowHeight);
    verticalHeader()->setMinimumSectionSize(rowHeight);
    InitColor(ui::clWindow);
    ApplyPalette();

    // Must come after setModel, which gives the view a new selection model; a connection made
    // earlier would stay with the old one. Moves made by SyncCurrent arrive here too and are
    // dropped by the m_syncing test.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (!m_syncing && current.isValid())
                    ui::Guard([&] { CurrentRowPicked(current.row()); });
            });
}

TNorviaDBgrid::~TNorviaDBgrid()
{
    // Cut here because Qt would drop these connections only in the QObject destructor, when the
    // grid's own members are already gone.
    disconnect(m_dataConnection);
    disconnect(m_stateConnection);
}

void TNorviaDBgrid::SetDataSource(data::TDataSource *source)
{
    if (source == m_source)
        return;
    // The old source is let go before the new one is stored; otherwise its reports would still
    // reach this grid. A null source is allowed: Connect then does nothing and Refresh empties the
    // grid.
    disconnect(m_dataConnection);
    disconnect(m_stateConnection);
    m_source = source;
    Connect();
    Refresh();
}

void TNorviaDBgrid::Connect()
{
    if (!m_source)
        return;
    m_dataConnection = connect(m_source, &data::TDataSource::dataChanged, this,
                               [this](data::TField *field) { SourceDataChanged(field); });
    m_stateConnection = connect(m_source, &data::TDataSource::stateChanged, this,
                                [this] { SourceStateChanged(); });
}

data::TDataSet *TNorviaDBgrid::DataSet() const
{
    return m_source ? m_source->DataSet() : nullptr;
}

void TNorviaDBgrid::SetColorFilaA(ui::TColor color)
{
    m_colorFilaA = color;
    viewport()->update();
}

void TNorviaDBgrid::SetColorFilaB(ui::TColor color)
{
    m_colorFilaB = color;
    viewport()->update();
}

void TNorviaDBgrid::SetColorFoco(ui::TColor color)
{
    m_colorFoco = color;
    ApplyPalette();
}

void TNorviaDBgrid::ApplyPalette()
{
    QPalette pal = palette();
    // The inactive group gets the same colours, so the current cell keeps its look when the window
    // loses the focus. The disabled group is left as it was.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::Highlight, ui::ToQColor(m_colorFoco));
        pal.setColor(group, QPalette::HighlightedText, ui::ToQColor(ui::clHighlightText));
    }
    setPalette(pal);
}

void TNorviaDBgrid::SetTitleFont(const QFont &font)
{
    horizontalHeader()->setFont(font);
}

void TNorviaDBgrid::SetWidth(int width)
{
    ui::TControl<QTableView>::SetWidth(width);
    m_model->TitlesChanged();
    // Column widths come from the fields and titles, not from the grid's width. This call
    // therefore picks up labels changed since the last layout, and it replaces widths the user has
    // dragged.
    LayoutColumns();
}

int TNorviaDBgrid::RowCount() const { return m_model->rowCount(); }
int TNorviaDBgrid::ColumnCount() const { return m_model->columnCount(); }

QString TNorviaDBgrid::ColumnTitle(int column) const
{
    if (column < 0 || column >= m_model->columnCount())
        return QString();
    return m_model->Title(column);
}

QStringList TNorviaDBgrid::Columns() const
{
    QStringList names;
    for (int c = 0; c < m_model->columnCount(); ++c)
        names.append(m_model->m_rows.Column(c).Name);
    return names;
}

QString TNorviaDBgrid::CellText(int row, int column) const
{
    if (row < 0 || row >= m_model->rowCount() || column < 0 || column >= m_model->columnCount())
        return QString();
    return FormatCell(m_model->m_rows, row, column);
}

int TNorviaDBgrid::CurrentRow() const { return m_model->m_current; }

QRect TNorviaDBgrid::CellRect(int row, int column) const
{
    // A row or column out of range gives an invalid index, and the result is then an empty
    // rectangle.
    return visualRect(m_model->index(row, column));
}

// The order matters: Load resets the model, LayoutColumns measures the new columns, and
// SyncCurrent brings back the current cell that the reset cleared. The inner block ends the guard
// early, as SyncCurrent sets and clears m_syncing itself.
void TNorviaDBgrid::Refresh()
{
    {
        // Reading a filtered dataset walks its cursor; those scrolls are ours.
        m_syncing = true;
        auto done = qScopeGuard([this] { m_syncing = false; });
        m_model->Load(DataSet());
    }
    LayoutColumns();
    SyncCurrent();
}

void TNorviaDBgrid::LayoutColumns()
{
    const data::TDataPacket &rows = m_model->m_rows;
    const QFontMetrics body = fontMetrics();
    const QFontMetrics title(horizontalHeader()->font());
    const int charWidth = std::max(1, body.averageCharWidth());
    // A cell's text margins on both sides, and its grid line.
    const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 1;
    for (int c = 0; c < rows.ColumnCount(); ++c) {
        // The wider of content and title wins. With 7 pixels per character, a text of size 30
        // needs 210; a title of 90 does not widen it. A focus margin of 2 makes margins 2 * (2 +
        // 1) + 1 = 7, so the column gets 217.
        const int width = std::max(DisplayWidth(rows.Column(c)) * charWidth, title.horizontalAdvance(m_model->Title(c)));
        setColumnWidth(c, width + margins);
    }
}

void TNorviaDBgrid::SyncCurrent()
{
    data::TDataSet *ds = DataSet();
    int row = -1;
    // Record 3 is row 2. A record number of 0 gives -1, which is handled below as no current row.
    if (ds && ds->Active() && ds->RecordCount() > 0)
        row = ds->RecNo() - 1;
    // The dataset may have more records than the rows held here; a row outside them cannot be
    // marked.
    if (row >= m_model->rowCount())
        row = -1;
    m_model->SetCurrent(row);
    m_syncing = true;
    auto done = qScopeGuard([this] { m_syncing = false; });
    if (row < 0) {
        selectionModel()->clear();
        return;
    }
    // Keeps the user in the same column when the record changes. After a reset there is no current
    // index and its column is -1, so the first column is taken; the upper bound covers a reading
    // with fewer columns.
    const int column = std::max(currentIndex().column(), 0);
    const QModelIndex index = m_model->index(row, std::min(column, m_model->columnCount() - 1));
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

void TNorviaDBgrid::CurrentRowPicked(int row)
{
    data::TDataSet *ds = DataSet();
    // Stops when the dataset already stands on the picked row, so that no needless scroll is
    // started.
    if (!ds || !ds->Active() || row == ds->RecNo() - 1)
        return;
    // m_syncing is not set here, so the source's report of this move is handled by
    // SourceDataChanged like any other.
    ds->SetRecNo(row + 1);
}

// Compares the dataset with what Load recorded: open state, filter and both counts. With 20 rows
// held and 21 records now, the answer is true. A plain scroll changes none of these, so the rows
// are not read again for it.
bool TNorviaDBgrid::NeedsRebuild() const
{
    data::TDataSet *ds = DataSet();
    const bool active = ds && ds->Active();
    if (active != m_model->m_active)
        return true;
    if (!active)
        return false;
    if (ds->Filtered() != m_model->m_filtered || (ds->Filtered() && ds->Filter() != m_model->m_filter))
        return true;
    return ds->RecordCount() != m_model->rowCount() || ds->FieldCount() != m_model->columnCount();
}

void TNorviaDBgrid::SourceDataChanged(data::TField *field)
{
    if (m_syncing)
        return;
    data::TDataSet *ds = DataSet();
    // A given field means a value changed on the current record, so only that row is rewritten:
    // record 5 updates row 4. Without a field the report may be a scroll or a larger change, and
    // NeedsRebuild decides.
    if (field && ds && ds->Active()) {
        m_model->UpdateRow(ds, ds->RecNo() - 1);
        return;
    }
    if (NeedsRebuild())
        Refresh();
    else
        SyncCurrent();
}

void TNorviaDBgrid::SourceStateChanged()
{
    if (m_syncing)
        return;
    // Reloads without asking NeedsRebuild, since a change of state can alter values while the
    // counts and the filter stay equal.
    Refresh();
}

void TNorviaDBgrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The view handles the event first, so its own work is done by the time OnDblClick handlers
    // run.
    QTableView::mouseDoubleClickEvent(event);
    emit OnDblClick(this);
}

} // namespace suite
