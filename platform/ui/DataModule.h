#pragma once

#include "platform/ui/UiExport.h"

#include <QObject>
#include <QString>

namespace ui {

// Non-visual container of components (datasets, connections); the components are its children.
class UI_API TDataModule : public QObject
{
    Q_OBJECT
public:
    explicit TDataModule(QObject *owner = nullptr);
    ~TDataModule() override;

    QString Name() const { return objectName(); }
    void SetName(const QString &name) { setObjectName(name); }

    // The owned component of that name, case-insensitive; null when none.
    QObject *FindComponent(const QString &name) const;

    // Runs DataModuleCreate, showing what it raises through the application's error display.
    // TApplication::CreateForm calls it once the object is fully built.
    void DoCreate();

    // Creation handler; the default does nothing.
    virtual void DataModuleCreate(QObject *Sender);
};

} // namespace ui
