#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class RecordBuffer;

// Rows NBDIR, NBCAD, NBART36, NBNCAD, NBAUT, TOTEFF; elements 1 to 7.
using TableauEffectifs = std::array<std::array<int16_t, 7>, 6>;

// The typed headcount of a company, kept in its row: the figures as typed in
// the four rows of persons (directors, cadres, articles 36, non cadres; element
// 1 and the age bands), the salaried persons a total typed alone counts beyond
// those rows, and the date they describe. Nothing else is kept for them. They
// change only when figures are typed (the pyramid saved with a change,
// « Recompter », a total typed in the optimisation windows), when a person
// among them is deleted (his row and band lose one) and when a person among
// them changes row (he carries his place to the new row and band). A person is
// among the figures of a row and band when he is present at their date in
// them and the persons so present are not more than the figure.
struct EffectifsTapes {
    using Ligne = std::array<int32_t, 7>;
    std::array<Ligne, 4> lignes{};
    // The total typed alone: salaried persons present at `date` beyond the
    // figures of their rows (element 1).
    int32_t auDela = 0;
    std::string date; // YYYYMMDD
    // The bands of a total typed alone, which only arrays written without
    // the record hold (the record has no room for them): kept while they
    // are, the record then left unwritten.
    Ligne bandesSeul{};

    bool rien() const;
    bool operator==(const EffectifsTapes&) const = default;
};

// Persons by row (NBDIR to NBNCAD) and element, present at one date.
using ComptesPersonnes = std::array<EffectifsTapes::Ligne, 4>;

// Where a person counts at a date: his row (-1: none, a salaried director,
// another category, or not yet hired) and his band (array index 1 to 6).
struct PlacePersonne {
    int ligne = -1;
    int bande = 0;
    bool operator==(const PlacePersonne&) const = default;
};

// A person's fields the headcount reads.
struct FichePersonne {
    std::string code, categorie, dirigeant, entree, naissance;
    static FichePersonne de(const RecordBuffer& personne);
    // His row whatever his entry date; banded at `date`.
    PlacePersonne rang(std::string_view date) const;
    // His place at `date`: none before his entry.
    PlacePersonne place(std::string_view date) const;
    // The row of his category whatever his entry date or « Dirigeant », as
    // arrays written without the figures count him; banded at `date`.
    PlacePersonne inscrite(std::string_view date) const;
};

void Compte(ComptesPersonnes& comptes, const PlacePersonne& place, int sens = 1);

// The staff at a date, the one function every count calls: for each row and
// element, the figure typed less the persons present at the figures' date in
// them (`aTapes`), never below 0, plus the persons present at the date
// (`aDate`); NBAUT as stored (`autres`); TOTEFF the salaried rows and
// « Autres », plus in element 1 the total typed alone beyond the persons it
// counts. `saisis` (when given) gets the part beyond the persons: rows as
// the staff, TOTEFF the total typed alone.
TableauEffectifs Effectifs(const EffectifsTapes& tapes, const ComptesPersonnes& aTapes,
                           const ComptesPersonnes& aDate, const std::array<int16_t, 7>& autres,
                           TableauEffectifs* saisis = nullptr);

// The figures kept in the company row `societe`; none when blank, unreadable,
// or when its arrays (or their date) were written since by a program that
// does not keep them.
std::optional<EffectifsTapes> EffectifsTapesStockes(const RecordBuffer& societe);

// The date of arrays that come without their figures: the date they band
// their persons at (SOCIETE field 89), else the company's study date, else
// `dateTravail`.
std::string DateDesTableaux(const RecordBuffer& societe, const std::string& dateTravail);

// Arrays that come without their figures taken as typed at `date`, as such
// arrays count: every person entered (`entrees`, by category, banded then)
// plus a part typed by hand. Where that part is above 0, the figure is it and
// the persons present then (`presentes`); the total beyond the salaried rows,
// « Autres » and the persons entered beyond their rows is a total typed alone.
EffectifsTapes EffectifsDesTableaux(const RecordBuffer& societe, const std::string& date,
                                    const ComptesPersonnes& presentes, const ComptesPersonnes& entrees);

// Whether the row's figures are nothing but its persons, without reading any:
// kept and empty, or arrays with no person in any row.
bool RienDeTape(const RecordBuffer& societe);

// The arrays of `societe` set to `effectifs` (the staff at `date`, which
// becomes their date, field 89; NBAUT left as it is), and the figures kept
// with them.
void EcritEffectifs(RecordBuffer& societe, const EffectifsTapes& tapes, const TableauEffectifs& effectifs,
                    const std::string& date);

// The persons of company `code`, one walk, their fields only: `lis` for each.
// The CLISOC buffer comes back whole; `positionne` leaves the table as the
// walk of whole records leaves it.
void ParcourtPersonnes(const std::string& code, bool codes, const std::function<void(const FichePersonne&)>& lis,
                       bool positionne = false);

// Persons deleted: `supprimes` those of them present at the figures' date
// (counted there), `restantes` the persons present then after them. Each
// element among whose figure they were loses one each; the total typed alone
// loses those beyond their rows it counted.
void RetireSupprimes(EffectifsTapes& tapes, const ComptesPersonnes& supprimes, const ComptesPersonnes& restantes);

// A person present at the figures' date whose row changes from `avant` to
// `apres` (banded at that date), `presentes` counting him as before (and
// after, on return): among the figures of his row and band, he carries one
// place to the new row and band; among those of a total typed alone and no
// longer salaried, that total loses him.
void DeplacePlace(EffectifsTapes& tapes, const PlacePersonne& avant, const PlacePersonne& apres,
                  ComptesPersonnes& presentes);

// A person present at the figures' date whose band changes (his birth date
// corrected) from `avant` to `apres`, in one row, `presentes` counting him as
// before: among the figure of his old band, he carries that place to the new
// one.
void DeplaceBande(EffectifsTapes& tapes, const PlacePersonne& avant, const PlacePersonne& apres,
                  const ComptesPersonnes& presentes);

// How many places typed (element 1 of the rows and of a total typed alone)
// the persons filled from `avant` to `apres` (PersonnelALaDate::saisis()).
int PlacesOccupees(const TableauEffectifs& avant, const TableauEffectifs& apres);

// Persons deleted from one company as one batch: each noted before his rows
// go, then the figures and the arrays changed once. A company with nothing
// typed walks none of its persons; otherwise one walk for the whole batch.
class SuppressionsEffectifs {
public:
    // `encorePresentes`: the persons noted may still be in the table when
    // the batch is applied (they are not counted there).
    explicit SuppressionsEffectifs(std::string societe, bool encorePresentes = false);
    // The person in `personne` (a CLISOC row), about to be deleted.
    void ajoute(const RecordBuffer& personne);
    // After the deletions: the company read again and written with its
    // figures and arrays; the error naming `routine` when its row is not the
    // company's. False when nothing could be written.
    bool applique(const std::string& routine);
    bool vide() const { return personnes_.empty(); }

private:
    std::string societe_;
    bool encorePresentes_ = false;
    std::vector<FichePersonne> personnes_;
};
