#pragma once

#include "platform/rtl/StringList.h"
#include "platform/suite/SuiteExport.h"
#include "platform/ui/ComboBox.h"

#include <QString>

namespace suite {

// Code combo: a drop-down list whose visible items each stand for a code kept in a parallel
// list (item i means code i). Codigos is filled by the caller alongside the items; an item
// without a code (the code list shorter than the items) stands for the empty code.
// OnClick fires when the user picks an item; setting ItemIndex from code fires nothing.
class SUITE_API TVrCmbCodigo : public ui::TComboBox
{
    Q_OBJECT
public:
    explicit TVrCmbCodigo(QWidget *parent = nullptr, const QString &name = QString());

    rtl::TStringList &Codigos() { return m_codigos; }
    const rtl::TStringList &Codigos() const { return m_codigos; }

    // Adds an item and its code.
    void Add(const QString &item, const QString &codigo);
    // Empties the items and the codes.
    void Clear();

    // The code of the selected item; empty without a selection.
    QString Codigo() const;
    // The code of item index; empty outside the list.
    QString CodigoDe(int index) const;
    // Selects the first item whose code equals codigo (letter case ignored); false when none.
    bool SeleccionarCodigo(const QString &codigo);

private:
    rtl::TStringList m_codigos;
};

} // namespace suite
