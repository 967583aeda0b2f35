// The run error list.
#include "support/UGnLibre.h"

#include "platform/data/ClientDataSet.h"
#include "platform/data/MemoField.h"
#include "platform/data/StringField.h"
#include "platform/rtl/SysUtils.h"

using namespace Qt::StringLiterals;

namespace support {

namespace {

constexpr qsizetype kErrorLineSize = 1024;

} // namespace

// Readies the list for a new run and drops the rows of the last one. EmptyDataSet needs an open
// dataset, so an inactive one is created first; one already active is reused.
void TDtmGnLibre::InicLog()
{
    gBoCacheLogErrores = false;
    gBoIndErro = false;
    if (!CdsRptErrores->Active())
        CdsRptErrores->CreateDataSet();
    CdsRptErrores->EmptyDataSet();
}

// A code that EsNumero accepts is written as a whole number, so 12.0 appears as 12; any other goes
// in as its own text. The error flag stays raised until InicLog lowers it.
void TDtmGnLibre::GrabarLogCli(const rtl::Variant &pVaCodigo, const QString &pStMenErro)
{
    gBoIndErro = true;
    const QString message = DepurarMensaje(pStMenErro);
    const QString code = EsNumero(pVaCodigo) ? rtl::FormatFloat(u"0"_s, pVaCodigo.AsDouble())
                                             : rtl::VarToStr(pVaCodigo);
    appendLine(u"<b>"_s + code + u":</b>  "_s + rtl::Trim(message));
}

void TDtmGnLibre::GrabarLogQ2Cli(const QString &pStMenErro)
{
    const QString message = DepurarMensaje(pStMenErro);
    gBoIndErro = true;
    appendLine(rtl::Trim(message));
}

void TDtmGnLibre::appendLine(const QString &line)
{
    CdsRptErrores->Append();
    // The cut comes last, so the code and its tags count towards the 1024 characters.
    CdsRptErroresTXT_ERRO->SetAsString(line.left(kErrorLineSize));
    CdsRptErrores->Post();
}

// Appends the rows of another list, given as XML, behind those already present. The text goes in
// as loaded, without passing through DepurarMensaje.
void TDtmGnLibre::CopiarErrores(const QString &pStErrores)
{
    CdsRptErrorAux->Close();
    CdsRptErrorAux->SetXMLData(pStErrores);
    CdsRptErrorAux->First();
    while (!CdsRptErrorAux->Eof()) {
        CdsRptErrores->Append();
        CdsRptErroresTXT_ERRO->SetAsString(CdsRptErrorAuxTEX_EROR->AsString());
        CdsRptErrores->Post();
        CdsRptErrorAux->Next();
    }
}

void TDtmGnLibre::CerrarLog(rtl::TDateTime pDtHorInic, rtl::TDateTime &pDtHorFina)
{
    pDtHorFina = rtl::Now();
}

QString TDtmGnLibre::DepurarMensaje(const QString &pStMensaje) const
{
    // Order matters: each removal works on the result of the one before.
    static const QString prefixes[] = {
        u"[Phys]"_s,
        u"[ODBC]"_s,
        u"[Microsoft]"_s,
        u"[SQL Server Native Client 10.0]"_s,
        u"[SQL Server Native Client 11.0]"_s,
        u"[SQL Server Native Client 12.0]"_s,
        u"[SQL Server]"_s,
        u"dbo."_s,
        u"[Firedac]"_s,
    };
    // Case is ignored, so "[microsoft][SQL Server]Invalid object dbo.gn_paise" ends as "Invalid
    // object gn_paise". Blanks left at the ends are trimmed by the callers.
    QString text = pStMensaje;
    for (const QString &prefix : prefixes)
        text = rtl::StringReplace(text, prefix, QString(), rtl::rfReplaceAll | rtl::rfIgnoreCase);
    return text;
}

} // namespace support
