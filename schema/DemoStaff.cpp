/*
 * Makes a company's employees from a seed, then works out their pay without further randomness.
 * MakeStaff draws every attribute from one DemoRandom stream, so adding, removing or reordering a
 * draw changes the employees that follow. PayOf joins an employee's position and salary factor
 * with a scenario, and MonthlySalary applies the raises held in that Pay to one month.
 */
#include "schema/DemoStaff.h"

#include "schema/DemoRandom.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace schema::demo {

namespace {

int CostCentreOf(int position, DemoRandom& random)
{
    switch (position) {
    case Tec: case Ope: return 200;
    case Ven: return 300;
    case Con: return 400;
    // The only position that uses up a draw here.
    case Jef: return 100 * random.Between(1, 4);
    default: return 100;
    }
}

}  // namespace

std::vector<Employee> MakeStaff(const Company& company, int count, std::uint64_t seed)
{
    // Mixing in the company code gives each company its own stream from the same seed.
    DemoRandom random(DemoRandom::Mix(seed, std::uint64_t(company.code)));
    std::vector<Employee> staff;
    staff.reserve(size_t(count));
    const QDate firstHire(2008, 1, 2);
    const qint64 hireSpan = firstHire.daysTo(QDate(2024, 6, 28));
    for (int e = 0; e < count; ++e) {
        Employee emp{};
        // Steps of 37 plus an offset of 0 to 36 keep codes unique and ascending: the first
        // employee gets an offset of 0 to 36, the second 37 to 73.
        emp.code = double(company.firstEmployeeCode + qint64(e) * 37 + random.Between(0, 36));
        emp.contract = u"CT%1%2"_s.arg(company.code, 2, 10, QChar(u'0')).arg(e + 1, 8, 10, QChar(u'0'));
        if (e == 0) {
            emp.position = Ger;
        } else if (e <= 2) {
            emp.position = Dir;
        } else {
            // Weighted choice: each weight is subtracted until pick falls inside one. The weights
            // must follow the position order from Jef and add up to at least 100, or p runs past
            // the table.
            int pick = random.Between(0, 99);
            int p = 0;
            while (pick >= kPositionWeights[p]) {
                pick -= kPositionWeights[p];
                ++p;
            }
            emp.position = Jef + p;
        }
        emp.costCentre = CostCentreOf(emp.position, random);
        emp.area = random.Between(1, 3);
        emp.hired = firstHire.addDays(random.Between(0, int(hireSpan)));
        // The draw is skipped when the left side is false, so employees use different numbers of
        // draws.
        emp.fixedTerm = emp.position > Dir && random.Chance(0.2);
        emp.unionMember = kPositions[emp.position].direct && random.Chance(0.35);
        emp.salaryFactor = random.Real(0.93, 1.15);
        emp.projected = kPositions[emp.position].promotesTo && random.Chance(0.08);
        emp.loan = random.Chance(0.12);
        emp.step = random.Between(1, 4);
        emp.cheque = random.Chance(0.05);
        emp.vacationMonth = random.Between(1, 12);
        staff.push_back(emp);
    }
    return staff;
}


Pay PayOf(const Employee& emp, const Scenario& sc)
{
    const Position& pos = kPositions[emp.position];
    // Base salaries stand at the level of the year before the budget: for 2026 the level is 2025,
    // one 7 % step above 2024.
    const int level = sc.year - 1;
    Pay pay{};
    pay.baseSalary = RoundTo(pos.salary2024 * emp.salaryFactor * std::pow(1.07, level - 2024), 1000);
    pay.minimumWage = pay.baseSalary <= MinimumWage(level);
    // Lifted before the tests below, which must see the final salary.
    if (pay.minimumWage)
        pay.baseSalary = MinimumWage(level);
    pay.integral = pay.baseSalary >= 13 * MinimumWage(level);
    pay.raise = pay.minimumWage ? sc.minimumWageRaise : sc.raise;
    pay.otherMonth = pos.otherRaise ? 7 : 0;
    pay.otherRaise = pos.otherRaise ? 2.0 : 0.0;
    pay.transport = pay.baseSalary <= 2 * MinimumWage(level) ? TransportAid(sc.year) : 0.0;
    pay.commission = pos.commission ? RoundTo(pay.baseSalary * 0.10, 1000) : 0.0;
    pay.food = pos.food ? FoodAid(sc.year) : 0.0;
    return pay;
}

// The raises compound and only the result is rounded: 1,000,000 with 10 % from January and 2 %
// from July gives 1,100,000 in June and 1,122,000 in July.
double MonthlySalary(const Pay& pay, const Scenario& sc, int month)
{
    double salary = pay.baseSalary;
    if (month >= sc.raiseMonth)
        salary *= 1.0 + pay.raise / 100.0;
    if (pay.otherMonth > 0 && month >= pay.otherMonth)
        salary *= 1.0 + pay.otherRaise / 100.0;
    return std::round(salary);
}

int PayrollType(const Employee& employee)
{
    return employee.position == Ope || employee.position == Con ? 2 : 1;
}

int PayGroup(const Employee& employee)
{
    switch (employee.costCentre) {
    case 100: return 1;
    case 300: return 3;
    default: return 2;
    }
}

}  // namespace schema::demo
