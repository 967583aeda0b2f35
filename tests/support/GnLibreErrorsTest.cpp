/*
 * Checks the error list that a TDtmGnLibre keeps in memory, with no database or server behind it.
 * InicLog opens the list, GrabarLogCli and GrabarLogQ2Cli clean a message and add it as a line,
 * CopiarErrores appends the rows of a data packet, and lines() reads the result back. Writing
 * needs InicLog first, since a closed list raises EDatabaseError. The tests also follow
 * gBoIndErro: the two writers set it, InicLog clears it and CopiarErrores leaves it as it was.
 */
#include "support/UGnLibre.h"

#include "platform/data/ClientDataSet.h"
#include "platform/data/MemoField.h"
#include "platform/data/StringField.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/suite/ClientDataSet.h"
#include "platform/suite/CustomRemoteServer.h" // ClientDataSet.h needs the complete class
#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

using support::TDtmGnLibre;

// Walks the list from First to Eof, so it needs an open list and leaves its cursor at the end. The
// constant reference does not prevent that, as the dataset is reached through a pointer member.
QStringList lines(const TDtmGnLibre &dtm)
{
    QStringList result;
    data::TClientDataSet *list = dtm.CdsRptErrores;
    list->First();
    while (!list->Eof()) {
        result << dtm.CdsRptErroresTXT_ERRO->AsString();
        list->Next();
    }
    return result;
}

// An error data packet with a memo column TEX_EROR (and a code column beside it).
QString errorPacket(const QStringList &texts)
{
    // The packet carries its own field definitions, so an empty `texts` still gives a well-formed
    // packet with columns and no rows.
    QString xml = uR"(<?xml version="1.0" standalone="yes"?><DATAPACKET Version="2.0"><METADATA><FIELDS>)"
                  uR"(<FIELD attrname="COD_EROR" fieldtype="i4"/>)"
                  uR"(<FIELD attrname="TEX_EROR" fieldtype="bin.hex" SUBTYPE="Text"/>)"
                  uR"(</FIELDS><PARAMS/></METADATA><ROWDATA>)"_s;
    int code = 1;
    // Escaping lets markup such as `<b>9:</b>` travel inside an XML attribute. The code is filled
    // in before the text, so a percent marker within the text is not taken for a placeholder.
    for (const QString &text : texts)
        xml += uR"(<ROW COD_EROR="%1" TEX_EROR="%2"/>)"_s.arg(code++).arg(text.toHtmlEscaped());
    return xml + u"</ROWDATA></DATAPACKET>"_s;
}

class GnLibreErrorsTest : public ::testing::Test
{
protected:
    void SetUp() override { dtm = std::make_unique<TDtmGnLibre>(); }
    std::unique_ptr<TDtmGnLibre> dtm;
};

TEST_F(GnLibreErrorsTest, FreshModuleHasEveryFieldZeroAndTheListClosed)
{
    EXPECT_EQ(dtm->Name(), u"DtmGnLibre"_s);
    EXPECT_EQ(dtm->gSmCodigoEmpresa, 0);
    EXPECT_FALSE(dtm->gTxArcErro.IsOpen());
    EXPECT_FALSE(dtm->gTxArcBand.IsOpen());
    EXPECT_FALSE(dtm->gBoBanderasAbierto);
    EXPECT_FALSE(dtm->gBoIndErro);
    EXPECT_FALSE(dtm->gBoArchivoAbierto);
    EXPECT_EQ(dtm->gQrTemporalB, nullptr);
    EXPECT_EQ(dtm->gDtsProvider, nullptr);
    EXPECT_TRUE(dtm->gStCodUsua.isEmpty());
    EXPECT_TRUE(dtm->gStCodProg.isEmpty());
    EXPECT_TRUE(dtm->gStRptDefinicion.isEmpty());
    EXPECT_TRUE(dtm->gStTituloRpt.isEmpty());
    EXPECT_EQ(dtm->gDtFecProc, 0.0);
    EXPECT_EQ(dtm->gInRmtLogP, 0);
    EXPECT_EQ(dtm->gInRmtThrd, 0);
    EXPECT_TRUE(dtm->gDataIB.IsEmpty());
    EXPECT_FALSE(dtm->CdsRptErrores->Active());
    EXPECT_FALSE(dtm->CdsRptErrorAux->Active());
    EXPECT_FALSE(dtm->QryGnDloge->Active());
}

