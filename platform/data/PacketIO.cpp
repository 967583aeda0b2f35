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

QString SizeLimitMessage(int64_t bytes)
{
    return QStringLiteral("La consulta devuelve más de %1 MB de datos, el límite del servidor de aplicaciones; "
                          "acótela con más condiciones.")
        .arg(QString::number(double(bytes) / (1024 * 1024), 'g', 6));
}

TDataPacket ReadPacket(db::TADStatement &st, const TReadLimits &limits)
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
    int64_t rows = 0;
    int64_t bytes = 0;
    while (more) {
        if (limits.MaxRows > 0 && ++rows > limits.MaxRows) {
            st.CloseCursor();
            throw rtl::EDatabaseError(QStringLiteral("La consulta devuelve más de %1 filas, el límite del servidor de "
                                                     "aplicaciones; acótela con más condiciones.")
                                          .arg(limits.MaxRows));
        }
        const int row = p.AppendRow();
        for (int c = 0; c < n; ++c) {
            switch (st.CellType(c)) {
            case Cell::Null: break; // new rows start null
            case Cell::Integer: p.SetInt(row, c, st.CellInt(c)); bytes += 8; break;
            case Cell::Float: p.SetFloat(row, c, st.CellFloat(c)); bytes += 8; break;
            case Cell::Text: {
                const QByteArrayView text = st.CellUtf8(c);
                bytes += text.size();
                p.SetUtf8(row, c, text);
                break;
            }
            case Cell::Blob: {
                const QByteArrayView blob = st.CellBytes(c);
                bytes += blob.size();
                if (kinds[size_t(c)] == Kind::Text)
                    p.SetUtf8(row, c, blob);
                else
                    p.SetBytes(row, c, blob);
                break;
            }
            }
        }
        if (limits.MaxBytes > 0 && bytes > limits.MaxBytes) {
            st.CloseCursor();
            throw rtl::EDatabaseError(SizeLimitMessage(limits.MaxBytes));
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

TDataPacket RunQuery(db::TADConnection &connection, const QString &sql, const TParams &params,
                     const TReadLimits &limits)
{
    db::TADStatement st(connection);
    st.Prepare(sql);
    BindParams(st, params);
    st.Open();
    return ReadPacket(st, limits);
}

} // namespace data
