#pragma once

// The demo companies' staff and what each employee earns in a scenario.

#include "schema/DemoCatalog.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <vector>

namespace schema::demo {

// One employee of a company; the same people are budgeted in all its scenarios.
struct Employee {
    double code;
    QString contract;
    int position;
    int costCentre;
    int area;
    QDate hired;
    bool fixedTerm;
    bool unionMember;
    double salaryFactor;
    bool projected;
    bool loan;
    int step;
    bool cheque;
    int vacationMonth;
};

// What one employee earns in one scenario.
struct Pay {
    double baseSalary;  // SUE_BASI at the cut-off date
    bool minimumWage;
    bool integral;
    double raise;       // POR_AUME
    int otherMonth;     // MES_OAUM, 0 without a second raise
    double otherRaise;  // POR_OAUM
    double transport;   // CON_FIJ1
    double commission;  // CON_FIJ2
    double food;        // CON_FIJ3
};

// count employees of the company; the same seed gives the same people.
std::vector<Employee> MakeStaff(const Company& company, int count, std::uint64_t seed);

Pay PayOf(const Employee& employee, const Scenario& scenario);

// The salary of a month (1..12) after the scenario's raises, in whole pesos.
double MonthlySalary(const Pay& pay, const Scenario& scenario, int month);

// COD_TNOM: fortnightly payroll for operators and drivers, monthly for the rest.
int PayrollType(const Employee& employee);

// COD_GPRO by cost centre: administration 1, sales 3, production and logistics 2.
int PayGroup(const Employee& employee);

}  // namespace schema::demo
