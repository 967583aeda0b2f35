/*
 * Splits creation in two: the constructor only attaches the owner, and DoCreate makes the virtual
 * call later, since from a constructor it would not reach a derived override.
 */
#include "platform/ui/DataModule.h"

#include "platform/ui/Component.h"
#include "platform/ui/Guard.h"

namespace ui {

TDataModule::TDataModule(QObject *owner) : QObject(owner) {}

TDataModule::~TDataModule() = default;

QObject *TDataModule::FindComponent(const QString &name) const { return ui::FindComponent(this, name); }

void TDataModule::DoCreate()
{
    Guard([this] { DataModuleCreate(this); });
}

void TDataModule::DataModuleCreate(QObject *) {}

} // namespace ui
