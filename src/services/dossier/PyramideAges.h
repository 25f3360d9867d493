#pragma once

#include "services/dossier/EffectifsTapes.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class RecordBuffer;

// The age pyramid of the open company: its headcounts by category and age
// band, kept in the company row (SOCIETE fields 23 to 28: NBDIR, NBCAD,
// NBART36, NBNCAD, NBAUT, TOTEFF). Element 1 of each array is the total,
// elements 2 to 7 the bands under 20, 20-29, 30-39, 40-49, 50-59, 60 and over.
// TOTEFF is the sum of NBCAD, NBART36, NBNCAD and NBAUT, element by element:
// every salaried employee, directors apart; plus, in element 1, a total the
// optimisation windows took alone beyond those rows (FixeEffectifSalarie).

// The stored arrays are the staff at the date field 89 holds (the working
// date of their last write), for every reader and for older programs: the
// figures typed (services/dossier/EffectifsTapes.h), kept beside them, and
// the persons as their cards read. Arrays found changed by a program that
// does not keep the figures are taken again as figures typed at their date.
// A director of category "1" with « Dirigeant » is in no row.

// SOCIETE field 89 (t9): the date the arrays count the staff at, YYYYMMDD.
constexpr int kChampDateEffectifs = 89;

// Reads the open company's row into the SOCIETE buffer and recounts its
// arrays from the persons present at the working date, which becomes their
// date: « Recompter les salariés », which drops every figure typed (NBAUT is
// kept). Nothing is written. True when the buffer holds the row, the table
// standing on it (a change can be written at once); false, the buffer left as
// it was, when the company has no row.
bool LitEffectifs();

// The part typed by hand of the company in the SOCIETE buffer at the working
// date (PersonnelALaDate::saisis()).
TableauEffectifs EffectifsSaisis();

// The figures of a company row (`societe`, company `code`) and its persons
// counted, one walk: at the figures' date, at `date` and, when given, at
// `travail`. Figures not kept are taken from the arrays.
struct PersonnelCompte {
    EffectifsTapes tapes;
    bool stockes = false; // kept beside the arrays
    ComptesPersonnes aTapes{}, aDate{}, aTravail{};
    ComptesPersonnes entrees{}; // by category, at the figures' date, when not kept
    std::array<int16_t, 7> autres{}; // NBAUT
};
PersonnelCompte ComptePersonnel(const RecordBuffer& societe, const std::string& code, const std::string& date,
                                const std::string& travail = {}, bool positionne = false);

// The arrays of `societe` written again as the staff at `travail` (which
// PersonnelCompte counted), with the figures of `p`.
void RecompteTableaux(RecordBuffer& societe, const PersonnelCompte& p, const std::string& travail);

// Whether a person is a salaried director: category "1" with the field
// Dirigeant "1" (not in the optimisation edition, where that field tells an
// associate). He is no staff and no non-salaried director.
bool DirigeantSalarie(std::string_view categorie, std::string_view dirigeant);

// The row of TableauEffectifs that counts a person at a date: his
// category's (NBDIR for category "0", the non-salaried directors); -1 for
// none, a salaried director included.
int LigneEffectifs(std::string_view categorie, std::string_view dirigeant);

// Whether the person in `personne` (a CLISOC row: CATEGORIE, Dirigeant,
// DateEntreprise) is of the staff at `date`: counted in a salaried row
// (cadres, articles 36, non cadres) and present then (PresentALaDate).
bool SalarieALaDate(const RecordBuffer& personne, std::string_view date);

// What a person entered (a CLISOC row, as above) is at `date`, as the
// messages that count a company's persons tell them: hired after it, a
// non-salaried director (category "0"), a salaried director, else one of
// the salaried (whatever his category).
enum class PlaceALaDate { EmbaucheApres,
                          DirigeantNonSalarie,
                          DirigeantSalarie,
                          Salarie };
PlaceALaDate PlaceDeLaPersonne(const RecordBuffer& personne, std::string_view date);

// The closing messages' sentence on the persons imported who filled typed
// places; "" for none.
std::string PhrasePlacesOccupees(int occupees);

// One staff at a date: the open company (SOCIETE buffer, CodeSocieteCourante)
// at `date` (YYYYMMDD), from one walk of its persons. Reads only: the CLISOC
// buffer and the positions are left as they were. A run (a study, a
// valuation, a loop of statements) builds it once and hands it to its
// readers.
//
// The staff is Effectifs() of the figures typed and of the persons present
// at `date`, banded then (a director of category "1" with « Dirigeant » in no
// row), and at the figures' date. "Autres" is as stored.
class PersonnelALaDate {
public:
    explicit PersonnelALaDate(const std::string& date);
    // The same for the company row in `societe` (a window's working copy).
    PersonnelALaDate(const std::string& date, const RecordBuffer& societe);

    const std::string& date() const { return date_; }
    const TableauEffectifs& effectifs() const { return effectifs_; }
    // The salaried staff at the date (TOTEFF, element 1): the thresholds of
    // 11 and 50 employees read it.
    int effectifSalarie() const { return effectifs_[5][0]; }
    // Row `ligne` of effectifs() at the date, element 1.
    int effectif(int ligne) const { return effectifs_[static_cast<size_t>(ligne)][0]; }
    // The part typed by hand, rows as effectifs(): what NBDIR to NBNCAD count
    // beyond their persons, NBAUT, and in TOTEFF the total typed alone.
    const TableauEffectifs& saisis() const { return saisis_; }
    // The salaried rows at the date, element 1, without a total typed alone:
    // the least salaried staff a total may say.
    int effectifDesLignes() const { return effectifSalarie() - saisis_[5][0]; }

private:
    PersonnelALaDate(const std::string& date, const RecordBuffer& societe, const std::string& code);

    std::string date_;
    TableauEffectifs effectifs_{};
    TableauEffectifs saisis_{};
};

// The headcounts at `date` of the company in the SOCIETE buffer
// (PersonnelALaDate(date).effectifs()).
TableauEffectifs EffectifsALaDate(const std::string& date);

// Sets the total typed alone of the company row in `societe` so that its
// salaried staff at `date` is `effectif`, typed in a window that shows that
// staff; its arrays follow. "" when done (or nothing to do); the
// refusal, nothing changed, when `effectif` is below the rows at that date
// (PersonnelALaDate::effectifDesLignes).
std::string FixeEffectifSalarie(RecordBuffer& societe, int effectif, const std::string& date);

// Shows the headcounts at the working date (EffectifsALaDate) in the window
// fields "NBDIR,1" ... "TOTEFF,7": the total row is the one every reader
// takes, a total typed alone included.
void AfficheEffectifs();

// Reads the window fields back as the staff of the working date. A row that
// differs from what the window showed (AfficheEffectifs) becomes that row's
// figures typed, dated the working date; one whose bands alone changed, its
// total kept, keeps its figures' date with the places moved between its bands
// when that shows what was typed; the other rows keep their figures and date,
// and a total typed alone what it left. Saved as shown, nothing changes.
// Writes the company row, unless the buffer no longer holds the open company:
// then the user is told and the company is closed. True when written.
bool Ecrit_Pyramide();
