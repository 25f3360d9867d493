/*
 * Runs the career entry of a person: a loop of numbered steps opens one window after another, and
 * the answer code of each window decides the next step. The windows share global table buffers, so
 * period and profession rows are read by their full key just before being changed or deleted, and
 * keys are collected before their rows are touched. The 17-character person-and-company prefix
 * starts the keys of periods, salary years, profession lines and points rows. Saving or deleting a
 * period also updates the profession line, and the last period of a profession takes its dependent
 * rows along.
 */
#include "pensions/DroitsRetraite.h"

#include "pensions/DroitsRetraite_p.h"
#include "services/ChampsFenetre.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/WinDev.h"
#include "services/dossier/EnregistrementFiche.h"
#include "services/dossier/IdentiteClient.h"
#include "services/dossier/PileFenetres.h"
#include "services/dossier/RoutinesFenetres.h"
#include "services/dossier/VerificationsDossier.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <algorithm>
#include <array>
#include <climits>
#include <optional>
#include <utility>

namespace droits {

// Fixed widths matter here: 9 characters of person and 8 of company, so that the prefix lines up
// with the table keys and with substr(17, 5) for the profession.
std::string prefixePersonne()
{
    return CompleteChaine(CodePersonneCourante, 9) + CompleteChaine(CodeSocieteCourante, 8);
}

// A search may stop on a neighbouring row when the key does not exist, so the key found is
// compared with the one asked for. On a miss the buffer is cleared, so that callers that ignore
// the result do not read another row's values.
bool litExact(const std::string& table, const std::string& nomCle, const std::string& cle)
{
    HLitRecherche(table, nomCle, cle);
    if (!HEnDehors() && recordBuffer(table)->keyText(1) == cle)
        return true;
    recordBuffer(table)->clear();
    return false;
}

bool litParChamp(const std::string& table, const std::string& nomCle, int champ, const std::string& valeur)
{
    HLitRecherche(table, nomCle, valeur);
    if (!HEnDehors() && recordBuffer(table)->text(champ) == valeur)
        return true;
    recordBuffer(table)->clear();
    return false;
}

// The keys are copied before any caller works on the rows, because rereading or deleting a row
// inside the scan could move the position that HLitSuivant continues from. b refers to the table's
// own buffer, so its key changes with each read; the scan stops at the first key without the
// prefix.
std::vector<std::string> clesCommencant(const std::string& table, const std::string& nomCle, const std::string& prefixe)
{
    std::vector<std::string> cles;
    const RecordBuffer& b = *recordBuffer(table);
    for (HLitRecherche(table, nomCle, prefixe); !HEnDehors() && b.keyText(1).rfind(prefixe, 0) == 0;
         HLitSuivant(table, nomCle))
        cles.push_back(b.keyText(1));
    return cles;
}

bool litPersonne(const std::string& prefixe)
{
    return litExact("CLISOC", "CODCLISOC", prefixe);
}

// Shows the row that CLISOC holds now, so litPersonne must have run before. The window title gets
// the surname first, the LIB_NOM field the first name first.
void affichePersonne(bool titre)
{
    const std::string nom = NettoieChaine(CLISOC.text(clisoc::NOM), 2);
    const std::string prenom = NettoieChaine(CLISOC.text(clisoc::PRENOM), 2);
    if (titre)
        ExecuteWinDev("Windows,TCourant," + nom + " " + prenom);
    AfficheChamp("LIB_NOM", prenom + " " + nom);
}

int ageActuel()
{
    return AgeEnAnnees(CLISOC.text(clisoc::DateNaiss), DateDuJour(0), 0);
}

int annee(const std::string& date)
{
    return ChaineEnEntier(Gauche(date, 4));
}

bool codeParmi(const std::string& code, std::initializer_list<const char*> codes)
{
    return std::any_of(codes.begin(), codes.end(), [&](const char* c) { return code == c; });
}

} // namespace droits

using namespace droits;

