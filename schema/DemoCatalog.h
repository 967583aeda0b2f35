/*
 * Constant tables that the demo generator walks to fill the master and budget tables, with a few
 * functions for yearly pay figures. Scenarios point to companies by code, positions are reached by
 * index, and concepts are found by code through ConceptOf. These links are plain numbers and
 * strings that the compiler doesn't check, so a change in one table calls for a look at the tables
 * that refer to it.
 */
#pragma once

// Fixed content of the demo database: companies, scenarios, positions, concepts, places
// and programs. Figures are plausible for Colombian payrolls, not official.

#include <QtGlobal>

namespace schema::demo {

// The three colour parts go into the logo. nit is a double, which holds whole numbers of this size
// exactly.
struct Company {
    int code;
    const char16_t* initials;
    const char16_t* name;
    double nit;
    int red, green, blue;
    qint64 firstEmployeeCode;
};

inline constexpr Company kCompanies[] = {
    {1, u"CAFANDINA", u"Compañía Andina de Cafés Especiales S.A.S.", 900123456, 120, 72, 40, 1012000000},
    {2, u"DILOCARIBE", u"Distribuidora Logística del Caribe S.A.", 800987654, 20, 96, 140, 1045000000},
};

// Company, year and sequence together form the key of the scenario's budget rows. Raises are
// percentages, so 7.0 means 7 percent. A partial scenario gets parameters, initial data and
// employee budget rows, but no raises and no position or cost-centre totals.
struct Scenario {
    int company;
    int year;
    int sequence;
    double minimumWageRaise;  // POR_AMIN
    double raise;             // POR_AUME of the other salaries
    int raiseMonth;           // MES_AUME
    double exchangeRate;      // TAS_CONV
    bool partial;
};

// Each company, year and sequence triple has to stay unique: the first two rows differ just in
// sequence. A scenario whose company isn't in kCompanies would get no rows, since the generator
// goes company by company.
inline constexpr Scenario kScenarios[] = {
    {1, 2025, 1, 9.54, 7.0, 1, 4150.0, false},
    {1, 2025, 2, 9.54, 5.5, 3, 4150.0, false},
    {1, 2026, 1, 7.00, 5.0, 1, 4300.0, false},
    {2, 2025, 1, 9.54, 6.5, 1, 4150.0, false},
    {2, 2026, 1, 7.00, 5.2, 1, 4300.0, true},
};

// promotesTo holds the code of another position, or nullptr where there is no step up.
struct Position {
    const char16_t* code;  // COD_CARG, six characters
    double salary2024;     // monthly base salary at the 2024 level
    const char16_t* kind;  // TIP_CARG
    int grade;
    bool direct;           // TIP_MANO 'D'
    bool overtime;
    bool food;
    bool commission;
    bool otherRaise;       // a second raise in July
    const char16_t* promotesTo;
};

// These are indexes into kPositions, from Ger = 0 to Sec = 9, so both lists have to change
// together. kPositionWeights starts at Jef, which puts the weight of Jef at its index 0.
enum PositionIndex { Ger, Dir, Jef, Ana, Tec, Aux, Ope, Ven, Con, Sec };

// The five flags read direct, overtime, food, commission, otherRaise. OPE060 thus has all but
// commission, and its salary equals MinimumWage(2024).
inline constexpr Position kPositions[] = {
    {u"GER001", 19500000, u"DIR", 1, false, false, false, false, false, nullptr},
    {u"DIR010", 11800000, u"DIR", 2, false, false, false, false, false, nullptr},
    {u"JEF020", 6900000, u"ADM", 3, false, false, false, false, false, u"DIR010"},
    {u"ANA030", 3950000, u"ADM", 4, false, false, false, false, false, u"JEF020"},
    {u"TEC040", 2650000, u"OPE", 5, true, true, false, false, true, u"JEF020"},
    {u"AUX050", 1750000, u"ADM", 6, false, false, false, false, false, u"ANA030"},
    {u"OPE060", 1300000, u"OPE", 7, true, true, true, false, true, u"TEC040"},
    {u"VEN070", 1950000, u"COM", 6, false, false, false, true, false, nullptr},
    {u"CON080", 1600000, u"OPE", 7, true, true, true, false, false, nullptr},
    {u"SEC090", 1850000, u"ADM", 6, false, false, false, false, false, u"AUX050"},
};

// Shares of the staff below the directors, in percent, for Jef..Sec.
inline constexpr int kPositionWeights[] = {8, 18, 14, 14, 22, 14, 5, 5};

// monthly decides whether a concept gets rows per month and position in NM_PREME, besides setting
// PRE_MESE in its head row.
struct Concept {
    int code;
    const char16_t* cls;  // VAL_CLAS
    bool monthly;         // PRE_MESE: budgeted month by month per position
    const char16_t* tipClas;
};

// The numbers are stored as COD_CONC and have gaps, so they can't serve as indexes into kConcepts.
enum ConceptCode {
    Sueldo = 1, Transporte = 5, HorasExtra = 10, Comisiones = 20, Alimentacion = 25,
    Prima = 30, Cesantias = 40, Intereses = 45, Vacaciones = 50
};

// Sueldo has to stay first because ConceptOf falls back to the first entry. Prima is the one
// concept that isn't monthly, in line with its payment in June and December.
inline constexpr Concept kConcepts[] = {
    {Sueldo, u"SUELDO", true, u"V"},      {Transporte, u"AUXTRA", true, u"V"},
    {HorasExtra, u"HOREXT", true, u"C"},  {Comisiones, u"COMISI", true, u"V"},
    {Alimentacion, u"AUXALI", true, u"V"}, {Prima, u"PRIMAS", false, u"V"},
    {Cesantias, u"CESANT", true, u"V"},   {Intereses, u"INTCES", true, u"V"},
    {Vacaciones, u"VACACI", true, u"V"},
};

struct Country {
    int code;
    const char16_t* name;
    const char16_t* abbreviation;
    int dialCode;
    int currency;
};

// The row with code 0 gives an undefined country a name. kHomeCountry has to match one of these
// codes.
inline constexpr Country kCountries[] = {
    {0, u"NO DEFINIDO", u"ND", 0, 0},       {169, u"Colombia", u"COL", 57, 1},
    {239, u"Ecuador", u"ECU", 593, 2},      {249, u"Estados Unidos", u"USA", 1, 2},
    {589, u"Perú", u"PER", 51, 3},          {850, u"Venezuela", u"VEN", 58, 4},
};

// Departments have municipality 0, municipalities locality 0.
struct Place {
    int country, department, municipality, locality;
    const char16_t* name;
};

// A place repeats the codes of its parents: Popular {5, 1, 1} lies in Medellín {5, 1, 0}, which
// lies in Antioquia {5, 0, 0}.
inline constexpr Place kPlaces[] = {
    {169, 5, 0, 0, u"Antioquia"},
    {169, 5, 1, 0, u"Medellín"},
    {169, 5, 1, 1, u"Popular"},
    {169, 5, 1, 10, u"La Candelaria"},
    {169, 5, 1, 14, u"El Poblado"},
    {169, 5, 88, 0, u"Bello"},
    {169, 5, 266, 0, u"Envigado"},
    {169, 5, 360, 0, u"Itagüí"},
    {169, 8, 0, 0, u"Atlántico"},
    {169, 8, 1, 0, u"Barranquilla"},
    {169, 8, 1, 1, u"Riomar"},
    {169, 8, 1, 2, u"Norte - Centro Histórico"},
    {169, 8, 758, 0, u"Soledad"},
    {169, 11, 0, 0, u"Bogotá D.C."},
    {169, 11, 1, 0, u"Bogotá D.C."},
    {169, 11, 1, 1, u"Usaquén"},
    {169, 11, 1, 2, u"Chapinero"},
    {169, 11, 1, 3, u"Santa Fe"},
    {169, 11, 1, 8, u"Kennedy"},
    {169, 11, 1, 11, u"Suba"},
    {169, 13, 0, 0, u"Bolívar"},
    {169, 13, 1, 0, u"Cartagena de Indias"},
    {169, 68, 0, 0, u"Santander"},
    {169, 68, 1, 0, u"Bucaramanga"},
    {169, 68, 276, 0, u"Floridablanca"},
    {169, 76, 0, 0, u"Valle del Cauca"},
    {169, 76, 1, 0, u"Cali"},
    {169, 76, 1, 2, u"Comuna 2"},
    {169, 76, 1, 17, u"Comuna 17"},
    {169, 76, 520, 0, u"Palmira"},
    {239, 9, 0, 0, u"Guayas"},
    {239, 9, 1, 0, u"Guayaquil"},
    {239, 17, 0, 0, u"Pichincha"},
    {239, 17, 1, 0, u"Quito"},
    {589, 15, 0, 0, u"Lima"},
    {589, 15, 1, 0, u"Lima"},
    {589, 15, 1, 4, u"Miraflores"},
};

// Programs of the program master and their help keys, in order.
struct Program {
    const char16_t* code;
    const char16_t* name;
    // The array order becomes SEC_AYUD, 1 to 3.
    const char16_t* helpKeys[3];
};

inline constexpr Program kPrograms[] = {
    {u"VNmTavex", u"Copia escenarios de presupuesto",
     {u"Nómina", u"Presupuesto", u"Copia escenarios de presupuesto"}},
    {u"VNmPrein", u"Datos iniciales de presupuesto",
     {u"Nómina", u"Presupuesto", u"Datos Iniciales de Presupuesto"}},
};

// The company's country.
inline constexpr int kHomeCountry = 169;

// The reference points into kConcepts, so it stays valid for the whole run.
const Concept& ConceptOf(int code);

// Legal monthly minimum wage, transport aid and food aid of a year, in pesos.
double MinimumWage(int year);
double TransportAid(int year);
// Also works backwards from 2025: 2024 gives 150000 / 1.066 = 140713, rounded to 141000.
double FoodAid(int year);

// value rounded to a multiple of step.
double RoundTo(double value, double step);

}  // namespace schema::demo
