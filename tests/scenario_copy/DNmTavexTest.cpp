#include "scenario_copy/DNmTavex.h"

#include "platform/data/Field.h"
#include "platform/data/SmallintField.h"
#include "platform/rtl/DateUtils.h"
#include "platform/suite/ClientDataSet.h"
#include "platform/suite/CustomRemoteServer.h" // ClientDataSet.h needs the complete class
#include "platform/suite/DCOMConnection.h"
#include "platform/suite/Ugnproce.h"
#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using tavex::BudgetTables;
using tavex::kBudgetTableCount;
using tavex::TDtmNmTavex;

// googletest builds a new fixture object for each test, so each one starts with a freshly
// constructed module and destroys it afterwards.
class DNmTavexTest : public ::testing::Test
{
protected:
    void SetUp() override { dtm = std::make_unique<TDtmNmTavex>(); }
    std::unique_ptr<TDtmNmTavex> dtm;
};

TEST_F(DNmTavexTest, TheNineTablesHaveTheirColumns)
{
    // The names are looked up with at(), which throws for a table missing here, so a renamed table
    // fails the test instead of being skipped.
    const std::map<QString, int> counts = {{u"NM_PREPA"_s, 15}, {u"NM_PREAU"_s, 14}, {u"NM_PREIN"_s, 80},
                                           {u"NM_PREEM"_s, 12}, {u"NM_PRECR"_s, 10}, {u"NM_PREDC"_s, 8},
                                           {u"NM_PREME"_s, 11}, {u"NM_PRCCO"_s, 10}, {u"NM_PRECC"_s, 11}};
    ASSERT_EQ(BudgetTables().size(), 9u);
    for (const tavex::TBudgetTable &t : BudgetTables()) {
        const QString name = QString::fromUtf16(t.TableName);
        EXPECT_EQ(int(t.Columns.size()), counts.at(name)) << name.toStdString();
        // The suffix in capitals after NM_ must give the table name: Precc becomes NM_PRECC. The
        // pair test builds its component and provider names from the same suffix.
        EXPECT_EQ(u"NM_"_s + QString::fromUtf16(t.Suffix).toUpper(), name);
        // The audit columns open every table, the company follows.
        ASSERT_GE(t.Columns.size(), 4u);
        // These four positions can be read because the size was asserted just above; a shorter
        // table ends the test there.
        EXPECT_EQ(QString::fromUtf16(t.Columns[0].Name), u"ACT_USUA"_s);
        EXPECT_EQ(t.Columns[0].Kind, data::ftFixedChar);
        EXPECT_EQ(t.Columns[0].Size, 8);
        EXPECT_EQ(QString::fromUtf16(t.Columns[1].Name), u"ACT_HORA"_s);
        EXPECT_EQ(QString::fromUtf16(t.Columns[2].Name), u"ACT_ESTA"_s);
        EXPECT_EQ(QString::fromUtf16(t.Columns[3].Name), u"COD_EMPR"_s);
    }

    // NM_PREIN by kinds: 7 small integers besides the scenario key, 9 integers, 18 floats,
    // 17 date-times besides ACT_HORA, 23 texts besides ACT_USUA and ACT_ESTA.
    std::map<data::TFieldType, int> kinds;
    // NM_PREIN is taken by its position, index 2, so reordering the tables breaks these counts. A
    // kind that does not occur reads as 0 from the map and fails its comparison.
    for (const tavex::TBudgetColumn &c : BudgetTables()[2].Columns)
        ++kinds[c.Kind];
    // The 7 plus the three key columns COD_EMPR, ANO_PRES and SEC_PRES. The five totals, 10 + 9 +
    // 18 + 18 + 25, make the 80 columns expected above.
    EXPECT_EQ(kinds[data::ftSmallint], 10);
    EXPECT_EQ(kinds[data::ftInteger], 9);
    EXPECT_EQ(kinds[data::ftFloat], 18);
    EXPECT_EQ(kinds[data::ftDateTime], 18);
    EXPECT_EQ(kinds[data::ftFixedChar], 25);

    // Only NM_PRECC's COD_CARG is variable text.
    for (const tavex::TBudgetTable &t : BudgetTables())
        for (const tavex::TBudgetColumn &c : t.Columns)
            if (QString::fromUtf16(c.Name) == u"COD_CARG"_s) {
                // The string view makes this a comparison of characters; comparing the bare
                // pointers would compare addresses.
                EXPECT_EQ(c.Kind, std::u16string_view(t.Suffix) == u"Precc" ? data::ftString : data::ftFixedChar);
                EXPECT_EQ(c.Size, 6);
            }
}

