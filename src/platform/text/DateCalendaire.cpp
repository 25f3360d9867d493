#include "platform/text/DateCalendaire.h"

#include <chrono>

bool DateCalendaire(int annee, int mois, int jour)
{
    // Kept within what the calendar types hold before they are built.
    if (annee < -32767 || annee > 32767 || mois < 1 || mois > 12 || jour < 1 || jour > 31)
        return false;
    using namespace std::chrono;
    return year_month_day{year{annee}, month{static_cast<unsigned>(mois)}, day{static_cast<unsigned>(jour)}}.ok();
}
