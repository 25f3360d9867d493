#pragma once

// Whether day `jour` of month `mois` of year `annee` is a day of the
// (proleptic Gregorian) calendar: months 1 to 12, the days of each month,
// 29 February in leap years only. Ranges of years are the callers' own.
bool DateCalendaire(int annee, int mois, int jour);