TEST_F(GnLibreErrorsTest, ComponentsAreFoundByName)
{
    // A field component is named after its dataset and column together: CdsRptErrores and TXT_ERRO
    // give CdsRptErroresTXT_ERRO.
    for (const QString &name : {u"CdsRptErrores"_s, u"CdsRptErroresTXT_ERRO"_s, u"CdsRptErrorAux"_s,
                               u"CdsRptErrorAuxTEX_EROR"_s, u"QryGnDloge"_s, u"QryGnDlogeTXT_ERRO"_s})
        EXPECT_NE(dtm->FindComponent(name), nullptr) << name.toStdString();
    EXPECT_EQ(dtm->CdsRptErroresTXT_ERRO->FieldName(), u"TXT_ERRO"_s);
    EXPECT_EQ(dtm->CdsRptErroresTXT_ERRO->Size(), 1024);
    EXPECT_EQ(dtm->CdsRptErrorAuxTEX_EROR->DataType(), data::ftMemo);
}

TEST_F(GnLibreErrorsTest, ProcessLogReaderIsDefinedForItsProvider)
{
    suite::SClientDataSet *q = dtm->QryGnDloge;
    EXPECT_EQ(q->ProviderName(), u"DtsPGnDloge"_s);
    EXPECT_TRUE(q->CommandText().isEmpty());
    EXPECT_EQ(q->Company(), 0);
    EXPECT_FALSE(q->SAuditFields());

    struct P { QString name; data::TFieldType type; };
    const P params[] = {{u"PSM_COD_EMPR"_s, data::ftSmallint},
                        {u"PIN_RMT_LOGP"_s, data::ftInteger},
                        {u"PST_COD_PROG"_s, data::ftString}};
    // A wrong count has to stop the test here, because the loop indexes the parameters by
    // position.
    ASSERT_EQ(q->Params().Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(q->Params()[i].Name(), params[i].name);
        EXPECT_EQ(q->Params()[i].DataType(), params[i].type);
        EXPECT_EQ(q->Params()[i].ParamType(), data::ptInput);
    }

    struct F { QString column; data::TFieldType type; int size; bool required; };
    const F fields[] = {{u"COD_EMPR"_s, data::ftSmallint, 0, true}, {u"RMT_LOGP"_s, data::ftInteger, 0, true},
                        {u"COD_USUA"_s, data::ftFixedChar, 8, true}, {u"COD_PROG"_s, data::ftFixedChar, 8, true},
                        {u"FEC_PROC"_s, data::ftDateTime, 0, true}, {u"RMT_ERRO"_s, data::ftInteger, 0, true},
                        {u"TXT_ERRO"_s, data::ftMemo, 0, false}};
    ASSERT_EQ(q->FieldCount(), 7);
    for (int i = 0; i < 7; ++i) {
        data::TField *f = q->Fields(i);
        EXPECT_EQ(f->Name(), u"QryGnDloge"_s + fields[i].column);
        EXPECT_EQ(f->FieldName(), fields[i].column);
        EXPECT_EQ(f->DataType(), fields[i].type) << fields[i].column.toStdString();
        // A size of 0 in the table means that the size is not compared; the two fixed character
        // columns are the ones that give 8.
        if (fields[i].size) {
            EXPECT_EQ(f->Size(), fields[i].size);
        }
        EXPECT_EQ(f->Required(), fields[i].required);
    }
    EXPECT_TRUE(dtm->QryGnDlogeCOD_USUA->FixedChar());
}