TEST_F(DNmTavexTest, EveryPersistentFieldHasTheKindAndSizeOfItsColumn)
{
    // Each table's columns in order, each followed by its kind: S small integer, I integer,
    // F float, D date-time, Cn fixed text of n, Vn variable text of at most n.
    const std::map<QString, QString> declared = {
        {u"NM_PREPA"_s,
         u"ACT_USUA C8 ACT_HORA D ACT_ESTA C1 COD_EMPR S ANO_PRES S FIL_TROS C1 POR_AMIN F COD_SUEL S "
         u"COD_FIJ1 S COD_FIJ2 S COD_FIJ3 S COD_INTE S SEC_PRES S MAN_MACP C1 TAS_CONV F"_s},
        {u"NM_PREAU"_s,
         u"ACT_USUA C8 ACT_HORA D ACT_ESTA C1 COD_EMPR S ANO_PRES S COD_TNOM S COD_GPRO S COD_CARG C6 "
         u"MES_AUME S POR_AUME F OTR_AUME C1 MES_OAUM S POR_OAUM F SEC_PRES S"_s},
        {u"NM_PREIN"_s,
         u"ACT_USUA C8 ACT_HORA D ACT_ESTA C1 COD_EMPR S ANO_PRES S FEC_CORT D TIP_EMPL C1 COD_EMPL F "
         u"NRO_CONT C12 SUE_BASI F CON_FIJ1 F CON_FIJ2 F CON_FIJ3 F COD_TNOM S COD_GPRO S COD_CARG C6 "
         u"COD_CCOS S COD_ARBO S IDE_ARBO C2 COD_NIV1 I COD_NIV2 I COD_NIV3 I COD_NIV4 I COD_NIV5 I "
         u"COD_NIV6 I COD_NIV7 I RMT_NIVE I MES_AUME S POR_AUME F MES_OAUM S POR_OAUM F FEC_SUEL D TIP_SALA "
         u"C1 FEC_INGR D SEC_PRES S FEC_VENC D IND_SIND C1 COD_CENP S PRE_ESTA C1 CAR_PROY C6 RMT_PLAN I "
         u"COD_ESCA C5 TIP_MANO C1 TIP_CARG C3 TIP_CONT C1 TIP_REMU C1 POR_REMU F FEC_CONT D TIP_RETE C1 "
         u"FOR_PAGO C1 IND_ACTI C1 FEC_NOMB D RES_NOMB C10 FEC_POSE D RES_POSE C10 COD_MDEJ C5 RES_DEJA C10 "
         u"FEC_DEJA D REG_CESA C1 FEC_CESA D FEC_VACA D FEC_ANTI D FEC_RESO D VAL_FIJ4 F CAN_FIJ4 F "
         u"FEC_FIJ4 D VAL_FIJ5 F CAN_FIJ5 F FEC_FIJ5 D VAL_FIJ6 F CAN_FIJ6 F FEC_FIJ6 D VAL_FIJ7 F CAN_FIJ7 "
         u"F FEC_FIJ7 D VAL_FIJ8 F CAN_FIJ8 F FEC_FIJ8 D TIP_REGI C1 TIP_PENS C1"_s},
        {u"NM_PREEM"_s,
         u"ACT_USUA C8 ACT_HORA D ACT_ESTA C1 COD_EMPR S ANO_PRES S MES_PRES S COD_EMPL F NRO_CONT C12 "
         u"COD_CONC S CAN_CONC F VAL_CONC F SEC_PRES S"_s},
        {u"NM_PRECR"_s,
         u"ACT_USUA C8 ACT_HORA D ACT_ESTA C1 COD_EMPR S ANO_PRES S COD_CONC S VAL_PREA F SEC_PRES S "
         u"PRE_MESE C1 TIP_CLAS C1"_s},
        {u"NM_PREDC"_s,
         u"ACT_USUA C8 ACT_HORA D ACT_ESTA C1 COD_EMPR S ANO_PRES S COD_CONC S COD_CARG C6 SEC_PRES S"_s},
        {u"NM_PREME"_s,
         u"ACT_USUA C8 ACT_HORA D ACT_ESTA C1 COD_EMPR S ANO_PRES S COD_CONC S SEC_PRES S MES_PRES S "
         u"COD_CARG C6 VAL_CLAS C6 VAL_PRES F"_s},
        {u"NM_PRCCO"_s,
         u"ACT_USUA C8 ACT_HORA D ACT_ESTA C1 COD_EMPR S ANO_PRES S SEC_PRES S COD_CCOS S COD_CONC S "
         u"CAN_CONC F VAL_CONC F"_s},
        {u"NM_PRECC"_s,
         u"ACT_USUA C8 ACT_HORA D ACT_ESTA C1 COD_EMPR S ANO_PRES S SEC_PRES S COD_CCOS S COD_CONC S "
         u"CAN_CONC F VAL_CONC F COD_CARG V6"_s},
    };
    ASSERT_EQ(BudgetTables().size(), declared.size());
    for (int i = 0; i < kBudgetTableCount; ++i) {
        const QString table = QString::fromUtf16(BudgetTables()[size_t(i)].TableName);
        const QStringList words = declared.at(table).split(u' ');
        for (suite::SClientDataSet *q : {dtm->SelDataSet(i), dtm->InsDataSet(i)}) {
            SCOPED_TRACE(q->Name().toStdString());
            ASSERT_EQ(q->FieldCount() * 2, words.size());
            for (int f = 0; f < q->FieldCount(); ++f) {
                const data::TField *field = q->Fields(f);
                const QString column = words[2 * f], kind = words[2 * f + 1];
                SCOPED_TRACE(column.toStdString());
                EXPECT_EQ(field->FieldName(), column);
                const data::TFieldType type = kind == u"S" ? data::ftSmallint
                                              : kind == u"I" ? data::ftInteger
                                              : kind == u"F" ? data::ftFloat
                                              : kind == u"D" ? data::ftDateTime
                                              : kind.startsWith(u'C') ? data::ftFixedChar
                                                                      : data::ftString;
                EXPECT_EQ(field->DataType(), type);
                EXPECT_EQ(field->FixedChar(), kind.startsWith(u'C'));
                if (kind.startsWith(u'C') || kind.startsWith(u'V')) {
                    EXPECT_EQ(field->Size(), kind.mid(1).toInt());
                }
            }
        }
    }
}