namespace {

// The lines of the profession list of "SAIPER": the letter that starts each
// line and its profession code.
constexpr std::array<std::pair<char, const char*>, 13> kProfessions = {{
    {'A', "03000"}, // employee
    {'B', "07000"}, // craftsman
    {'C', "08000"}, // trader
    {'D', "09030"},
    {'E', "09043"},
    {'F', "09006"}, // architects' fund
    {'G', "09025"},
    {'H', "09022"},
    {'I', "09023"}, // chartered accountants' fund
    {'J', "10001"}, // medical auxiliaries' fund
    {'K', "10003"}, // dental surgeons' fund
    {'L', "10006"}, // doctors' fund
    {'M', "09009"}, // lawyers' fund
}};

std::string professionDeLettre(const std::string& ligne)
{
    const char lettre = ligne.empty() ? ' ' : ligne.front();
    for (const auto& [l, code] : kProfessions)
        if (l == lettre)
            return code;
    return "03000";
}

// Gives the position from 1 in kProfessions, which the PROFES list is set to: 08000 gives 3, and 0
// stands for a code not in the table. The order of the table must therefore follow the lines of
// the window's list.
int ligneDeProfession(const std::string& code)
{
    for (size_t i = 0; i < kProfessions.size(); ++i)
        if (code == kProfessions[i].second)
            return static_cast<int>(i) + 1;
    return 0;
}

std::string champ(const std::string& nom)
{
    std::string valeur;
    RecupereChamp(nom, 0, valeur);
    return valeur;
}

// Tests for exactly eight digits, the form in which a date can end a period key and be compared as
// text.
bool dateComplete(const std::string& date)
{
    return date.size() == 8 && std::all_of(date.begin(), date.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The years a period covers, from its start year to its end year; a running
// period also covers the years its salaries were projected to.
std::pair<int, int> anneesCouvertes(const RecordBuffer& periode)
{
    const int fin = periode.text(periocli::ENCOURS) == "O" ? INT_MAX : annee(periode.text(periocli::FIN));
    return {annee(periode.text(periocli::DEBUT)), fin};
}

bool periodeEnCours(const RecordBuffer& periode)
{
    return periode.text(periocli::ENCOURS) == "O";
}

// COTFUTURE of the person's line of a profession (read in PROFCLI): "O"
// while one of its periods runs, else "N".
void ecritCotisationFuture(const std::string& ligneProfession)
{
    // Works from the stored periods, so a caller must have added, changed or deleted its own
    // period first. Reading stops at the first running period, and the PERIOCLI buffer may hold
    // another row afterwards.
    bool activite = false;
    for (const std::string& cle : clesCommencant("PERIOCLI", "CODCLISOCPER", ligneProfession))
        activite = activite || (litExact("PERIOCLI", "CODCLISOCPER", cle) && periodeEnCours(PERIOCLI));
    if (!litExact("PROFCLI", "CODCLISOCPROF", ligneProfession))
        return;
    PROFCLI.setText(profcli::COTFUTURE, activite ? "O" : "N");
    HModifie("PROFCLI");
}

void supprimeLignes(const std::string& table, const std::string& nomCle, const std::string& prefixe)
{
    for (const std::string& cle : clesCommencant(table, nomCle, prefixe))
        if (litExact(table, nomCle, cle))
            HSupprime(table);
}

// What the entry windows stored for the last period of `profession` of the
// person (`personne`: person and company, 17 characters): the employees'
// complementary points, and the fund rows that no remaining period of
// another profession writes too.
void supprimeLignesProfession(const std::string& personne, const std::string& profession)
{
    if (profession == "03000")
        supprimeLignes("RETCOSAL", "CODCLISOCRET", personne);
    // gardees collects the row names that the remaining professions still need. The caller must
    // already have deleted its period, or the profession would find itself here and keep its own
    // rows. Funds with a base section share PROFLIB, for example, so that row stays as long as one
    // such profession remains.
    std::vector<std::string> gardees;
    std::vector<std::string> professions;
    for (const std::string& cle : clesCommencant("PERIOCLI", "CODCLISOCPER", personne)) {
        const std::string autre = cle.substr(17, 5);
        if (std::find(professions.begin(), professions.end(), autre) != professions.end())
            continue;
        professions.push_back(autre);
        for (const std::string& nom : lignesFondsProfession(autre))
            gardees.push_back(nom);
    }
    for (const std::string& nom : lignesFondsProfession(profession))
        if (std::find(gardees.begin(), gardees.end(), nom) == gardees.end())
            supprimeLignes("AUXILMED", "CODCLISOCAUX", personne + nom);
}

// Deletes the period of `cle` (30 characters) and the salary years that no
// other period of its profession covers. With its last period, the
// profession goes: its salary years, the person's line of that profession
// and what the entry windows stored for it; otherwise the line projects
// while a remaining period runs. One unit of work.
void supprimePeriode(const std::string& cle)
{
    // The length test guards the substr calls below, and the read also fills PERIOCLI for
    // anneesCouvertes.
    if (cle.size() != 30 || !litExact("PERIOCLI", "CODCLISOCPER", cle))
        return;
    const std::string prefixe = cle.substr(0, 22);
    // Taken before HSupprime and before the loop below loads other periods into the same buffer.
    const std::pair<int, int> supprimees = anneesCouvertes(PERIOCLI);

    TransactionHF unite;
    HSupprime("PERIOCLI");
    std::vector<std::pair<int, int>> restantes;
    for (const std::string& autre : clesCommencant("PERIOCLI", "CODCLISOCPER", prefixe)) {
        if (litExact("PERIOCLI", "CODCLISOCPER", autre))
            restantes.push_back(anneesCouvertes(PERIOCLI));
    }
    for (const std::string& sal : clesCommencant("SALCLI", "CODCLISOCSAL", prefixe)) {
        // The year follows the 22-character prefix in the salary key. If 2000 to 2005 is deleted
        // and 2004 to 2010 remains, 2000 to 2003 go, while 2004 and 2005 are still covered and
        // stay.
        const int an = ChaineEnEntier(sal.substr(22, 4));
        const bool couverte = std::any_of(restantes.begin(), restantes.end(),
                                          [&](const auto& p) { return an >= p.first && an <= p.second; });
        const bool dansPeriode = an >= supprimees.first && an <= supprimees.second;
        // With no period left every salary year of the profession goes, even one outside the
        // deleted dates; otherwise a year outside the deleted period is left alone.
        if ((restantes.empty() || (dansPeriode && !couverte)) && litExact("SALCLI", "CODCLISOCSAL", sal))
            HSupprime("SALCLI");
    }
    if (restantes.empty()) {
        if (litExact("PROFCLI", "CODCLISOCPROF", prefixe))
            HSupprime("PROFCLI");
        // Runs after the period is gone, because it scans the remaining periods to decide which
        // fund rows to keep.
        supprimeLignesProfession(prefixe.substr(0, 17), prefixe.substr(17, 5));
    } else {
        ecritCotisationFuture(prefixe);
    }
    unite.valide();
}

// Another period of a profession, its running one ending at the working date.
struct AutrePeriode {
    std::string debut;
    std::string fin;
    bool enCours = false;
};

// The first period of the profession (`ligneProfession`, 22 characters) but
// `periode` itself that the dates `debut` to `fin` overlap.
std::optional<AutrePeriode> chevauchement(const std::string& ligneProfession, const std::string& periode,
                                          const std::string& debut, const std::string& fin)
{
    // Dates are eight-digit text with the year first, so comparing strings compares dates. Both
    // bounds count: a period ending 20100630 overlaps one starting 20100630, but not one starting
    // 20100701.
    const std::string aujourdhui = DateDuJour(0);
    for (const std::string& cle : clesCommencant("PERIOCLI", "CODCLISOCPER", ligneProfession)) {
        // The edited period is skipped by its stored key, otherwise it could clash with itself.
        if (cle == periode || !litExact("PERIOCLI", "CODCLISOCPER", cle))
            continue;
        AutrePeriode autre{PERIOCLI.text(periocli::DEBUT), PERIOCLI.text(periocli::FIN), periodeEnCours(PERIOCLI)};
        if (autre.enCours)
            autre.fin = aujourdhui;
        if (!(fin < autre.debut || debut > autre.fin))
            return autre;
    }
    return std::nullopt;
}

// Writes the retirement age into the person's row read last; false when the
// save failed (said).
bool ecritAge(bool personneLue, int age)
{
    // Without a person row there is nothing to write, and that counts as success so the window can
    // close.
    if (!personneLue)
        return true;
    // Writes the CLISOC buffer as litPersonne left it, so nothing between that read and this save
    // may load another person.
    return EnregistreFiche([&] {
               CLISOC.setInteger(clisoc::AgeRetraitePrevu, static_cast<int16_t>(age));
               CLISOC.setText(clisoc::MARQUE, "E");
               HModifie("CLISOC");
               return true;
           })
        != IssueEnregistrement::Echec;
}

} // namespace

void SaisiePeriodesRetraite(std::string& reponse, bool unePersonne, std::string& periode)
{
    OuvreFenetrePile(unePersonne ? "RETSAL0" : "RETSAL", "CAR**1");
    const std::string prefixe = prefixePersonne();
    std::string ageSaisi; // as typed, over a save that failed
    do {
        // Each pass reads the person again and rebuilds the list, so a deletion or a refused age
        // is followed by a fresh display of what is stored.
        const bool personneLue = litPersonne(prefixe);
        affichePersonne(true);
        int age = CLISOC.integer(clisoc::AgeRetraitePrevu);
        // A stored age below 45, which includes 0, is shown as 65; it reaches the table only if
        // the adviser saves.
        if (age < 45)
            age = 65;
        AfficheChamp("AGERET", ageSaisi.empty() ? std::to_string(age) : ageSaisi);
        ageSaisi.clear();

        ExecuteWinDev("Table,Supprime,RETSAL,*");
        const std::string aujourdhui = DateDuJour(0);
        for (HLitRecherche("PERIOCLI", "CODCLISOCPER", prefixe);
             !HEnDehors() && PERIOCLI.keyText(1).rfind(prefixe, 0) == 0; HLitSuivant("PERIOCLI", "CODCLISOCPER")) {
            const std::string profession = PERIOCLI.text(periocli::PROFESSION);
            std::string libelle;
            if (litExact("PROFES", "CODPROF", profession))
                libelle = NettoieChaine(PROFES.text(profes::LIBELLE), 2);
            // A running period is listed with today's date as its end, whatever FIN holds.
            const std::string fin = PERIOCLI.text(periocli::ENCOURS) == "O" ? aujourdhui : PERIOCLI.text(periocli::FIN);
            ExecuteWinDev("Table,Ajoute,RETSAL=" + libelle + "\t" + PERIOCLI.text(periocli::DEBUT) + "\t" + fin + "\t"
                          + PERIOCLI.keyText(1));
        }

        ExecuteWinDev("Ecran,Saisie");
        // OK*, XYZ and TF0 write the age; NEW, RET and ESC leave the person row as it is. DLT and
        // the internal code AGE are not in the loop's exit list, so both show the window again.
        reponse = ReponseWinDev;
        if (reponse == "NEW") {
            periode = prefixe;
        } else if (reponse == "DLT") {
            if (DemandeConfirmation())
                supprimePeriode(Gauche(champ("CODPER"), 30));
        } else if (reponse == "OK*" || reponse == "XYZ") {
            periode = Gauche(champ("CODPER"), 30);
            const int saisi = ChaineEnEntier(NettoieChaine(champ("AGERET"), 3));
            // A person aged 58 may enter 58 to 99; 57 or 100 is refused. ageSaisi stays empty
            // after such a refusal, so the next pass shows the stored age, whereas a failed save
            // shows the typed one.
            if (saisi < ageActuel()) {
                ExecuteWinDev("Erreur,L'âge de la retraite ne peut être inférieur à l'âge actuel !");
                reponse = "AGE";
            } else if (saisi > 99) {
                ExecuteWinDev("Erreur,L'âge de la retraite ne peut dépasser 99 ans !");
                reponse = "AGE";
            } else if (!ecritAge(personneLue, saisi)) {
                ageSaisi = champ("AGERET");
                reponse = "AGE";
            }
        } else if (reponse == "TF0") {
            // TF0 raises no error about the age: 40 or 120 is replaced by 65, 45 to 99 is taken as
            // typed, and the current age is not compared.
            const int saisi = ChaineEnEntier(NettoieChaine(champ("AGERET"), 3));
            // A save that failed keeps the window as typed, for the user to save again.
            if (!ecritAge(personneLue, saisi < 45 || saisi > 99 ? 65 : saisi)) {
                ageSaisi = champ("AGERET");
                reponse = "AGE";
            }
        }
    } while (!codeParmi(reponse, {"RET", "OK*", "NEW", "ESC", "TF0", "XYZ"}));
    FermeFenetrePile("CAR**1", reponse);
}

void SaisiePeriode(std::string& periode, const std::string& mode, std::string& reponse, bool unePersonne)
{
    ExecuteWinDev(std::string("Ouvre,") + (unePersonne ? "SAIPER1" : "SAIPER"));
    const std::string prefixe = prefixePersonne();
    litPersonne(prefixe);
    affichePersonne(false);

    // A period that is not stored (none was chosen in the list, or it was
    // deleted meanwhile) is entered as a new one.
    std::string modePeriode = mode == "NEW" ? "NEW" : "UPD";
    std::string professionStockee;
    if (modePeriode == "UPD") {
        litExact("PROFCLI", "CODCLISOCPROF", Gauche(periode, 22));
        // The tests ask for a full key, one that belongs to the current person, and a row that
        // still exists. If one fails, the entry goes on as NEW.
        if (periode.size() == 30 && periode.rfind(prefixe, 0) == 0 && litExact("PERIOCLI", "CODCLISOCPER", periode)) {
            professionStockee = PERIOCLI.text(periocli::PROFESSION);
            AfficheChamp("PROFES", std::to_string(ligneDeProfession(professionStockee)));
            AfficheChamp("DATEDEB", PERIOCLI.text(periocli::DEBUT));
            AfficheChamp("DATEFIN", PERIOCLI.text(periocli::FIN));
            if (PERIOCLI.text(periocli::ENCOURS) == "O") {
                AfficheChamp("YES_NO", "1");
            } else {
                AfficheChamp("YES_NO", "2");
                ExecuteWinDev("ECRAN,SELECTION,+,DATEFIN");
            }
            // The period keeps its profession.
            ExecuteWinDev("ECRAN,SELECTION,G,PROFES");
        } else {
            modePeriode = "NEW";
        }
    }

    for (;;) {
        ExecuteWinDev("Ecran,Saisie");
        reponse = ReponseWinDev;
        if (reponse == "ESC" || reponse == "RET")
            break;
        if (reponse != "OK*")
            continue;

        // The stored profession wins, since it is part of the period's key and names the
        // profession line the period belongs to.
        std::string profession = professionStockee;
        if (profession.empty()) {
            std::string ligne;
            ChoixListe("PROFES", 1, ligne);
            profession = professionDeLettre(ligne);
        }
        const bool enCours = Gauche(champ("YES_NO"), 1) == "1" || Gauche(champ("YES_NO"), 1) == "O";
        const std::string debut = Gauche(champ("DATEDEB"), 8);
        const std::string finSaisie = Gauche(champ("DATEFIN"), 8);
        // The end date is required only when the period does not run. The cursor then goes to the
        // start date if that is wrong, otherwise to the end date.
        if (!dateComplete(debut) || (!enCours && !dateComplete(finSaisie))) {
            ExecuteWinDev("ERREUR,La période saisie est incorrecte : donnez ses dates de début et de fin.");
            ExecuteWinDev(std::string("ECRAN,PREMIER,") + (dateComplete(debut) ? "DATEFIN" : "DATEDEB"));
            continue;
        }
        if (!VerifiePeriode(prefixe + profession, modePeriode))
            continue;
        // A changed period that would overlap another of its profession (or
        // take its key) is refused; nothing is written.
        if (modePeriode == "UPD") {
            // A running period is tested up to today, the same end that is stored for it below.
            // The key passed is the one the period still has in the table, so it is left out of
            // its own search.
            const std::optional<AutrePeriode> autre
                = chevauchement(prefixe + profession, periode, debut, enCours ? DateDuJour(0) : finSaisie);
            if (autre) {
                ExecuteWinDev("ERREUR,Cette période chevauche la période "
                              + (autre->enCours ? "en cours depuis le " + DateJJMMAAAA(autre->debut)
                                                : "du " + DateJJMMAAAA(autre->debut) + " au " + DateJJMMAAAA(autre->fin))
                              + " de la même profession : corrigez sa date de début ou de fin.");
                ExecuteWinDev("ECRAN,PREMIER,DATEDEB");
                continue;
            }
        }

        // A save that failed keeps the window as typed, for the user to save again.
        const std::string periodeLue = periode;
        const IssueEnregistrement issue = EnregistreFiche([&] {
            if (modePeriode == "NEW") {
                // Clearing first keeps fields of the row read last out of the new one.
                PERIOCLI.clear();
                PERIOCLI.setText(periocli::CODCLI, Gauche(prefixe, 9));
                PERIOCLI.setText(periocli::CODSOC, prefixe.substr(9, 8));
                PERIOCLI.setText(periocli::PROFESSION, profession);
            } else {
                // Must come before periode is reassigned below: the row is found by its old key,
                // and a changed start date changes that key's last 8 characters.
                litExact("PERIOCLI", "CODCLISOCPER", periode);
            }
            PERIOCLI.setText(periocli::DEBUT, debut);
            PERIOCLI.setText(periocli::FIN, enCours ? DateDuJour(0) : finSaisie);
            PERIOCLI.setText(periocli::ENCOURS, enCours ? "O" : "N");
            PERIOCLI.setText(periocli::MARQUE, "E");
            periode = prefixe + profession + debut;
            if (modePeriode == "NEW")
                HAjoute("PERIOCLI");
            else
                HModifie("PERIOCLI");

            const std::string ligneProfession = prefixe + profession;
            // Done after the period is written, because ecritCotisationFuture reads the stored
            // periods, this one included. Without a profession line yet, one is created instead.
            if (litExact("PROFCLI", "CODCLISOCPROF", ligneProfession)) {
                ecritCotisationFuture(ligneProfession);
            } else {
                PROFCLI.clear();
                PROFCLI.setText(profcli::CODCLI, Gauche(prefixe, 9));
                PROFCLI.setText(profcli::CODSOC, prefixe.substr(9, 8));
                PROFCLI.setText(profcli::CODPROF, profession);
                PROFCLI.setText(profcli::COTFUTURE, enCours ? "O" : "N");
                PROFCLI.setText(profcli::MARQUE, "E");
                HAjoute("PROFCLI");
            }
            return true;
        });
        if (issue == IssueEnregistrement::Echec) {
            // The save had already put the new key in periode; the old one is put back so that the
            // next attempt looks for the row under its stored key.
            periode = periodeLue;
            continue;
        }
        break;
    }
    ExecuteWinDev("Ferme");
}

namespace {

// The run of one entry: the answer code of the last window, the step and the
// period the steps pass on.
struct SaisieCarriere {
    bool unePersonne = false;
    std::string reponse;
    std::string reponseListe;
    std::string periode;
    // 1 is the list of periods, 2 one period, 3 the yearly salaries, 4 the points of the scheme or
    // fund.
    int etape = 1;

    // Steps 1 to 4 until the adviser leaves, goes back before step 1 or keeps
    // the windows open.
    void etapes()
    {
        // For an employee OK* leads through 1, 2, 3, 4 and back to 1, and RET from a later step
        // goes one back. XYZ moves no step and leaves at the bottom of the loop.
        for (;;) {
            if (etape == 1) {
                SaisiePeriodesRetraite(reponse, unePersonne, periode);
                if (codeParmi(reponse, {"ESC", "TF0"}))
                    return;
                if (reponse == "OK*" || reponse == "NEW")
                    etape = 2;
                else if (reponse == "RET")
                    return;
            } else if (etape == 2) {
                // The mode is worked out from the previous answer before the call overwrites
                // reponse; coming back from step 3 with RET therefore edits the stored period.
                SaisiePeriode(periode, reponse == "NEW" ? "NEW" : "UPD", reponse, unePersonne);
                if (codeParmi(reponse, {"ESC", "TF0"}))
                    return;
                etape = reponse == "OK*" ? 3 : reponse == "RET" ? 1
                                                                : etape;
            } else {
                const std::string profession = Milieu(periode, 18, 5);
                const bool salarie = codeParmi(profession, {"03000", "07000", "08000"});
                const bool liberale = Gauche(profession, 2) == "09" || Gauche(profession, 2) == "10";
                if (!salarie && !liberale) {
                    etape += reponse == "OK*" ? 1 : reponse == "RET" ? -1
                                                                     : 0;
                    if (etape != 1)
                        return;
                    continue;
                }
                // A liberal profession has no salary window: at step 3 no branch runs and reponse
                // is still the code that led here, so OK* moves on to 4, and RET coming back from
                // 4 moves on to 2.
                if (salarie && etape == 3)
                    SaisieSalairesPeriode(profession, unePersonne, reponse);
                else if (etape == 4 && profession == "03000")
                    SaisiePointsArrcoAgirc(unePersonne, reponse);
                else if (etape == 4 && profession == "07000")
                    SaisiePointsArtisan(periode, unePersonne, reponse);
                else if (etape == 4 && profession == "08000")
                    SaisiePointsIndustriel(periode, unePersonne, reponse);
                else if (etape == 4)
                    reponse = SaisieCaisseLiberale(periode, profession, unePersonne);
                if (codeParmi(reponse, {"ESC", "TF0"}))
                    return;
                etape += reponse == "OK*" ? 1 : reponse == "RET" ? -1
                                                                 : 0;
                // OK* at step 4 returns to the list, ready for another period.
                if (etape > 4)
                    etape = 1;
                if (etape < 1)
                    return;
            }
            if (reponse == "XYZ")
                return;
        }
    }
};

} // namespace

void SaisieDroitsRetraite(const std::string& origine, const std::string& profession)
{
    SaisieCarriere run;
    run.unePersonne = !profession.empty();
    OrigineEcran = Gauche(origine, 10);
    const std::string liste = "LST***,";
    if (run.unePersonne)
        PileFermee = true;
    else
        OuvreFenetreListe("LSTSAL2");
    do {
        // With only the list on the window stack, a person is chosen and the steps start again at
        // 1.
        if (PileFenetres == liste) {
            SelectionDirigeants("LSTSAL2", "-- La reconstitution de carrière --", run.reponseListe);
            run.etape = 1;
        }
        if (PileFermee)
            run.etape = 1;
        // The steps run for a person just selected, for an entry whose CAR** window is still on
        // the stack, and for the single-person entry, which set PileFermee above.
        if (run.reponseListe == "SEL" || PileFenetres.find("CAR**") != std::string::npos || PileFermee)
            run.etapes();
    } while (run.reponseListe != "ESC" && PileFenetres == liste);
    FermeFenetreListe();
}
