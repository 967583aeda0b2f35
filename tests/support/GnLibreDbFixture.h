#pragma once

// A general library data module over a fresh copy of the demo database on the engine of the
// run: the configuration file (in a temporary folder, named by NORVIA_TEXTOS_INI) points the
// library connection at the copy, `caller` is the caller's own connection to it, and the demo's own check connection
// reads the tables from outside.

#include "tests/platform/appserver/DemoDatabase.h"

#include "platform/suite/Database.h"
#include "support/UGnLibre.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

class GnLibreDbFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        demo = std::make_unique<DemoDatabase>();
        ini = files.filePath(QStringLiteral("textos.ini"));
        // On PostgreSQL without PASSWORD: the test cluster trusts its administrator.
        WriteIni(QStringLiteral("[DBGnLibre]\n") + demo->params.join(u'\n') + u'\n');
        qputenv("NORVIA_TEXTOS_INI", QFile::encodeName(ini));
        caller = std::make_unique<suite::SDatabase>();
        caller->SetName(QStringLiteral("DBNorvia"));
        caller->SetParams(demo->params);
        dtm = std::make_unique<support::TDtmGnLibre>();
    }

    void TearDown() override
    {
        dtm.reset();
        caller.reset();
        qunsetenv("NORVIA_TEXTOS_INI");
    }

    void WriteIni(const QString &text) const
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }

    // A test table counted by company, as the record counter expects.
    void CreateCountedTable() const
    {
        demo->Exec(QStringLiteral("CREATE TABLE NM_PRUEB (COD_EMPR SMALLINT NOT NULL, RMT_PRUE INTEGER NOT NULL)"));
    }

    QTemporaryDir files;
    QString ini;
    std::unique_ptr<DemoDatabase> demo;
    std::unique_ptr<suite::SDatabase> caller;
    std::unique_ptr<support::TDtmGnLibre> dtm;
};
