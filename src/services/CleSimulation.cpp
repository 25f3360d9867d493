/*
 * Builds time-stamped keys from the clock and derives further keys by raising the counter in their
 * last five characters. When that counter runs out, IncrementeCle falls back on CleSimulation for
 * a new key.
 */
#include "services/CleSimulation.h"

#include <cstdint>

#include "services/Conversions.h"
#include "services/Horloge.h"
#include "services/OrdreImpression.h"

std::string HeureTexte(bool secondes, bool millisecondes)
{
    const ClockReading t = currentClock().now();
    std::string texte = EntierEnChaine(t.heure, 2) + EntierEnChaine(t.minute, 2);
    if (secondes) {
        texte += EntierEnChaine(t.seconde, 2);
        // At 12:34:56.789 the text is "123456789", returned as "12345678".
        if (millisecondes)
            texte += EntierEnChaine(t.milliseconde, 2);
    }
    return texte.substr(0, 8);
}

std::string CleSimulation(std::string_view code, bool dateCourte)
{
    // Date and time from one reading, so that a key taken at midnight never
    // pairs one day's date with the next day's time.
    const ClockReading t = currentClock().now();
    std::string date = EntierEnChaine(t.annee, 4) + EntierEnChaine(t.mois, 2) + EntierEnChaine(t.jour, 2);
    std::string heure = EntierEnChaine(t.heure, 2) + EntierEnChaine(t.minute, 2) + EntierEnChaine(t.seconde, 2);
    if (dateCourte)
        heure = (heure + EntierEnChaine(t.milliseconde, 2)).substr(0, 8);

    if (!code.empty()) {
        int position = printOrderPosition(code);
        if (position < 0)
            position = printOrderPosition("SIMULATION");
        // Position 7 on 20250314 gives "0720250314", cut to "07202503": the day is lost. The short
        // form then drops the "07" and keeps "202503".
        date = (EntierEnChaine(position, 2) + date).substr(0, 8);
    }
    if (dateCourte)
        return date.substr(2, 6) + heure;
    return date.substr(0, 8) + heure.substr(0, 6);
}

std::string IncrementeCle(std::string& cle, int pas)
{
    // "20250314123456" splits into "202503141" and 23456; a step of 1 gives "20250314123457". The
    // sum is made in 64 bits so that it cannot overflow before the range test.
    const int64_t compteur = static_cast<int64_t>(ChaineEnEntier(cle.size() > 9 ? cle.substr(9) : std::string()))
        + pas;
    // Five characters at most: "99999" up, "-9999" down.
    if (compteur > 99999 || compteur < -9999) {
        // Keys are only precise to the second, so the wait keeps the new one apart from a key
        // taken just before.
        currentClock().pause(1000);
        cle = CleSimulation();
        return cle;
    }
    cle = cle.substr(0, 9) + EntierEnChaine(static_cast<int32_t>(compteur), 5);
    return cle;
}