TEST_F(GnLibreErrorsTest, InicLogOpensAnEmptyListAndRestartsIt)
{
    dtm->InicLog();
    EXPECT_TRUE(dtm->CdsRptErrores->Active());
    EXPECT_TRUE(dtm->CdsRptErrores->IsEmpty());
    EXPECT_FALSE(dtm->gBoIndErro);

    // One line through each writer, so the second InicLog has both rows and a raised flag to
    // clear.
    dtm->GrabarLogQ2Cli(u"uno"_s);
    dtm->GrabarLogCli(2, u"dos"_s);
    EXPECT_EQ(dtm->CdsRptErrores->RecordCount(), 2);
    EXPECT_TRUE(dtm->gBoIndErro);

    dtm->InicLog();
    EXPECT_TRUE(dtm->CdsRptErrores->IsEmpty());
    EXPECT_FALSE(dtm->gBoIndErro);
}

// The code is a Variant because GrabarLogCli takes numbers, texts and Null alike; `line` is the
// complete stored text, tags included.
struct CodeCase {
    rtl::Variant code;
    QString message;
    QString line;
};

class GrabarLogCliTest : public GnLibreErrorsTest, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(GrabarLogCliTest, WritesCodeInBoldAndTheCleanedMessage)
{
    dtm->InicLog();
    dtm->GrabarLogCli(GetParam().code, GetParam().message);
    EXPECT_TRUE(dtm->gBoIndErro);
    EXPECT_EQ(lines(*dtm), QStringList{GetParam().line});
}

INSTANTIATE_TEST_SUITE_P(Codes, GrabarLogCliTest, ::testing::Values(
    CodeCase{1234, u"  [Microsoft][SQL Server Native Client 11.0][SQL Server]Violation of PRIMARY KEY  "_s,
             u"<b>1234:</b>  Violation of PRIMARY KEY"_s},
    CodeCase{12.6, u"x"_s, u"<b>13:</b>  x"_s},
    CodeCase{-2.5, u"x"_s, u"<b>-3:</b>  x"_s},
    CodeCase{2.5, u"x"_s, u"<b>3:</b>  x"_s},
    CodeCase{1017.0, u"x"_s, u"<b>1017:</b>  x"_s},
    CodeCase{u"abc"_s, u"x"_s, u"<b>abc:</b>  x"_s},
    CodeCase{u"007"_s, u"x"_s, u"<b>7:</b>  x"_s},
    CodeCase{rtl::Variant::Null(), u"x"_s, u"<b>:</b>  x"_s},
    CodeCase{5, u""_s, u"<b>5:</b>  "_s},
    CodeCase{5, u" \t\r\n"_s, u"<b>5:</b>  "_s},
    CodeCase{5, u"\x01\u00A0x\u00A0\x01"_s, u"<b>5:</b>  \u00A0x\u00A0"_s}));

struct CleanCase {
    QString message;
    QString line;
};

class DepurarMensajeTest : public GnLibreErrorsTest, public ::testing::WithParamInterface<CleanCase> {};

TEST_P(DepurarMensajeTest, RemovesOnlyTheListedTextsInOrderThenTrims)
{
    dtm->InicLog();
    dtm->GrabarLogQ2Cli(GetParam().message);
    EXPECT_TRUE(dtm->gBoIndErro);
    EXPECT_EQ(lines(*dtm), QStringList{GetParam().line});
}

