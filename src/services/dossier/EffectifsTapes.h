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
// 1 and the age bands), each row with the date it describes, and the total
// typed alone (the salaried persons it counts beyond those rows, element 1,
// and its bands) with its own date. Nothing else is kept for them. A row
// changes only when its figures are typed (the pyramid saved with a change of
// that row, « Recompter », a total typed in the optimisation windows), when a
// person among them is deleted (his row and one of its bands lose one place)
// and when a person among them changes row (he carries his place to the new
// row and band). Who is among a row's figures is decided once for the row and
// its bands (Repartition): the persons present at the row's date, up to its
// figure, each in a place of his own band where one is left.
struct EffectifsTapes {
    using Ligne = std::array<int32_t, 7>;
    std::array<Ligne, 4> lignes{};
    // The date each row describes (YYYYMMDD); empty: `date`.
    std::array<std::string, 4> dates;
    // The total typed alone: salaried persons beyond the figures of their
    // rows (element 1); the bands of it (elements 2 to 7).
    int32_t auDela = 0;
    Ligne bandesSeul{};
    std::string date; // the total typed alone's, YYYYMMDD

    // Every row and the total typed alone at `date`, nothing typed.
    static EffectifsTapes aLaDate(const std::string& date);
    const std::string& dateDe(size_t ligne) const;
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
    // His row whatever the date (-1: none).
    int ligne() const;
    // His row whatever his entry date; banded at `date`.
    PlacePersonne rang(std::string_view date) const;
    // His place at `date`: none before his entry.
    PlacePersonne place(std::string_view date) const;
    // The row of his category whatever his entry date or « Dirigeant », as
    // arrays written without the figures count him; banded at `date`.
    PlacePersonne inscrite(std::string_view date) const;
};

void Compte(ComptesPersonnes& comptes, const PlacePersonne& place, int sens = 1);

// Where the person `f` counts among the figures of `tapes`: his place at the
// date of his row's figures.
PlacePersonne PlaceTapee(const EffectifsTapes& tapes, const FichePersonne& f);

// A row's figures (`tape`) and its persons present at their date
// (`personnes`, by element): who of them are among the figures, by element
// (`parmi`), and the places typed left beyond them (`reste`). The persons up
// to the figure are among it, whatever their band; each takes a place of his
// own band where one is left, then one typed without a band, then one of the
// band with the most places left (the younger first). A row whose bands add
// up to its figure leaves bands that add up to what is left of it.
struct Repartition {
    EffectifsTapes::Ligne parmi{}, reste{};
};
Repartition Repartit(const EffectifsTapes::Ligne& tape, const EffectifsTapes::Ligne& personnes);

// The salaried persons (`personnes`, present at their rows' dates) beyond the
// figures of their rows, by element: those the total typed alone counts.
EffectifsTapes::Ligne AuDelaDesLignes(const EffectifsTapes& tapes, const ComptesPersonnes& personnes);

// The staff at a date, the one function every count calls: for each row, the
// places its figures leave beyond its persons present at its date
// (`aTapes`, Repartit), plus the persons present at the date (`aDate`);
// NBAUT as stored (`autres`); TOTEFF the salaried rows and « Autres », plus
// what the total typed alone leaves beyond the persons its rows' figures do
// not count. `saisis` (when given) gets the part beyond the persons: rows as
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

// Arrays that come without their figures taken as typed at `date` (every row
// and the total typed alone), as such arrays count: every person entered
// (`entrees`, by category, banded then) plus a part typed by hand. Where that
// part is above 0, the figure is it and the persons present then
// (`presentes`); the total beyond the salaried rows, « Autres » and the
// persons entered beyond their rows is a total typed alone.
EffectifsTapes EffectifsDesTableaux(const RecordBuffer& societe, const std::string& date,
                                    const ComptesPersonnes& presentes, const ComptesPersonnes& entrees);

// Whether the row's figures are nothing but its persons, without reading any:
// kept and empty, or arrays with no person in any row.
bool RienDeTape(const RecordBuffer& societe);

// The arrays of `societe` set to `effectifs` (the staff at `date`, which
// becomes their date, field 89; NBAUT left as it is), and the figures kept
// with them. Figures too large for the record's room at several dates (more
// than a thousand persons in most bands of every row) are kept at one date,
// the latest.
void EcritEffectifs(RecordBuffer& societe, const EffectifsTapes& tapes, const TableauEffectifs& effectifs,
                    const std::string& date);

// The persons of company `code`, one walk, their fields only: `lis` for each.
// The CLISOC buffer comes back whole; `positionne` leaves the table as the
// walk of whole records leaves it.
void ParcourtPersonnes(const std::string& code, bool codes, const std::function<void(const FichePersonne&)>& lis,
                       bool positionne = false);

// Persons deleted: `supprimes` those of them present at their row's date
// (counted there), `restantes` the persons present then after them. One by
// one, a person deleted is among his row's figures when the persons of his
// row are not more than it: the row loses that place and one of its bands,
// his own where it has one; the total typed alone loses those beyond their
// rows it counted, in the same way.
void RetireSupprimes(EffectifsTapes& tapes, const ComptesPersonnes& supprimes, const ComptesPersonnes& restantes);

// A person present at his row's date whose row changes from `avant` to
// `apres` (each banded at its row's date; `apres` none when he is not present
// at the new row's date), `presentes` counting him as before (and after, on
// return): among the figures of his row, that row loses a place and one of
// its bands (RetireSupprimes); present at the new row's date, he comes into it
// with a place, in his band there where its bands add up to its figure, so
// that what each row leaves beyond its persons stays; the total typed alone
// so too, for the persons beyond their rows' figures it counts.
void DeplacePlace(EffectifsTapes& tapes, const PlacePersonne& avant, const PlacePersonne& apres,
                  ComptesPersonnes& presentes);

// A person present at his row's date whose band changes (his birth date
// corrected) from `avant` to `apres`, in one row, `presentes` counting him as
// before: among his row's figures with a place of his old band, he carries
// that place to the new one.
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
