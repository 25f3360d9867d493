#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Dates travel as 8-character texts, YYYYMMDD. An order flag says how a date
// text is read: 0 for YYYYMMDD (6 characters: YYMMDD), 1 for DDMMYYYY
// (6 characters: DDMMYY). Ages and durations are counted on a 365-day
// calendar: February has 28 days every year, so 29 February and 1 March have
// the same day number. The clock is the one of services/Horloge.h.

// The working date DateTravail as stored when it holds anything but blanks
// (whatever the order); otherwise the clock's date, YYYYMMDD for order 0 and
// DDMMYYYY for any other order.
std::string DateDuJour(int ordre);
// The clock's date, YYYYMMDD, whatever DateTravail holds.
std::string DateSysteme();
// The clock's date; jourSemaine is 0 for Monday ... 6 for Sunday.
void DateCourante(int16_t& annee, int16_t& mois, int16_t& jour, int16_t& jourSemaine);
void HeureCourante(int16_t& heure, int16_t& minute, int16_t& seconde, int16_t& milliseconde);
// 17 digits, year to milliseconds ("20250305143012045"); pauses 5 ms after
// reading the clock so that two stamps taken in a row differ.
std::string Horodatage();

// |annee × 365 + days before the month + jour|; the month is held to 1..12.
int32_t NumeroJour(int32_t jour, int32_t mois, int32_t annee);
// Day number of a YYYYMMDD text; an empty or blank text is DateDuJour(0).
int32_t JourNumeroDate(std::string_view date);

// Whole years from the first date to the second, truncated toward zero.
// Empty or zero dates stand for the working date.
int32_t AgeEnAnnees(std::string_view date1, std::string_view date2, int ordre);
// (days between + 1) / 365: both end days count, so a calendar year is 1.
double DureeEnAnnees(std::string_view date1, std::string_view date2, int ordre);
// Whole months from the first date to the second; 0 when the second is in the
// same month or earlier.
uint16_t DureeEnMois(std::string_view date1, std::string_view date2, int ordre);

// DD/MM/YYYY from YYYYMMDD, DD/MM/YY from YYMMDD (any length but 8); empty for
// blanks. The flag asks for the system's date separator instead of "/".
std::string DateFormatee(std::string_view date, bool separateurSysteme);
// DD, separator, MM, separator, YYYY (or YY) from YYYYMMDD; empty for blanks.
std::string DateAvecSeparateur(std::string_view date, std::string_view separateur, bool anneeDeuxChiffres);
// DD/MM/YYYY from YYYYMMDD, DD/MM/YY from YYMMDD.
std::string DateJJMMAAAA(std::string_view date);
// A date typed as day, month and year with a separator ("5/3/25") as
// YYYYMMDD ("20250305"): day and month padded to two digits, a two-digit year
// below 30 in the 2000s, else in the 1900s. A text without the separator, or
// whose year has neither 2 nor 4 characters, comes back unchanged.
std::string DateEnAAAAMMJJ(std::string_view saisie, char separateur);
// Mode 0: DDMMYYYY to YYYYMMDD; mode 1: YYYYMMDD to DDMMYYYY.
std::string InverseDate(std::string_view date, int mode);
