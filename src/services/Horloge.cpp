/*
 * Supplies the date and time through one replaceable clock. currentClock gives the installed clock
 * or, when there is none, the system clock. FixedClock moves only when paused, by calendar
 * arithmetic, and DatedClock reuses that arithmetic to add the real time elapsed to midnight of
 * its day. The installed clock is shared by the whole program without a lock, and replacing it
 * destroys it, so a reference to it must not be kept across installClock.
 */
#include "services/Horloge.h"

#include "platform/text/DateCalendaire.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

namespace {

class SystemClock : public Clock {
public:
    ClockReading now() const override
    {
        const auto instant = std::chrono::system_clock::now();
        const std::time_t secondes = std::chrono::system_clock::to_time_t(instant);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(instant.time_since_epoch()).count() % 1000;
        std::tm local{};
        localtime_r(&secondes, &local);
        ClockReading r;
        // The C structure counts years from 1900 and months from 0.
        r.annee = local.tm_year + 1900;
        r.mois = local.tm_mon + 1;
        r.jour = local.tm_mday;
        r.heure = local.tm_hour;
        r.minute = local.tm_min;
        r.seconde = local.tm_sec > 59 ? 59 : local.tm_sec; // a leap second stays in its minute
        // Before 1970 the remainder is negative: -250 becomes 750, which keeps the field between 0
        // and 999.
        r.milliseconde = static_cast<int>(ms < 0 ? ms + 1000 : ms);
        return r;
    }

    void pause(int millisecondes) override
    {
        if (millisecondes > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(millisecondes));
    }
};

std::unique_ptr<Clock>& installedClock()
{
    // Owns the installed clock; empty means that the system clock is in use.
    static std::unique_ptr<Clock> horloge;
    return horloge;
}

} // namespace

Clock& currentClock()
{
    static SystemClock systeme;
    Clock* installe = installedClock().get();
    return installe ? *installe : systeme;
}

void installClock(std::unique_ptr<Clock> horloge)
{
    installedClock() = std::move(horloge);
}

void FixedClock::pause(int millisecondes)
{
    if (millisecondes <= 0)
        return;
    using namespace std::chrono;
    // The reading must hold a real calendar date, since the day count is computed from it.
    const sys_days jour = year_month_day{year{lecture_.annee}, month{static_cast<unsigned>(lecture_.mois)},
                                         day{static_cast<unsigned>(lecture_.jour)}};
    // May exceed a day: 23:59:59.900 plus 200 ms is 86 400 100 ms. Rounding the instant down to
    // whole days then gives the next day, with 100 ms left for the time.
    const milliseconds dansJour = hours{lecture_.heure} + minutes{lecture_.minute} + seconds{lecture_.seconde}
        + milliseconds{lecture_.milliseconde} + milliseconds{millisecondes};
    const sys_time<milliseconds> instant = jour + dansJour;
    const sys_days nouveauJour = floor<days>(instant);
    const year_month_day ymd{nouveauJour};
    const hh_mm_ss<milliseconds> heure{instant - nouveauJour};
    lecture_.annee = static_cast<int>(ymd.year());
    lecture_.mois = static_cast<int>(static_cast<unsigned>(ymd.month()));
    lecture_.jour = static_cast<int>(static_cast<unsigned>(ymd.day()));
    lecture_.heure = static_cast<int>(heure.hours().count());
    lecture_.minute = static_cast<int>(heure.minutes().count());
    lecture_.seconde = static_cast<int>(heure.seconds().count());
    lecture_.milliseconde = static_cast<int>(heure.subseconds().count());
}

DatedClock::DatedClock(int annee, int mois, int jour)
    : base_(ClockReading{annee, mois, jour, 0, 0, 0, 0})
    , debut_(std::chrono::steady_clock::now())
{
}

ClockReading DatedClock::now() const
{
    // Works on a copy: base_ stays at midnight, and each reading adds the whole time elapsed since
    // the start.
    FixedClock lecture = base_;
    // The steady clock is not affected by changes of the system time. The cap below, 86 399 999
    // ms, is 23:59:59.999 and also keeps the count within an int.
    const auto ecoule = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - debut_);
    // A run that lasts past midnight stays on its day.
    lecture.pause(static_cast<int>(std::min<int64_t>(ecoule.count(), 86'399'999)));
    return lecture.now();
}

void DatedClock::pause(int millisecondes)
{
    // A real wait is enough to move this clock, as its time follows the steady clock.
    if (millisecondes > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(millisecondes));
}

std::optional<ClockReading> lisDateFixee(const std::string& texte)
{
    // With exactly eight figures assured, the std::stoi calls below cannot throw.
    if (texte.size() != 8 || texte.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int annee = std::stoi(texte.substr(0, 4));
    const int mois = std::stoi(texte.substr(4, 2));
    const int jour = std::stoi(texte.substr(6, 2));
    // Eight figures can still be no date: "20250230" is refused here.
    if (annee < 1900 || !DateCalendaire(annee, mois, jour))
        return std::nullopt;
    return ClockReading{annee, mois, jour, 0, 0, 0, 0};
}

ScopedFixedClock::ScopedFixedClock(const ClockReading& lecture)
{
    auto horloge = std::make_unique<FixedClock>(lecture);
    // Taken before the move, which empties `horloge`. The pointer does not own the clock and is
    // valid only while that clock stays installed.
    clock_ = horloge.get();
    installClock(std::move(horloge));
}

ScopedFixedClock::~ScopedFixedClock()
{
    installClock(nullptr);
}