TEST_F(DNmTavexTest, EveryPairIsDefinedAlikeFromItsTable)
{
    for (int i = 0; i < kBudgetTableCount; ++i) {
        const tavex::TBudgetTable &table = BudgetTables()[size_t(i)];
        const QString suffix = QString::fromUtf16(table.Suffix);
        const QString tableName = QString::fromUtf16(table.TableName);
        // The text is compared exactly, with its CR LF line ends and the last one after the final
        // condition.
        const QString command = u"SELECT *\r\n  FROM "_s + tableName +
                                u"\r\n WHERE COD_EMPR = :PSMCOD_EMPR AND\r\n       ANO_PRES = :PSMANO_PRES AND"
                                u"\r\n       SEC_PRES = :PSMSEC_PRES\r\n"_s;
        for (suite::SClientDataSet *q : {dtm->SelDataSet(i), dtm->InsDataSet(i)}) {
            ASSERT_NE(q, nullptr);
            // Tells the two halves of the pair apart by address, which needs InsDataSet(i) to
            // return the same object on each call.
            const bool ins = q == dtm->InsDataSet(i);
            const QString kind = ins ? u"Ins"_s : u"Sel"_s;
            SCOPED_TRACE(q->Name().toStdString());
            // For the suffix Precc the pair is QrySelPrecc and QryInsPrecc, with the providers
            // DtsPSelPrecc and DtsPInsPrecc.
            EXPECT_EQ(q->Name(), u"Qry"_s + kind + suffix);
            EXPECT_EQ(dtm->FindComponent(q->Name()), q);
            EXPECT_EQ(q->ProviderName(), u"DtsP"_s + kind + suffix);
            EXPECT_EQ(q->CommandText(), command);
            EXPECT_EQ(q->Company(), 0);
            EXPECT_FALSE(q->SAuditFields());
            EXPECT_FALSE(q->Active());
            // Just the Ins half carries the new-row handler, whose effect is tested further down.
            EXPECT_EQ(bool(q->OnNewRecord), ins);
            EXPECT_FALSE(q->OnReconcileError);

            ASSERT_EQ(q->Params().Count(), 3);
            const QString params[] = {u"PSMCOD_EMPR"_s, u"PSMANO_PRES"_s, u"PSMSEC_PRES"_s};
            for (int p = 0; p < 3; ++p) {
                EXPECT_EQ(q->Params()[p].Name(), params[p]);
                EXPECT_EQ(q->Params()[p].DataType(), data::ftSmallint);
                EXPECT_EQ(q->Params()[p].ParamType(), data::ptInput);
            }

            // Has to stop the test on a mismatch: the loop runs over the fields and uses the same
            // index in table.Columns, so an extra field would read past its end.
            ASSERT_EQ(q->FieldCount(), int(table.Columns.size()));
            for (int f = 0; f < q->FieldCount(); ++f) {
                const tavex::TBudgetColumn &c = table.Columns[size_t(f)];
                data::TField *field = q->Fields(f);
                const QString column = QString::fromUtf16(c.Name);
                EXPECT_EQ(field->FieldName(), column);
                // The dataset name in front keeps the field components apart within one module,
                // where a column such as COD_EMPR occurs in each table.
                EXPECT_EQ(field->Name(), q->Name() + column);
                EXPECT_EQ(dtm->FindComponent(q->Name() + column), field);
                EXPECT_EQ(field->DataType(), c.Kind) << column.toStdString();
                EXPECT_EQ(field->FixedChar(), c.Kind == data::ftFixedChar);
                if (c.Size > 0) {
                    EXPECT_EQ(field->Size(), c.Size);
                }
                EXPECT_FALSE(field->Required());
            }
        }
    }
}

