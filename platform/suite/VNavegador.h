#pragma once

#include "platform/data/DataSource.h"
#include "platform/suite/SuiteExport.h"
#include "platform/ui/Control.h"
#include "platform/ui/SpeedButton.h"

#include <QPointer>
#include <QWidget>
#include <array>

namespace data {
class TDataSet;
class TField;
} // namespace data

namespace suite {

enum TNavigateBtn { nbFirst, nbPrior, nbNext, nbLast };

// Navigator: four buttons that move the dataset of its data source to the first, prior, next
// and last row. The buttons share the width equally; first and prior are disabled on the
// first row, next and last on the last one, all four without rows or with the dataset closed.
class SUITE_API TVNavegador : public ui::TControl<QWidget>
{
    Q_OBJECT
public:
    explicit TVNavegador(QWidget *parent = nullptr, const QString &name = QString());
    ~TVNavegador() override;

    data::TDataSource *DataSource() const { return m_source; }
    void SetDataSource(data::TDataSource *source);

    bool Flat() const { return m_flat; }
    void SetFlat(bool flat);

    ui::TSpeedButton *Button(TNavigateBtn button) const { return m_buttons[size_t(button)]; }
    // Does what the button does; errors reach the caller (clicks by the user are guarded).
    void BtnClick(TNavigateBtn button);

    // Enables the buttons for the dataset's position.
    void UpdateButtons();

signals:
    void OnClick(QObject *Sender, suite::TNavigateBtn Button);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    data::TDataSet *DataSet() const;
    void LayoutButtons();

    std::array<ui::TSpeedButton *, 4> m_buttons{};
    QPointer<data::TDataSource> m_source;
    QMetaObject::Connection m_dataConnection;
    QMetaObject::Connection m_stateConnection;
    bool m_flat = true;
};

} // namespace suite
