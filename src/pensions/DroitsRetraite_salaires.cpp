/*
 * Fills and saves two entry windows: the yearly salaries of one profession, and a person's ARRCO
 * and AGIRC points. Each opens its window, loads it from the tables, repeats the entry while a
 * requested save fails, then closes the window with the last answer. Data travels through shared
 * record buffers: a read loads a buffer and the next statements take fields from it, so the order
 * of the reads matters. Saving deletes the old rows and adds new ones from what the window holds.
 */
#include "pensions/DroitsRetraite.h"

#include "pensions/CarriereClient.h"
#include "pensions/DroitsRetraite_p.h"
#include "services/ChampsFenetre.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/WinDev.h"
#include "services/dossier/EnregistrementFiche.h"
#include "services/dossier/PileFenetres.h"
#include "services/dossier/SalaireExact.h"
#include "services/dossier/TablesLegales.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <algorithm>
#include <cstdint>
#include <functional>

using namespace droits;

namespace {

std::string entierBlanc(double valeur)
{
    return ReelEnChaine(-6, 0, valeur);
}

uint8_t trimestresStockes()
{
    // The count is one raw byte, not digits, hence the access through fieldBytes.
    return SALCLI.fieldBytes(salcli::TRIMESTRES)[0];
}

// A row of "RETSAL1" from the SALCLI and PLAFSECU buffers; a year never
// entered shows 4 quarters while the profession's quarters were never saved.
void ajouteLigne(const std::string& an, uint8_t trimestresPeriode)
{
    // A year without a SALCLI row arrives with the buffer cleared, so it falls to "O", paid at the
    // ceiling.
    std::string plafond = SALCLI.text(salcli::PLAFOND);
    if (plafond != "O" && plafond != "N")
        plafond = "O";
    int trimestres = trimestresStockes();
    // With a saved total of 12, a year stored at 0 is shown as 0; the default of 4 needs both
    // counts to be 0.
    if (trimestresPeriode == 0 && trimestres == 0)
        trimestres = 4;
    ExecuteWinDev("Table,Ajoute,RETSAL1=" + an + "\t" + entierBlanc(PLAFSECU.real(plafsecu::PLAFOND)) + "\t"
                  + ReelEnChaine(-7, 4, PLAFSECU.real(plafsecu::COEFREVAL)) + "\t" + plafond + "\t"
                  + entierBlanc(SALCLI.real(salcli::SALAIRE)) + "\t" + std::to_string(trimestres));
}

// Copy of the PERIOCLI fields the year loops use, so that they no longer depend on that buffer.
// `trimestres` is the total of the whole profession, since stockeSalaires writes the same figure
// into each period.
struct Periode {
    std::string debut;
    std::string fin;
    bool enCours = false;
    uint8_t trimestres = 0;
};

// The window's rows written in one save; false when it failed (said).
bool enregistre(const std::function<void()>& ecrit)
{
    // The callback always returns true, so failure is known only from the result; anything but
    // Echec ends the entry loop.
    return EnregistreFiche([&] {
               ecrit();
               return true;
           })
        != IssueEnregistrement::Echec;
}

std::string cellule(const std::string& colonne, int ligne)
{
    // Row numbers are padded to two characters: 3 is sent as " 3", 12 as "12".
    ExecuteWinDev("Recupere," + colonne + "," + (ligne < 10 ? " " : "") + std::to_string(ligne));
    return TexteRetourWinDev;
}

// Replaces the salary rows of the table's years and writes the quarters
// total into every period of the profession; one unit of work.
void stockeSalaires(const std::string& prefixe)
{
    ExecuteWinDev("Table,Occurrence,RETSAL1");
    const int lignes = ValeurRetourWinDev;
    int total = 0;
    TransactionHF unite;
    for (int i = 1; i <= lignes; ++i) {
        const std::string an = NettoieChaine(cellule("Annee", i), 3);
        // A row without a year (added and left empty) is not a salary year.
        if (an.size() != 4 || !std::all_of(an.begin(), an.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        // Looping also removes duplicates of the year. Stored years that are absent from the table
        // are left alone.
        while (litExact("SALCLI", "CODCLISOCSAL", prefixe + an))
            HSupprime("SALCLI");
        SALCLI.clear();
        // The prefix is 9 + 8 + 5 characters, cut back here into its three fields; the year
        // completes the key.
        SALCLI.setText(salcli::CODCLI, prefixe.substr(0, 9));
        SALCLI.setText(salcli::CODSOC, prefixe.substr(9, 8));
        SALCLI.setText(salcli::PROFESSION, prefixe.substr(17, 5));
        SALCLI.setText(salcli::ANNEE, an);
        std::string plafond = Gauche(NettoieChaine(cellule("SUP", i), 3), 1);
        if (plafond.empty())
            plafond = "O";
        SALCLI.setText(salcli::PLAFOND, plafond);
        // A year at the ceiling stores no amount of its own: the flag "O" goes with a salary of 0.
        SALCLI.setReal(salcli::SALAIRE, plafond == "O" ? 0.0 : ChaineEnReel(cellule("SAL", i)));
        SALCLI.setText(salcli::MARQUE, "E");
        // A year holds at most 4 quarters.
        const int trimestres = std::clamp(ChaineEnEntier(NettoieChaine(cellule("NBTRIM", i), 3)), 0, 4);
        SALCLI.fieldBytes(salcli::TRIMESTRES)[0] = static_cast<uint8_t>(trimestres);
        total += trimestres;
        HAjoute("SALCLI");
    }
    // The total must fit in one byte. 64 full years make 256, which would wrap to 0 and read as
    // never saved; it is stored as 255.
    const uint8_t octet = static_cast<uint8_t>(std::min(total, 255));
    // The keys are collected before the first HModifie, then each row is read again by its key.
    for (const std::string& cle : clesCommencant("PERIOCLI", "CODCLISOCPER", prefixe)) {
        if (!litExact("PERIOCLI", "CODCLISOCPER", cle))
            continue;
        PERIOCLI.fieldBytes(periocli::NBTRIMPER)[0] = octet;
        HModifie("PERIOCLI");
    }
    unite.valide();
}

} // namespace

// `reponse` gives the caller the last answer; only "OK*" and "XYZ" save.
void SaisieSalairesPeriode(const std::string& profession, bool unePersonne, std::string& reponse)
{
    OuvreFenetrePile(unePersonne ? "RETSAL10" : "RETSAL1", "CAR**2");
    const std::string personne = prefixePersonne();
    const std::string prefixe = personne + CompleteChaine(profession, 5);
    // Must come before the pay, birth date and planned age below, which are taken from the CLISOC
    // buffer.
    litPersonne(personne);
    affichePersonne(true);
    const double revenu = SalaireExact(CLISOC);
    const std::string naissance = CLISOC.text(clisoc::DateNaiss);
    int ageRetraite = CLISOC.integer(clisoc::AgeRetraitePrevu);
    // A planned age under 45, zero included, counts as not given.
    if (ageRetraite < 45)
        ageRetraite = 65;
    const int anneeRetraite = annee(naissance) + ageRetraite;
    // Born 19700315 and leaving at 65 gives 2035, then "20350315".
    const std::string depart = EntierEnChaine(anneeRetraite, 4) + Milieu(naissance, 5, 4);
    ExecuteWinDev("Table,Supprime,RETSAL1,*");

    std::vector<Periode> periodes;
    for (const std::string& cle : clesCommencant("PERIOCLI", "CODCLISOCPER", prefixe)) {
        if (!litExact("PERIOCLI", "CODCLISOCPER", cle))
            continue;
        Periode p;
        p.debut = PERIOCLI.text(periocli::DEBUT);
        p.enCours = PERIOCLI.text(periocli::ENCOURS) == "O";
        p.fin = p.enCours ? DateDuJour(0) : PERIOCLI.text(periocli::FIN);
        p.trimestres = PERIOCLI.fieldBytes(periocli::NBTRIMPER)[0];
        periodes.push_back(p);
    }

    const int anneeTravail = annee(DateDuJour(0));
    // Counts the rows of past years only; projected years do not add to it.
    int passees = 0;
    for (const Periode& p : periodes) {
        const int premiere = annee(p.debut);
        int derniere = annee(p.fin);
        // The working year is not over, so it is kept out of the past years: in 2024 they stop at
        // 2023.
        if (derniere == anneeTravail)
            --derniere;
        for (int an = premiere; an <= derniere; ++an) {
            const std::string texte = EntierEnChaine(an, 4);
            litParChamp("PLAFSECU", "ANNEE", plafsecu::ANNEE, texte);
            litExact("SALCLI", "CODCLISOCSAL", prefixe + texte);
            ajouteLigne(texte, p.trimestres);
            ++passees;
        }
        if (!p.enCours)
            continue;
        // The running period goes on to the planned retirement at the
        // person's present pay, compared with each year's ceiling.
        for (int an = std::max(derniere + 1, premiere); an <= anneeRetraite; ++an) {
            // In 2024, a running period begun in 2010 is projected from 2024, and one that begins
            // in 2026 from 2026.
            const std::string texte = EntierEnChaine(an, 4);
            const double plafond = LitPlafondSecu(texte);
            // A stored year wins over the projection. Otherwise the buffer is only filled for
            // display, and nothing is written before the save. With a ceiling of 46000, a pay of
            // 50000 gives "O" and 0, a pay of 30000 gives "N" and 30000.
            if (!litExact("SALCLI", "CODCLISOCSAL", prefixe + texte)) {
                const bool auPlafond = revenu > plafond;
                SALCLI.setText(salcli::PLAFOND, auPlafond ? "O" : "N");
                SALCLI.setReal(salcli::SALAIRE, auPlafond ? 0.0 : revenu);
                SALCLI.fieldBytes(salcli::TRIMESTRES)[0] = static_cast<uint8_t>(TrimestresValides(an, depart, static_cast<float>(revenu)));
            }
            // ajouteLigne takes the ceiling and coefficient from the PLAFSECU buffer, so this
            // year's row has to be loaded just before it.
            litParChamp("PLAFSECU", "ANNEE", plafsecu::ANNEE, texte);
            ajouteLigne(texte, p.trimestres);
        }
    }

    if (passees == 0)
        ExecuteWinDev("Ecran,Selection,-,RETSAL1");
    ExecuteWinDev("Ecran,Premier,SUP");
    // A save that failed keeps the window as typed, for the user to save again.
    do {
        ExecuteWinDev("Ecran,Saisie");
        reponse = ReponseWinDev;
    } while ((reponse == "OK*" || reponse == "XYZ") && !enregistre([&] { stockeSalaires(prefixe); }));
    FermeFenetrePile("CAR**2", reponse);
}

namespace {

// kArrco is the key in both RETCOSAL and CAISSRET; kAgirc serves only for the points in RETCOSAL.
constexpr const char* kArrco = "00099";
constexpr const char* kAgirc = "01000";

float pointsPersonne(const std::string& personne, const std::string& caisse)
{
    // A person without a row has 0 points.
    return litExact("RETCOSAL", "CODCLISOCRET", personne + caisse) ? static_cast<float>(RETCOSAL.real(retcosal::NBPOINTS))
                                                                   : 0.0f;
}

std::string points(double valeur)
{
    return ReelEnChaine(-9, 4, valeur);
}

// Replaces the person's row of `caisse` by one of the points typed in
// `champ`, kept only when positive.
void stockePoints(const std::string& personne, const std::string& caisse, const std::string& champ)
{
    // The old row goes before the field is looked at, so emptying the field or typing 0 removes
    // the stored points.
    while (litExact("RETCOSAL", "CODCLISOCRET", personne + caisse))
        HSupprime("RETCOSAL");
    std::string texte;
    RecupereChamp(champ, 0, texte);
    const double nombre = ChaineEnReel(texte);
    if (nombre <= 0)
        return;
    RETCOSAL.clear();
    RETCOSAL.setText(retcosal::CODCLI, personne.substr(0, 9));
    RETCOSAL.setText(retcosal::CODSOC, personne.substr(9, 8));
    RETCOSAL.setText(retcosal::CODRUBR, caisse);
    RETCOSAL.setReal(retcosal::NBPOINTS, nombre);
    RETCOSAL.setText(retcosal::MARQUE, "E");
    HAjoute("RETCOSAL");
}

} // namespace

void SaisiePointsArrcoAgirc(bool unePersonne, std::string& reponse)
{
    OuvreFenetrePile(unePersonne ? "RETSAL20" : "RETSAL2", "CAR**3");
    const std::string personne = prefixePersonne();
    litPersonne(personne);
    affichePersonne(true);

    const float arrco = pointsPersonne(personne, kArrco);
    litParChamp("CAISSRET", "CODRUBR", caissret::CODRUBR, kArrco);
    AfficheChamp("SalRefArc", points(CAISSRET.real(caissret::SALREF)));
    AfficheChamp("ValPntArc", points(CAISSRET.real(caissret::VALPOINT)));
    ExecuteWinDev("Affiche,NbpntArc=" + points(arrco));
    // 1000 points at a point value of 1.4 show 1400.
    AfficheChamp("RenteArc", points(arrco * CAISSRET.real(caissret::VALPOINT)));

    // The AGIRC values of the company's fund; the points are those of "01000".
    std::string caisseAgirc;
    HLitRecherche("SOCIETE", "CODSOC", CodeSocieteCourante);
    // The search may stop on another row, so the company code is rebuilt from its two fields and
    // compared.
    if (!HEnDehors() && SOCIETE.text(societe::NUMCOMMER) + SOCIETE.text(societe::NUMSOC) == CodeSocieteCourante)
        caisseAgirc = NettoieChaine(SOCIETE.text(societe::CAISSES, societe::CODAGIRC), 3);
    // CAISSRET still holds the ARRCO row here. Without the clear, a company with no AGIRC fund
    // would show ARRCO values; with it, the values and the pension show as 0.
    if (caisseAgirc.empty() || !litParChamp("CAISSRET", "CODRUBR", caissret::CODRUBR, caisseAgirc))
        CAISSRET.clear();
    AfficheChamp("SalRefAgi", points(CAISSRET.real(caissret::SALREF)));
    AfficheChamp("ValPntAgi", points(CAISSRET.real(caissret::VALPOINT)));
    const float agirc = pointsPersonne(personne, kAgirc);
    ExecuteWinDev("Affiche,NbpntAGi=" + points(agirc));
    AfficheChamp("RenteAgi", points(agirc * CAISSRET.real(caissret::VALPOINT)));

    // A save that failed keeps the window as typed, for the user to save again.
    do {
        ExecuteWinDev("Ecran,Saisie");
        reponse = ReponseWinDev;
    } while ((reponse == "OK*" || reponse == "XYZ") && !enregistre([&] {
                 // Both funds are written in the same save, so one failure brings the window back
                 // for both.
                 stockePoints(personne, kArrco, "NBPNTARC");
                 stockePoints(personne, kAgirc, "NBPNTAGI");
             }));
    FermeFenetrePile("CAR**3", reponse);
}