TEST_F(DNmTavexTest, TheCompanyDataSetsAndTheExportAreDefined)
{
    EXPECT_EQ(dtm->QryNmTavex->ProviderName(), u"DtsPNmTavex"_s);
    EXPECT_EQ(dtm->QryNmTavex->CommandText(), u"SELECT * FROM GN_EMPRE\r\n"_s);
    EXPECT_EQ(dtm->QryNmTavex->Params().Count(), 0);
    EXPECT_EQ(dtm->QryNmTavex->FieldCount(), 0);

    suite::SClientDataSet *prein = dtm->QryNmPrein;
    EXPECT_EQ(prein->ProviderName(), u"DtsPNmPrein"_s);
    // The company is in the condition but not in the selection, hence three parameters and two
    // fields.
    EXPECT_EQ(prein->CommandText(),
              u"SELECT DISTINCT ANO_PRES, SEC_PRES\r\n  FROM NM_PREIN\r\n WHERE COD_EMPR = :PSMCOD_EMPR AND\r\n"
              u"       ANO_PRES = :PSMANO_PRES AND\r\n       SEC_PRES = :PSMSEC_PRES\r\n"_s);
    ASSERT_EQ(prein->Params().Count(), 3);
    EXPECT_EQ(prein->Params()[0].Name(), u"PSMCOD_EMPR"_s);
    ASSERT_EQ(prein->FieldCount(), 2);
    EXPECT_EQ(prein->Fields(0), dtm->QryNmPreinANO_PRES);
    EXPECT_EQ(dtm->QryNmPreinSEC_PRES->Name(), u"QryNmPreinSEC_PRES"_s);

    suite::SClientDataSet *empre = dtm->QryGnEmpre;
    EXPECT_EQ(empre->ProviderName(), u"DtsGnEmpre"_s);
    EXPECT_TRUE(empre->CommandText().isEmpty());
    ASSERT_EQ(empre->Params().Count(), 1);
    // This parameter has an underscore after PSM, unlike PSMCOD_EMPR in the other datasets; code
    // that sets parameters by name must keep the two spellings apart.
    EXPECT_EQ(empre->Params()[0].Name(), u"PSM_COD_EMPR"_s);
    EXPECT_EQ(empre->Params()[0].DataType(), data::ftSmallint);
    struct F { QString column; data::TFieldType type; int size; bool required; };
    const F fields[] = {{u"COD_EMPR"_s, data::ftSmallint, 0, true}, {u"INI_EMPR"_s, data::ftFixedChar, 10, true},
                        {u"NOM_EMPR"_s, data::ftFixedChar, 80, true}, {u"BMP_REPO"_s, data::ftBlob, 0, false},
                        {u"NIT_EMPR"_s, data::ftFloat, 0, true}, {u"PAI_EMPR"_s, data::ftSmallint, 0, false}};
    ASSERT_EQ(empre->FieldCount(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(empre->Fields(i)->Name(), u"QryGnEmpre"_s + fields[i].column);
        EXPECT_EQ(empre->Fields(i)->DataType(), fields[i].type);
        EXPECT_EQ(empre->Fields(i)->Required(), fields[i].required);
        // A size of 0 in the table above means that the size is not compared.
        if (fields[i].size) {
            EXPECT_EQ(empre->Fields(i)->Size(), fields[i].size);
        }
    }
    for (suite::SClientDataSet *q : {dtm->QryNmTavex, prein, empre}) {
        EXPECT_EQ(q->Company(), 0);
        EXPECT_FALSE(q->SAuditFields());
        EXPECT_FALSE(q->Active());
        EXPECT_FALSE(q->OnNewRecord);
    }

    const report::TPdfExportSettings &pdf = dtm->frxPDFExport1->Settings();
    EXPECT_TRUE(pdf.UseFileCache && pdf.ShowProgress && pdf.HTMLTags);
    EXPECT_FALSE(pdf.OverwritePrompt || pdf.DataOnly || pdf.PrintOptimized || pdf.Outline || pdf.Background);
    EXPECT_FALSE(pdf.Transparency || pdf.HideToolbar || pdf.HideMenubar || pdf.HideWindowUI || pdf.FitWindow);
    EXPECT_FALSE(pdf.CenterWindow || pdf.PrintScaling || pdf.PdfA);
    EXPECT_EQ(pdf.Quality, 95);
    EXPECT_EQ(pdf.Author, u"FastReport"_s);
    EXPECT_EQ(pdf.Subject, u"FastReport PDF export"_s);
    // Equality, not a bit test: a further permission flag would fail as well as a missing one.
    EXPECT_EQ(pdf.ProtectionFlags, pdf.ePrint | pdf.eModify | pdf.eCopy | pdf.eAnnot);
}

TEST_F(DNmTavexTest, SetRemoteServerReachesEveryDataSet)
{
    suite::SDCOMConnection connection;
    dtm->SetRemoteServer(&connection);
    int count = 0;
    for (suite::SClientDataSet *q : dtm->findChildren<suite::SClientDataSet *>()) {
        EXPECT_EQ(q->RemoteServer(), &connection) << q->Name().toStdString();
        ++count;
    }
    // Nine pairs make 18, and QryNmTavex, QryNmPrein and QryGnEmpre make 21. The count also fails
    // if the search finds no children and the loop checks nothing.
    EXPECT_EQ(count, 21);
}

TEST_F(DNmTavexTest, NewRowsAreStampedWithUserTimeStateAndCompany)
{
    const QString savedUser = suite::gStCodiUsua;
    // The application's tag carries the current company, which the new-row handler writes to
    // COD_EMPR.
    ui::Application().SetTag(7);
    for (int i = 0; i < kBudgetTableCount; ++i) {
        // The user codes alternate between a letter that is kept, Ñ, and one that the column's
        // text cannot hold: Ł is stored as a question mark.
        suite::gStCodiUsua = i % 2 ? u"MUÑOZ"_s : u"ŁUKASZ"_s;
        suite::SClientDataSet *q = dtm->InsDataSet(i);
        SCOPED_TRACE(q->Name().toStdString());
        // Opens the dataset empty in memory from its field definitions, so no server is needed.
        q->CreateDataSet();
        // The stamped time must lie between two clock readings, as its exact value cannot be
        // known.
        const rtl::TDateTime before = rtl::Now();
        q->Insert();
        const rtl::TDateTime after = rtl::Now();
        EXPECT_EQ(q->FieldByName(u"ACT_USUA"_s)->AsString(), i % 2 ? u"MUÑOZ"_s : u"?UKASZ"_s);
        EXPECT_GE(q->FieldByName(u"ACT_HORA"_s)->AsDateTime(), before);
        EXPECT_LE(q->FieldByName(u"ACT_HORA"_s)->AsDateTime(), after);
        EXPECT_EQ(q->FieldByName(u"ACT_ESTA"_s)->AsString(), u"A"_s);
        EXPECT_EQ(q->FieldByName(u"COD_EMPR"_s)->AsInteger(), 7);
        // Nothing else is touched.
        EXPECT_TRUE(q->FieldByName(u"ANO_PRES"_s)->IsNull());
        q->Cancel();
        q->Close();
    }
    suite::gStCodiUsua = savedUser;
    ui::Application().SetTag(0);
}

TEST_F(DNmTavexTest, TheModuleCreatedThroughTheApplicationClearsItsGlobalWhenFreed)
{
    // The fixture's own module exists beside this one, so the lookup by name must return the one
    // the application created.
    tavex::DtmNmTavex = ui::Application().CreateForm<TDtmNmTavex>();
    EXPECT_EQ(ui::Application().FindComponent(u"DtmNmTavex"_s), tavex::DtmNmTavex);
    delete tavex::DtmNmTavex;
    EXPECT_EQ(tavex::DtmNmTavex, nullptr);
}

} // namespace
