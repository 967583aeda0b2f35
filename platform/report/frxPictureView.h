#pragma once

#include "platform/report/frxDBDataset.h"
#include "platform/report/frxView.h"

#include <QImage>
#include <QPointer>
#include <QString>

namespace report {

class TfrxBand;


// A picture object: the image held in a column of a dataset link (DataSet, DataField: the
// bytes of any format Qt reads, BMP included), or a fixed Picture when no column is named.
// Stretched: scaled into the box (keeping its proportions with KeepAspectRatio); otherwise
// at its natural size of 96 dots per inch. Center: centred in the box, else at its top-left
// corner. Transparent: the image's white pixels are left unpainted.
class REPORT_API TfrxPictureView : public TfrxView
{
    Q_OBJECT
public:
    explicit TfrxPictureView(TfrxBand *band);
    ~TfrxPictureView() override;

    TfrxDBDataset *DataSet() const { return m_dataSet; }
    void SetDataSet(TfrxDBDataset *dataSet) { m_dataSet = dataSet; }
    const QString &DataField() const { return m_dataField; }
    void SetDataField(const QString &field) { m_dataField = field; }

    const QImage &Picture() const { return m_picture; }
    void SetPicture(const QImage &picture) { m_picture = picture; }

    bool Center() const { return m_center; }
    void SetCenter(bool center) { m_center = center; }
    bool Stretched() const { return m_stretched; }
    void SetStretched(bool stretched) { m_stretched = stretched; }
    bool KeepAspectRatio() const { return m_keepAspect; }
    void SetKeepAspectRatio(bool keep) { m_keepAspect = keep; }
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool transparent) { m_transparent = transparent; }

private:
    QPointer<TfrxDBDataset> m_dataSet;
    QString m_dataField;
    QImage m_picture;
    bool m_center = false;
    bool m_stretched = true;
    bool m_keepAspect = true;
    bool m_transparent = false;
};

} // namespace report