// Each listed text is removed in its turn, with no second pass. In "[Ph[ODBC]ys]" the removal of
// "[ODBC]" joins a "[Phys]" whose own step is already over, so it stays. Upper and lower case
// match alike, and "dbo." also goes from the middle of a word, as "tabla_dbo.x" shows. A blank
// message still adds a record, with an empty text.
INSTANTIATE_TEST_SUITE_P(Messages, DepurarMensajeTest, ::testing::Values(
    CleanCase{u"[Microsoft][ODBC Driver 17 for SQL Server][SQL Server]Error"_s,
              u"[ODBC Driver 17 for SQL Server]Error"_s},
    CleanCase{u"DBO.NM_PRECR"_s, u"NM_PRECR"_s},
    CleanCase{u"[Ph[ODBC]ys]"_s, u"[Phys]"_s},
    // A later step does see what an earlier one joined.
    CleanCase{u"[SQL [Phys]Server]x"_s, u"x"_s},
    CleanCase{u"[FireDAC][Phys][ODBC][Microsoft][SQL Server Native Client 10.0]Error en dbo.NM_PREIN"_s,
              u"Error en NM_PREIN"_s},
    CleanCase{u"[SQL Server Native Client 12.0]tabla_dbo.x"_s, u"tabla_x"_s},
    CleanCase{u"\t[Phys] texto con\tTAB \r\n"_s, u"texto con\tTAB"_s},
    CleanCase{u"[Oracle][ODBC]Fallo"_s, u"[Oracle]Fallo"_s},
    // "dbo." goes before the driver prefix, so the prefix's removal leaves the "dbo." it joins.
    CleanCase{u"dbo[FIREDAC].x"_s, u"dbo.x"_s},
    // The trim goes by character code: a control character goes, a no-break space stays.
    CleanCase{u"\x01\u00A0Fallo\u00A0\x01"_s, u"\u00A0Fallo\u00A0"_s},
    CleanCase{u"   "_s, QString()}));

TEST_F(GnLibreErrorsTest, LinesAreCutTo1024CharactersCountingTheWholeLine)
{
    // The message has no blanks for the trim to take, and its changing letters would show a cut in
    // the wrong place.
    QString message;
    for (int i = 0; i < 2000; ++i)
        message += QChar(u'a' + i % 26);
    dtm->InicLog();
    dtm->GrabarLogCli(12, message);
    dtm->GrabarLogQ2Cli(message);
    const QStringList written = lines(*dtm);
    ASSERT_EQ(written.size(), 2);
    EXPECT_EQ(written[0].size(), 1024);
    // The prefix `<b>12:</b>` and its two blanks take 12 characters, which leaves 1024 - 12 = 1012
    // for the message.
    EXPECT_EQ(written[0], u"<b>12:</b>  "_s + message.left(1012));
    EXPECT_EQ(written[1], message.left(1024));
}

TEST_F(GnLibreErrorsTest, LinesKeepTheirOrderAndRepeat)
{
    dtm->InicLog();
    dtm->GrabarLogQ2Cli(u"b"_s);
    dtm->GrabarLogQ2Cli(u"a"_s);
    dtm->GrabarLogQ2Cli(u"b"_s);
    EXPECT_EQ(lines(*dtm), (QStringList{u"b"_s, u"a"_s, u"b"_s}));
}

TEST_F(GnLibreErrorsTest, WritingBeforeTheListStartedFailsAfterSettingTheFlag)
{
    EXPECT_THROW(dtm->GrabarLogCli(1, u"x"_s), rtl::EDatabaseError);
    EXPECT_TRUE(dtm->gBoIndErro);
    EXPECT_FALSE(dtm->CdsRptErrores->Active());

    // The first module's flag is already up after GrabarLogCli, so a second module is needed to
    // show that GrabarLogQ2Cli raises it by itself.
    auto fresh = std::make_unique<TDtmGnLibre>();
    EXPECT_THROW(fresh->GrabarLogQ2Cli(u"x"_s), rtl::EDatabaseError);
    EXPECT_TRUE(fresh->gBoIndErro);
    EXPECT_FALSE(fresh->CdsRptErrores->Active());
}

