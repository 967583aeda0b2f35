#include "platform/data/PacketIO.h"

#include "platform/data/AnsiText.h"
#include "platform/db/ADConnection.h"
#include "platform/db/SqlDateTime.h"
#include "platform/rtl/Exceptions.h"

#include <cmath>

namespace data {

namespace {

enum class Kind { Int, Float, DateTime, Ansi, Text, Bytes };

Kind kindOf(TFieldType t)
{
    if (db::IsIntegerType(t))
        return Kind::Int;
    if (db::IsFloatType(t))
        return Kind::Float;
    if (db::IsDateTimeType(t))
        return Kind::DateTime;
    if (t == ftString || t == ftFixedChar)
        return Kind::Ansi;
    if (db::IsBinaryType(t))
        return Kind::Bytes;
    return Kind::Text;
}

} // namespace

TDataPacket ReadPacket(db::TADStatement &st)
{
    // The first row settles the kinds of undeclared columns.
    bool more = st.Next();
    std::vector<TFieldDef> cols;
    cols.reserve(size_t(st.ColumnCount()));
    for (int i = 0; i < st.ColumnCount(); ++i) {
        const db::TColumnInfo &c = st.Column(i);
        TFieldDef d(c.Name, c.DataType == ftUnknown ? ftString : c.DataType, c.Size, c.Required);
        d.FixedChar = c.FixedChar;
        cols.push_back(d);
    }
    TDataPacket p(cols);
    std::vector<Kind> kinds;
    for (const TFieldDef &d : cols)
        kinds.push_back(kindOf(d.DataType));
    const int n = int(cols.size());
    using Cell = db::TADStatement::TCellType;
    while (more) {
        const int row = p.AppendRow();
        for (int c = 0; c < n; ++c) {
            switch (st.CellType(c)) {
            case Cell::Null: break; // new rows start null
            case Cell::Integer: p.SetInt(row, c, st.CellInt(c)); break;
            case Cell::Float: p.SetFloat(row, c, st.CellFloat(c)); break;
            case Cell::Text: p.SetUtf8(row, c, st.CellUtf8(c)); break;
            case Cell::Blob:
                if (kinds[size_t(c)] == Kind::Text)
                    p.SetUtf8(row, c, st.CellBytes(c));
                else
                    p.SetBytes(row, c, st.CellBytes(c));
                break;
            }
        }
        more = st.Next();
    }
    st.CloseCursor();
    return p;
}

void BindParams(db::TADStatement &st, const TParams &params)
{
    for (int i = 0; i < st.ParamCount(); ++i) {
        const TParam *p = params.FindParam(st.ParamName(i));
        if (!p)
            throw rtl::EDatabaseError(QStringLiteral("Parámetro '%1' no encontrado").arg(st.ParamName(i)));
        st.Bind(i, p->Value(), p->DataType());
    }
}

void BindCell(db::TADStatement &st, int index, const TDataPacket &p, int row, int col)
{
    if (p.IsNull(row, col)) {
        st.BindNull(index);
        return;
    }
    switch (kindOf(p.Column(col).DataType)) {
    case Kind::Int: st.BindInt(index, p.AsInt(row, col)); break;
    case Kind::Float: st.BindFloat(index, p.AsFloat(row, col)); break;
    case Kind::DateTime: st.BindDateTime(index, p.AsDateTime(row, col)); break;
    case Kind::Bytes: st.BindBytes(index, p.AsBytes(row, col)); break;
    default: st.BindText(index, p.AsText(row, col)); break;
    }
}

TDataPacket RunQuery(db::TADConnection &connection, const QString &sql, const TParams &params)
{
    db::TADStatement st(connection);
    st.Prepare(sql);
    BindParams(st, params);
    st.Open();
    return ReadPacket(st);
}

} // namespace data
