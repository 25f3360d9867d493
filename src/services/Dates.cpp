/*
 * Turns date texts into day, month and year numbers, and numbers or typed dates back into texts.
 * Ages and durations go through dateDeDuree, which fills in a missing date or century; years are
 * then counted by subtracting the 365-day numbers of NumeroJour, months on the parts themselves.
 * DateFormatee, DateAvecSeparateur and InverseDate only pick characters by position and check no
 * calendar rule. The shared state is DateTravail: when not blank it wins over the clock in
 * DateDuJour, and so wherever an empty date is replaced.
 */
#include "services/Dates.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include <QLocale>

#include "platform/text/Encodage.h"
#include "platform/text/Nombres.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Horloge.h"

namespace {

// Days before each month in a year without 29 February, indexed by month minus 1.
constexpr int32_t joursAvantMois[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

bool blancsSeulement(std::string_view texte)
{
    // The explicit length 2 keeps the NUL in the set, as a plain literal would stop before it. An
    // empty text counts as blank too.
    return texte.find_first_not_of(std::string_view(" \0", 2)) == std::string_view::npos;
}

// Parts as read, not checked against a calendar; all three at zero means that no date was given.
struct Jma {
    int32_t jour = 0;
    int32_t mois = 0;
    int32_t annee = 0;
};

Jma dateDeLHorloge()
{
    const ClockReading r = currentClock().now();
    return {r.jour, r.mois, r.annee};
}

// The parts of eight digits already checked, read in place.
inline Jma partiesDeChiffres(std::string_view chiffres, int ordre)
{
    const auto nombre = [&](size_t debut, size_t longueur) {
        return static_cast<int32_t>(ValeurDeChiffres(std::string_view(chiffres.data() + debut, longueur)));
    };
    if (ordre != 0)
        return {nombre(0, 2), nombre(2, 2), nombre(4, 4)};
    return {nombre(6, 2), nombre(4, 2), nombre(0, 4)};
}

inline bool huitChiffres(std::string_view texte)
{
    return texte.size() >= 8 && QueDesChiffres(std::string_view(texte.data(), 8));
}

Jma partiesDe(std::string_view date, int ordre)
{
    if (huitChiffres(date))
        return partiesDeChiffres(date, ordre);
    // Shorter or non-numeric texts end here: a part that is absent reads as 0, so "202503" in
    // order 0 gives day 0, month 3, year 2025.
    if (ordre != 0)
        return {ChaineEnEntier(Milieu(date, 1, 2)), ChaineEnEntier(Milieu(date, 3, 2)),
                ChaineEnEntier(Milieu(date, 5, 4))};
    return {ChaineEnEntier(Milieu(date, 7, 2)), ChaineEnEntier(Milieu(date, 5, 2)),
            ChaineEnEntier(Milieu(date, 1, 4))};
}

// One date of an age or a duration. An empty, blank or zero date is the
// working date; DateTravail is stored as YYYYMMDD, so it is read in that order
// whatever order the caller's own dates use.
Jma dateDeDuree(std::string_view texte, int ordre)
{
    // Eight digits, not all zero: the parts are read off the digits.
    if (huitChiffres(texte) && std::string_view(texte.data(), 8) != "00000000")
        return partiesDeChiffres(texte, ordre);
    std::string date = CoupeCaracteres(texte, 8);
    // A text that is not an integer, such as "12/03/85", also reads as 0 and is replaced by the
    // working date.
    if (ChaineEnEntier(date) == 0) {
        date = DateDuJour(0);
        ordre = 0;
    }
    // Six characters get the century 19 whatever the year: "850314" becomes "19850314" in order 0,
    // and "140385" becomes "14031985" in the other order.
    if (NbCaracteres(date) == 6)
        date = ordre != 0 ? Gauche(date, 4) + "19" + FinChaine(date, 5) : "19" + date;
    Jma jma = partiesDe(date, ordre);
    // Reached with all parts at zero when DateTravail itself holds "00000000": DateDuJour returns
    // it as it is not blank, so the clock decides.
    if (jma.jour + jma.mois + jma.annee == 0)
        jma = dateDeLHorloge();
    return jma;
}

// The separator of the system's short date format ("/" in French).
std::string separateurDuSysteme()
{
    // Worked out at the first call and kept for the whole run. Apostrophes are skipped because
    // they quote literal text in a Qt date format.
    static const std::string separateur = [] {
        for (const QChar c : QLocale::system().dateFormat(QLocale::ShortFormat))
            if (!c.isLetter() && c != QLatin1Char('\''))
                return QString(c).toStdString();
        return std::string("/");
    }();
    return separateur;
}

int32_t numero(const Jma& d) { return NumeroJour(d.jour, d.mois, d.annee); }

std::string deuxChiffres(int32_t n) { return EntierEnChaine(n, 2); }

} // namespace

std::string DateDuJour(int ordre)
{
    if (!blancsSeulement(DateTravail))
        return CoupeCaracteres(DateTravail, 8);
    const ClockReading r = currentClock().now();
    if (ordre == 0)
        return EntierEnChaine(r.annee, 4) + deuxChiffres(r.mois) + deuxChiffres(r.jour);
    return deuxChiffres(r.jour) + deuxChiffres(r.mois) + EntierEnChaine(r.annee, 4);
}

std::string DateSysteme()
{
    // DateDuJour prefers DateTravail, so it is emptied for the call and must be put back before
    // returning, or the working date would be lost.
    const std::string gardee = DateTravail;
    DateTravail.clear();
    std::string date = DateDuJour(0);
    DateTravail = gardee;
    return date;
}

void DateCourante(int16_t& annee, int16_t& mois, int16_t& jour, int16_t& jourSemaine)
{
    const ClockReading r = currentClock().now();
    annee = static_cast<int16_t>(r.annee);
    mois = static_cast<int16_t>(r.mois);
    jour = static_cast<int16_t>(r.jour);
    using namespace std::chrono;
    // The ISO number runs from 1 for Monday to 7 for Sunday, hence the minus 1: Wednesday 5 March
    // 2025 is 3, stored as 2.
    const weekday j{sys_days{year{r.annee} / month{static_cast<unsigned>(r.mois)} / day{static_cast<unsigned>(r.jour)}}};
    jourSemaine = static_cast<int16_t>(j.iso_encoding() - 1);
}

void HeureCourante(int16_t& heure, int16_t& minute, int16_t& seconde, int16_t& milliseconde)
{
    const ClockReading r = currentClock().now();
    heure = static_cast<int16_t>(r.heure);
    minute = static_cast<int16_t>(r.minute);
    seconde = static_cast<int16_t>(r.seconde);
    milliseconde = static_cast<int16_t>(r.milliseconde);
}

std::string Horodatage()
{
    // One reading for date and time, so a stamp taken at midnight cannot mix
    // the day before with the time after.
    Clock& horloge = currentClock();
    const ClockReading r = horloge.now();
    horloge.pause(5);
    return EntierEnChaine(r.annee, 4) + deuxChiffres(r.mois) + deuxChiffres(r.jour) + deuxChiffres(r.heure)
        + deuxChiffres(r.minute) + deuxChiffres(r.seconde) + EntierEnChaine(r.milliseconde, 3);
}

int32_t NumeroJour(int32_t jour, int32_t mois, int32_t annee)
{
    // Holding the month to 1..12 keeps the table index within bounds. The day is not held, so 31
    // April gets the number of 1 May (90 + 31 = 120 + 1).
    const int32_t m = mois < 1 ? 1 : (mois > 12 ? 12 : mois);
    const int64_t n = static_cast<int64_t>(annee) * 365 + joursAvantMois[m - 1] + jour;
    return static_cast<int32_t>(n < 0 ? -n : n);
}

int32_t JourNumeroDate(std::string_view date)
{
    // Only a blank text is replaced here, unlike in dateDeDuree: "00000000" gives day number 0,
    // and a six-character text gets no century.
    const std::string texte = blancsSeulement(date) ? DateDuJour(0) : std::string(date);
    return numero(partiesDe(texte, 0));
}

int32_t AgeEnAnnees(std::string_view date1, std::string_view date2, int ordre)
{
    // From 20000301 to 20250228 the numbers are 730060 and 739184; 9124 / 365 truncates to 24, and
    // one more day makes 25.
    return (numero(dateDeDuree(date2, ordre)) - numero(dateDeDuree(date1, ordre))) / 365;
}

double DureeEnAnnees(std::string_view date1, std::string_view date2, int ordre)
{
    return (numero(dateDeDuree(date2, ordre)) - numero(dateDeDuree(date1, ordre)) + 1) / 365.0;
}

uint16_t DureeEnMois(std::string_view date1, std::string_view date2, int ordre)
{
    const Jma d1 = dateDeDuree(date1, ordre);
    const Jma d2 = dateDeDuree(date2, ordre);
    int64_t mois = 0;
    // The last month counts only once its day is reached: 20240131 to 20250228 is 12 + 2 - 1, less
    // 1 as 31 > 28, so 12.
    if (d2.annee > d1.annee)
        mois = (static_cast<int64_t>(d2.annee) - d1.annee) * 12 + d2.mois - d1.mois - (d1.jour > d2.jour ? 1 : 0);
    else if (d2.annee == d1.annee && d2.mois > d1.mois)
        mois = d2.mois - d1.mois - (d1.jour > d2.jour ? 1 : 0);
    // Parts out of range could give a negative count: an unsigned count of
    // months never wraps around.
    return static_cast<uint16_t>(mois < 0 ? 0 : (mois > 65535 ? 65535 : mois));
}

std::string DateFormatee(std::string_view date, bool separateurSysteme)
{
    const std::string sep = separateurSysteme ? separateurDuSysteme() : "/";
    const std::string texte = CoupeCaracteres(date, 8);
    if (blancsSeulement(texte))
        return {};
    if (NbCaracteres(texte) == 8)
        return Milieu(texte, 7, 2) + sep + Milieu(texte, 5, 2) + sep + Milieu(texte, 1, 4);
    return Milieu(texte, 5, 2) + sep + Milieu(texte, 3, 2) + sep + Milieu(texte, 1, 2);
}

std::string DateAvecSeparateur(std::string_view date, std::string_view separateur, bool anneeDeuxChiffres)
{
    if (blancsSeulement(date))
        return {};
    const std::string sep(separateur);
    return Milieu(date, 7, 2) + sep + Milieu(date, 5, 2) + sep
        + (anneeDeuxChiffres ? Milieu(date, 3, 2) : Milieu(date, 1, 4));
}

std::string DateJJMMAAAA(std::string_view date)
{
    return DateFormatee(date, false);
}

std::string DateEnAAAAMMJJ(std::string_view saisie, char separateur)
{
    // Without the separator the text is taken as already converted.
    if (saisie.find(separateur) == std::string_view::npos)
        return std::string(saisie);
    // The splitter fills all three slots, so "5/3" leaves the year empty and the text comes back
    // unchanged.
    std::vector<std::string> parties(3);
    DecoupeCaractere(saisie, parties, std::string(1, separateur), 3);
    std::string annee = parties[2];
    const size_t longueur = NbCaracteres(annee);
    if (longueur == 2)
        annee = (ChaineEnEntier(annee) < 30 ? "20" : "19") + annee;
    else if (longueur != 4)
        return std::string(saisie);
    // "5/3/2025" must give 20250305, not the 6-character 202535.
    auto surDeux = [](const std::string& p) { return NbCaracteres(p) == 1 ? "0" + p : p; };
    return annee + surDeux(parties[1]) + surDeux(parties[0]);
}

std::string InverseDate(std::string_view date, int mode)
{
    if (mode == 0)
        return Milieu(date, 5, 4) + Milieu(date, 3, 2) + Milieu(date, 1, 2);
    if (mode == 1)
        return Milieu(date, 7, 2) + Milieu(date, 5, 2) + Milieu(date, 1, 4);
    return std::string(date);
}
