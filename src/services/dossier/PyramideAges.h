#pragma once

#include <array>
#include <optional>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

class RecordBuffer;

// The age pyramid of the open company: its headcounts by category and age
// band, kept in the company row (SOCIETE fields 23 to 28: NBDIR, NBCAD,
// NBART36, NBNCAD, NBAUT, TOTEFF). Element 1 of each array is the total,
// elements 2 to 7 the bands under 20, 20-29, 30-39, 40-49, 50-59, 60 and over.
// TOTEFF is the sum of NBCAD, NBART36, NBNCAD and NBAUT, element by element:
// every salaried employee, directors apart; plus, in element 1, a total the
// optimisation windows took alone beyond those rows (FixeEffectifSalarie).

// The stored arrays have one meaning, whatever window wrote them: every
// person entered (categories "0" to "3", whatever his entry date), each in
// element 1 and in the band of his age at DateEffectifs (SOCIETE field 89;
// a row without it bands them at the date it is read at), plus the part
// typed by hand: what the arrays count beyond those persons. "Autres"
// (NBAUT) is typed by hand only. DateEffectifs is the date the figures were
// typed for: only a figure typed again (« Pyramide des âges » changed,
// « Recompter ») moves it; a row without it takes the working date at its
// first write. Every write keeps that part as the persons' cards read at
// that date (PartSaisie): a person present then fills a typed place of his
// row while one is left, whenever and however he was entered, and gives it
// back once a correction moves him out of that date or row; one who joins
// later adds. The places as typed (PlacesSaisies) and the persons the typed
// figures count (CLISOC CompteSaisi) are kept for that. A person added or
// deleted moves the arrays by one at most (one deleted takes his place
// away), an import, the staff list or a card's correction counts the
// persons again; « Recompter » alone drops the typed part. A director of
// category "1" is counted in NBCAD and TOTEFF here, as entered; the
// headcounts at a date count him in no row.

// SOCIETE field 89 (t9, DateEffectifs): YYYYMMDD.
constexpr int kChampDateEffectifs = 89;

// Reads the open company's row into the SOCIETE buffer and recounts its
// arrays from every person entered, banded at the working date, which
// becomes DateEffectifs: « Recompter les salariés », the only count that
// drops the part typed by hand (NBAUT is kept). Nothing is written. True when
// the buffer holds the row, the table standing on it (a change can be
// written at once); false, the buffer left as it was, when the company has no
// row.
bool LitEffectifs();

// Rows NBDIR, NBCAD, NBART36, NBNCAD, NBAUT, TOTEFF; elements 1 to 7.
using TableauEffectifs = std::array<std::array<int16_t, 7>, 6>;

// The part typed by hand of the company in the SOCIETE buffer
// (PersonnelALaDate::saisis()).
TableauEffectifs EffectifsSaisis();

// Whether each person entered (by CODCLI) is counted at the headcount's
// date: present then, in a row of TableauEffectifs.
using PresencesSaisie = std::unordered_map<std::string, bool>;

// The part typed by hand of a company's headcounts as a unit of work that
// writes its persons finds it before its first write. The count after the
// writes (CompteEffectifs, LitEffectifs) keeps the headcounts' date and
// makes that part a function of the dossier as it stands: the places as
// typed (SOCIETE PlacesSaisies, element 1 by row), less those the persons
// the typed figures do not count (CLISOC CompteSaisi) fill as their cards now
// read: a person present at that date fills a typed place of his row (a
// non-salaried director one of the directors; a salaried director none), then
// one of a salaried total typed alone, while one is left; he gives it back
// once he leaves that date or that row. A person deleted leaves with the
// place he filled. A person who joins after that date fills none. Where the places as typed are unknown (rows
// written before them, figures typed since) or no longer match the arrays,
// the count takes this part as the places typed and the persons present at
// that date then as those it counts, and writes both.
class PartSaisie {
public:
    PartSaisie() = default; // a company without a row: nothing typed
    // The part of the company in the SOCIETE buffer (CodeSocieteCourante),
    // as if the person of code `sauf` (a CODCLI) were not entered. The
    // buffers and the tables' positions are left as they were.
    static PartSaisie lue(const std::string& sauf = {});

    const TableauEffectifs& saisis() const { return saisis_; }

