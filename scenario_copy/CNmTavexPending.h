#pragma once

// Stand-ins for the copy data module and the lookup dialog until their own units arrive.

#include "platform/suite/CustomRemoteServer.h"
#include "platform/ui/DataModule.h"
#include "platform/ui/Form.h"

namespace tavex {

class TDtmNmTavex : public ui::TDataModule
{
public:
    explicit TDtmNmTavex(QObject *owner = nullptr) : ui::TDataModule(owner) { SetName(QStringLiteral("DtmNmTavex")); }
    void SetRemoteServer(suite::TCustomRemoteServer *) {}
};
inline TDtmNmTavex *DtmNmTavex = nullptr;

} // namespace tavex

namespace support {

class TCaptura : public ui::TForm
{
public:
    explicit TCaptura(QWidget *parent = nullptr) : ui::TForm(parent) { SetName(QStringLiteral("Captura")); }
};
inline TCaptura *Captura = nullptr;

} // namespace support
