#pragma once

#include "platform/report/ReportExport.h"
#include "platform/report/ReportTypes.h"

#include <QObject>
#include <QRectF>
#include <QString>

namespace report {

class TfrxBand;

// An object placed on a band: position and size in millimetres, relative to the band's
// top-left corner (the left edge of the printable area).
class REPORT_API TfrxView : public QObject
{
    Q_OBJECT
public:
    ~TfrxView() override;

    QString Name() const { return objectName(); }
    void SetName(const QString &name) { setObjectName(name); }
    // The band that holds the object (its owner).
    TfrxBand *Band() const;

    double Left() const { return m_left; }
    double Top() const { return m_top; }
    double Width() const { return m_width; }
    double Height() const { return m_height; }
    void SetBounds(double left, double top, double width, double height);
    QRectF Bounds() const { return QRectF(m_left, m_top, m_width, m_height); }

    TfrxShiftMode ShiftMode() const { return m_shiftMode; }
    void SetShiftMode(TfrxShiftMode mode) { m_shiftMode = mode; }

protected:
    // A view is made by its band (TfrxBand::AddMemo, AddPicture).
    explicit TfrxView(TfrxBand *band);

private:
    double m_left = 0;
    double m_top = 0;
    double m_width = 0;
    double m_height = 0;
    TfrxShiftMode m_shiftMode = smDontShift;
};

} // namespace report
