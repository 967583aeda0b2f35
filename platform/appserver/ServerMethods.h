#pragma once

#include "platform/appserver/SessionInfo.h"
#include "platform/rtl/Variant.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace db { class TADConnection; }

namespace appserver {

class TDataChangeGuard;

// The server's late-bound methods. Names ignore letter case. Arguments passed by reference are
// read through Deref and written through Assign; a value argument written by a method changes
// only the caller's copy in the argument list. Wrong argument counts or shapes raise
// rtl::Exception naming the method; what the database refuses is answered as the method says.
//
// EjecutarSQL(data, result, error) -> 0 | 1
//   data: array [statement text, value 1, value 2...]. The values bind, in order, to the
//   distinct :NAME markers of the text in order of first appearance (never pasted into it);
//   there must be exactly as many values as markers. One INSERT, UPDATE or DELETE on the
//   suite's tables, run on the writing connection as its own committed statement within the
//   server's limits (TDataChangeGuard). 0: done, result := rows changed, error := "".
//   1: refused, error := the Spanish reason or the database's message, result untouched, and
//   nothing changed.
//
// DiviPol(data, result, error) -> 0 | 1 | 2
//   data: array [country, department, municipality, locality], one to four codes; Null,
//   empty and 0 mean "not given"; a level may be given only with every level above it.
//   Checks the country in gn_paise (code above 0) and each given level in gn_divip (a
//   department has cod_mpio 0, a municipality cod_loca 0). 0: the place exists, result :=
//   array [country name, department name, municipality name, locality name, country code,
//   department code, municipality code, locality code] (names of levels not given are "",
//   their codes 0), error := "". 1: a level does not exist, 2: a value is no code or a level
//   lacks the one above it; error := the Spanish reason, result untouched.
//
// BuscarPathProgramaArreglo(programs, login, userType, userCode, result) -> no result
//   programs: array whose element 0 is a comma text of program codes ("\"VNmPrein\",\"X\"").
//   login ("user password company+type") is not read: the session is already checked.
//   userType := the session's user type, userCode := the session's user code.
//   result := array of one text: a comma text with one item per program code asked, in order:
//   the program's help keys of GN_AYUDA in SEC_AYUD order joined by "/" (program codes
//   compared trimmed and without regard to letter case); "" for a program without keys.
class TServerMethods
{
public:
    TServerMethods(db::TADConnection &reader, TDataChangeGuard &changes, const SessionInfo &session);

    rtl::Variant Call(const QString &method, std::vector<rtl::Variant> &args);
    static QStringList Names();

private:
    rtl::Variant EjecutarSQL(std::vector<rtl::Variant> &args);
    rtl::Variant DiviPol(std::vector<rtl::Variant> &args);
    rtl::Variant BuscarPathProgramaArreglo(std::vector<rtl::Variant> &args);

    db::TADConnection &m_reader;
    TDataChangeGuard &m_changes;
    const SessionInfo &m_session;
};

} // namespace appserver