TEST_F(GnLibreErrorsTest, CopiarErroresAppendsPacketRowsAsTheyAreAndKeepsTheFlag)
{
    dtm->InicLog();
    dtm->CopiarErrores(errorPacket({u"primero"_s}));
    EXPECT_FALSE(dtm->gBoIndErro);

    // Outer blanks and a driver prefix are what the two writers would strip; this text must arrive
    // with both.
    const QString untouched = u"  [Phys]<b>9:</b>  sin limpiar  "_s;
    dtm->CopiarErrores(errorPacket({u"dos"_s, untouched, u"Año ñandú"_s}));
    EXPECT_EQ(lines(*dtm), (QStringList{u"primero"_s, u"dos"_s, untouched, u"Año ñandú"_s}));
    EXPECT_FALSE(dtm->gBoIndErro);
    // The auxiliary dataset holds the last packet only, and stays open with it.
    EXPECT_TRUE(dtm->CdsRptErrorAux->Active());
    EXPECT_EQ(dtm->CdsRptErrorAux->RecordCount(), 3);

    // A packet without rows adds nothing: the list stays at 1 + 3 = 4 lines.
    dtm->CopiarErrores(errorPacket({}));
    EXPECT_EQ(dtm->CdsRptErrores->RecordCount(), 4);

    dtm->GrabarLogQ2Cli(u"x"_s);
    dtm->CopiarErrores(errorPacket({u"y"_s}));
    EXPECT_TRUE(dtm->gBoIndErro);
}

TEST_F(GnLibreErrorsTest, CopiarErroresCutsLongTextsToTheColumn)
{
    dtm->InicLog();
    dtm->CopiarErrores(errorPacket({QString(1500, u'x')}));
    EXPECT_EQ(lines(*dtm), QStringList{QString(1024, u'x')});
}

TEST_F(GnLibreErrorsTest, CopiarErroresRefusesWhatIsNotAnErrorPacket)
{
    dtm->InicLog();
    dtm->GrabarLogQ2Cli(u"antes"_s);
    EXPECT_THROW(dtm->CopiarErrores(u"no es un paquete"_s), rtl::EDatabaseError);
    // This one is a readable packet but lacks TEX_EROR, so it fails for another reason than the
    // plain text above. Neither failure may leave a partial row behind.
    const QString withoutText =
        uR"(<DATAPACKET Version="2.0"><METADATA><FIELDS><FIELD attrname="OTRO" fieldtype="i4"/>)"
        uR"(</FIELDS><PARAMS/></METADATA><ROWDATA><ROW OTRO="1"/></ROWDATA></DATAPACKET>)"_s;
    EXPECT_THROW(dtm->CopiarErrores(withoutText), rtl::EDatabaseError);
    EXPECT_EQ(lines(*dtm), QStringList{u"antes"_s});
}

TEST_F(GnLibreErrorsTest, CerrarLogGivesTheTimeAndLeavesTheListAlone)
{
    dtm->InicLog();
    dtm->GrabarLogQ2Cli(u"x"_s);
    // The second argument is the output. Taking the clock before and after the call bounds it
    // without a tolerance, and the unrelated start value 12345.0 shows that the result does not
    // depend on it.
    rtl::TDateTime end = 0;
    const rtl::TDateTime before = rtl::Now();
    dtm->CerrarLog(12345.0, end);
    const rtl::TDateTime after = rtl::Now();
    EXPECT_GE(end, before);
    EXPECT_LE(end, after);
    EXPECT_TRUE(dtm->gBoIndErro);
    EXPECT_EQ(lines(*dtm), QStringList{u"x"_s});

    // Before any list too.
    auto fresh = std::make_unique<TDtmGnLibre>();
    fresh->CerrarLog(0, end);
    EXPECT_FALSE(fresh->gBoIndErro);
    EXPECT_FALSE(fresh->CdsRptErrores->Active());
}

TEST_F(GnLibreErrorsTest, TheModuleCreatedThroughTheApplicationClearsItsGlobalWhenFreed)
{
    // The fixture's own module bears the same name but is not what the application finds. The
    // module created here must be freed in the test, or the global would still point at it in
    // later tests.
    support::DtmGnLibre = ui::Application().CreateForm<TDtmGnLibre>();
    ASSERT_NE(support::DtmGnLibre, nullptr);
    EXPECT_EQ(ui::Application().FindComponent(u"DtmGnLibre"_s), support::DtmGnLibre);
    delete support::DtmGnLibre;
    EXPECT_EQ(support::DtmGnLibre, nullptr);
    EXPECT_EQ(ui::Application().FindComponent(u"DtmGnLibre"_s), nullptr);
}

} // namespace