    // Element 1 of the rows NBDIR to NBNCAD, then of the total typed alone.
    using Places = std::array<int32_t, 5>;
    using Bandes = std::array<std::array<int32_t, 7>, 4>;

private:
    friend int CompteEffectifs(const PartSaisie& avant);
    friend bool LitEffectifs(const PartSaisie& avant, int& occupees);
    friend bool OccupePlaceSaisie(const RecordBuffer& personne, int sens);
    // The places as typed: stored, or this part where they are unknown.
    Places tapees() const;
    // This part once the persons the typed figures do not count, present at
    // its date (`nouvelles`, rows NBDIR to NBNCAD, elements 1 to 7), have
    // filled the places as typed `tapees`: the bands follow, places taken
    // from the bands of `nouvelles`, given back to those of `rendues`, else
    // to the fullest of `entrees`. `occupees` tells how many places were taken.
    TableauEffectifs apres(const Places& tapees, const Bandes& nouvelles, const Bandes& rendues,
                           const Bandes& entrees, int& occupees) const;
    // The SOCIETE buffer's arrays counted again at this part's date, the
    // places filled as the persons now read: how many were taken since.
    int compte(bool positionne) const;

    TableauEffectifs saisis_{};
    std::string date_; // DateEffectifs then
    std::string sauf_;
    std::optional<Places> tapees_; // stored and matching the arrays
    Bandes nouvelles_{}; // as the marks read then, with `tapees_`
    PresencesSaisie connues_; // the persons entered then: counted by the typed figures or not
};

// LitEffectifs, the arrays being the persons entered plus what `avant` keeps
// as they now read (`occupees`: the places they filled), at its date.
bool LitEffectifs(const PartSaisie& avant, int& occupees);

// The same count into the company already in the SOCIETE buffer (that of
// CodeSocieteCourante, not read again): for a company about to be written
// with its persons' counts. The tables' positions are left alone. The number
// of new persons who filled a typed place.
int CompteEffectifs(const PartSaisie& avant);

// The SOCIETE buffer's typed part as the person of `personne` comes or
// leaves (PartSaisie): `sens` 1 for a CLISOC row just written, not counted
// yet, who fills a typed place when he can (the arrays lowered by it: true);
// -1 for one about to be deleted, still counted, who leaves with the place he
// filled (the places as typed lose it; false).
bool OccupePlaceSaisie(const RecordBuffer& personne, int sens = 1);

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
// The headcounts combine, row by row (directors and the three categories):
// - the persons of the row present at `date` (PresentALaDate), banded by
//   their age at `date`; a director of category "1" (« Dirigeant » Oui) in
//   no row: neither staff nor non-salaried director;
// - the part typed by hand: what the stored row exceeds the row's persons
//   entered (all of them, banded at DateEffectifs), never below 0; its bands
//   brought back to its total (in proportion) when the stored bands add up
//   to the stored total. It does not move with `date`.
// "Autres" is as stored. The total row (TOTEFF) is the four salaried rows
// at `date`, plus what the stored total holds beyond its stored rows (a total
// typed alone), less the persons entered beyond their stored rows, whom such
// a total already counts.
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

// Sets TOTEFF element 1 of the company row in `societe` so that its salaried
// staff at `date` is `effectif`, typed in a window that shows that staff: a
// total typed alone, beyond its rows. "" when done (or nothing to do); the
// refusal, nothing changed, when `effectif` is below the rows at that date
// (PersonnelALaDate::effectifDesLignes).
std::string FixeEffectifSalarie(RecordBuffer& societe, int effectif, const std::string& date);

// Shows the headcounts at the working date (EffectifsALaDate) in the window
// fields "NBDIR,1" ... "TOTEFF,7": the total row is the one every reader
// takes, a total typed alone included.
void AfficheEffectifs();

// Reads the window fields back as the staff of the working date. When one
// differs from what the window showed (AfficheEffectifs), stores the arrays
// banded at the working date, which becomes DateEffectifs, keeping the
// persons entered who join after it and a total typed alone; saved as shown,
// the arrays and their date stay. Writes the company row, unless the buffer
// no longer holds the open company: then the user is told and the company is
// closed. True when written.
bool Ecrit_Pyramide();
