#pragma once

#include "schema/DemoData.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A fresh demo database in a temporary folder, with the demo user's password file.
class DemoSession
{
public:
    explicit DemoSession(int employeesPerScenario = 2)
    {
        path = dir.filePath(QStringLiteral("demo.db"));
        passwordFile = dir.filePath(QStringLiteral("demo.password"));
        schema::DemoOptions options;
        options.passwordFile = passwordFile;
        options.employeesPerScenario = employeesPerScenario;
        const schema::DemoResult result = schema::GenerateDemo(path, options);
        ok = result.ok;
        if (!ok) {
            ADD_FAILURE() << result.error.toStdString();
            return;
        }
        user = result.userCode;
        QFile file(passwordFile);
        if (file.open(QIODevice::ReadOnly))
            password = QString::fromUtf8(file.readLine()).trimmed();
    }

    QTemporaryDir dir;
    QString path;
    QString passwordFile;
    QString user;
    QString password;
    bool ok = false;
};
