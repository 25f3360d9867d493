#pragma once

#include <cstdint>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

// The clock that every date, time and timestamp of the system reads. The
// program uses the local system clock; tests install a fixed one so that
// dates and stamps are deterministic.

struct ClockReading {
    int annee = 0;
    int mois = 0;
    int jour = 0;
    int heure = 0;
    int minute = 0;
    int seconde = 0;
    int milliseconde = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    // Local date and time, to the millisecond.
    virtual ClockReading now() const = 0;
    // Waits that many milliseconds (keeps two stamps taken in a row apart).
    virtual void pause(int millisecondes) = 0;
};

// The clock in use: the system clock unless another was installed.
Clock& currentClock();

// Installs a clock (nullptr puts the system clock back).
void installClock(std::unique_ptr<Clock> horloge);

// A clock for tests: stands still at the reading it was given; a pause moves
// it forward by the time paused, across seconds, days, months and years.
class FixedClock : public Clock {
public:
    explicit FixedClock(const ClockReading& lecture)
        : lecture_(lecture)
    {
    }
    ClockReading now() const override { return lecture_; }
    void pause(int millisecondes) override;
    void set(const ClockReading& lecture) { lecture_ = lecture; }

private:
    ClockReading lecture_;
};

// The clock of a run whose date is fixed ("--date"): always that day, its
// time running from midnight as the run goes on, so that the keys made from
// the clock stay apart.
class DatedClock : public Clock {
public:
    DatedClock(int annee, int mois, int jour);
    ClockReading now() const override;
    void pause(int millisecondes) override;

private:
    FixedClock base_;
    std::chrono::steady_clock::time_point debut_;
};

// "YYYYMMDD" as a valid calendar date (years 1900 to 9999); nullopt otherwise.
std::optional<ClockReading> lisDateFixee(const std::string& texte);

// Installs a FixedClock for the life of the object, then puts the system clock
// back.
class ScopedFixedClock {
public:
    explicit ScopedFixedClock(const ClockReading& lecture);
    ~ScopedFixedClock();
    ScopedFixedClock(const ScopedFixedClock&) = delete;
    ScopedFixedClock& operator=(const ScopedFixedClock&) = delete;
    FixedClock& fixed() { return *clock_; }

private:
    FixedClock* clock_;
};
