/*
 * Looks up concepts and works out yearly pay figures, which are fixed for listed years and
 * otherwise scaled from a base year and rounded.
 */
#include "schema/DemoCatalog.h"

#include <cmath>

namespace schema::demo {

double RoundTo(double value, double step)
{
    return std::round(value / step) * step;
}

const Concept& ConceptOf(int code)
{
    for (const Concept& c : kConcepts)
        if (c.code == code)
            return c;
    // An unknown code gets the first entry, Sueldo, instead of an error.
    return kConcepts[0];
}

double MinimumWage(int year)
{
    switch (year) {
    case 2024: return 1300000;
    case 2025: return 1423500;
    case 2026: return 1523100;
    // 2027 gives 1523100 * 1.05 = 1599255, rounded to 1599300; years before 2024 scale downwards.
    default: return RoundTo(1523100 * std::pow(1.05, year - 2026), 100);
    }
}

double TransportAid(int year)
{
    switch (year) {
    case 2024: return 162000;
    case 2025: return 200000;
    case 2026: return 214000;
    default: return RoundTo(214000 * std::pow(1.05, year - 2026), 100);
    }
}

double FoodAid(int year)
{
    // 2026 gives 159900, rounded to 160000.
    return RoundTo(150000 * std::pow(1.066, year - 2025), 1000);
}

}  // namespace schema::demo
