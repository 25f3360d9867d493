/*
 * Builds the lines of a remuneration statement and keeps its totals up to date as each line is
 * added. The same code serves the shared table and a separate EtatRemuneration value: both are
 * handed over as a first line and a reference to the line count. A statement is cleared, filled in
 * order, then read back by code or copied into the shared table. Line numbers start at 1, and the
 * totals have a fixed line of their own after the ordinary ones.
 */
#include "payroll/LignesEtat.h"

#include "payroll/TableSalariesEtat.h"
#include "services/Conversions.h"
#include "platform/text/Encodage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <utility>

namespace {

// The line LigneTotaux holds the totals, so ordinary lines must stop just before it.
constexpr int kLignesMaximum = LigneTotaux - 1;

// Writes the label of a line, cut to 60 characters.
void fixeLibelle(LigneEtat& ligne, std::string_view libelle)
{
    // No more bytes than the cut: nothing to cut.
    if (libelle.size() <= 60)
        ligne.FixeLibelle(libelle);
    else
        ligne.FixeLibelle(CoupeCaracteres(libelle, 60));
}

// A label as a line takes it: its text, or the bytes a LibelleLigne made.
struct Libelle {
    // Neither member owns its data: both refer to the caller's label and are valid only for the
    // duration of the call.
    std::string_view texte;
    const LibelleLigne* fait = nullptr;

    void fixe(LigneEtat& ligne) const
    {
        // These bytes were already cut and converted by the LibelleLigne constructor, so a label
        // used often costs only a copy.
        if (fait)
            std::memcpy(ligne.LibelleOctets, fait->octets.data(), fait->octets.size());
        else
            fixeLibelle(ligne, texte);
    }
};

// The 101 lines of a statement, one after the other, and its line count:
// the table's or a value's.
struct Lignes {
    LigneEtat* premiere;
    // A reference, so that adding a line advances the owner's own count.
    int16_t& nombre;

    // Number 1 is premiere[0]; the number is not checked.
    LigneEtat& operator[](int numero) const { return premiere[numero - 1]; }
};

// The table's, allocated when it is not yet.
Lignes table()
{
    return {&TableSalariesEtat[1], NbSalariesEtat};
}

// The next free line, or nullptr when the 99 lines are in use.
LigneEtat* nouvelleLigne(const Lignes& etat, std::string_view code, const Libelle& libelle)
{
    // A negative count is taken as an empty statement; otherwise the line number below could fall
    // before the first line.
    if (etat.nombre < 0)
        etat.nombre = 0;
    if (etat.nombre >= kLignesMaximum)
        return nullptr;
    ++etat.nombre;
    LigneEtat& ligne = etat[etat.nombre];
    // LigneEtat{}: every byte 0 (byte arrays, no padding). In two parts,
    // which the compiler writes as a few vector stores (one clear of 90
    // bytes becomes a slower string instruction).
    auto* octets = reinterpret_cast<uint8_t*>(&ligne);
    // Callers fill only the fields of their kind of line, so the others must read 0 and not what
    // an earlier statement left there.
    std::memset(octets, 0, 64);
    std::memset(octets + 64, 0, sizeof ligne - 64);
    ligne.FixeCode(code);
    libelle.fixe(ligne);
    return &ligne;
}

void ajoute(Reel48& total, double montant)
{
    total.fixe(total.valeur() + montant);
}

// The last two figures change meaning with Genre: they are rates only for Taux and amounts for the
// other kinds that use them. Totals are increased even when no line is free, so they stay complete
// although the line itself is dropped.
void ajouteLigne(const Lignes& etat, std::string_view Code, const Libelle& Libelle, double Base, double TauxPatronal,
                 double TauxSalarial, GenreLigneEtat Genre)
{
    LigneEtat& totaux = etat[LigneTotaux];
    switch (Genre) {
    // Goes to a reserved line, outside the count and the totals. A second call replaces the first
    // amount instead of adding to it.
    case GenreLigneEtat::ExcedentFiscal: {
        LigneEtat& ligne = etat[LigneExcedentFiscal];
        ligne.FixeCode(Code);
        Libelle.fixe(ligne);
        ligne.MontantSalarial.fixe(TauxSalarial);
        return;
    }
    // Unlike Montants, an amount of 0 still takes a line here.
    case GenreLigneEtat::AutreMontant:
        if (LigneEtat* ligne = nouvelleLigne(etat, Code, Libelle))
            ligne->MontantAutre.fixe(TauxSalarial);
        ajoute(totaux.MontantAutre, TauxSalarial);
        return;
    case GenreLigneEtat::Titre:
        nouvelleLigne(etat, Code, Libelle);
        return;
    case GenreLigneEtat::Montants:
        if (TauxPatronal == 0 && TauxSalarial == 0)
            return;
        if (LigneEtat* ligne = nouvelleLigne(etat, Code, Libelle)) {
            ligne->MontantSalarial.fixe(TauxSalarial);
            ligne->MontantPatronal.fixe(TauxPatronal);
        }
        ajoute(totaux.MontantSalarial, TauxSalarial);
        ajoute(totaux.MontantPatronal, TauxPatronal);
        return;
    case GenreLigneEtat::Taux:
        break;
    }
    // A base that rounds to zero or is negative leaves no line and no total, and neither does a
    // pair of zero rates.
    if (Arrondi(Base) <= 0 || (TauxPatronal == 0 && TauxSalarial == 0))
        return;
    // Rates are fractions: a base of 3000 with 0.069 and 0.0855 gives 207 and 256.50. The amounts
    // come from the figures received, not from the values stored in the line, and are not rounded
    // to cents here.
    const long double salarial = static_cast<long double>(Base) * TauxSalarial;
    const long double patronal = static_cast<long double>(Base) * TauxPatronal;
    if (LigneEtat* ligne = nouvelleLigne(etat, Code, Libelle)) {
        ligne->Base.fixe(Base);
        ligne->TauxSalarial.fixe(TauxSalarial);
        ligne->MontantSalarial.fixe(static_cast<double>(salarial));
        ligne->TauxPatronal.fixe(TauxPatronal);
        ligne->MontantPatronal.fixe(static_cast<double>(patronal));
    }
    ajoute(totaux.MontantSalarial, static_cast<double>(salarial));
    ajoute(totaux.MontantPatronal, static_cast<double>(patronal));
}

} // namespace

// Has to precede a new statement in the shared table; otherwise its lines follow the former ones
// and the totals go on growing.
void EffaceEtat()
{
    TableSalariesEtat.clear();
    NbSalariesEtat = 0;
}

LibelleLigne::LibelleLigne(std::string t)
    : texte(std::move(t))
{
    // The bytes are copied both ways with the size of octets, so the two arrays must have the same
    // length.
    static_assert(sizeof(LigneEtat::LibelleOctets) == std::tuple_size_v<decltype(octets)>);
    // A scratch line does the cutting and conversion, so the prepared bytes equal those a direct
    // write of the text would give.
    LigneEtat ligne;
    fixeLibelle(ligne, texte);
    std::memcpy(octets.data(), ligne.LibelleOctets, octets.size());
}

void AjouteLigneEtat(const std::string& Code, const std::string& Libelle, double Base, double TauxPatronal,
                     double TauxSalarial, GenreLigneEtat Genre)
{
    ajouteLigne(table(), Code, {Libelle}, Base, TauxPatronal, TauxSalarial, Genre);
}

void AjouteLigneEtat(std::string_view Code, const LibelleLigne& Libelle, double Base, double TauxPatronal,
                     double TauxSalarial, GenreLigneEtat Genre)
{
    ajouteLigne(table(), Code, {Libelle.texte, &Libelle}, Base, TauxPatronal, TauxSalarial, Genre);
}

void AjouteTitreEtat(std::string_view Code, const LibelleLigne& Libelle)
{
    // What ajouteLigne does for a title.
    nouvelleLigne(table(), Code, {Libelle.texte, &Libelle});
}

// The employer amount comes before the employee one, as in ajouteLigne. The base of 0 is not
// looked at for this kind.
void AjouteMontantsEtat(std::string_view Code, const LibelleLigne& Libelle, double MontantPatronal,
                        double MontantSalarial)
{
    ajouteLigne(table(), Code, {Libelle.texte, &Libelle}, 0, MontantPatronal, MontantSalarial,
                GenreLigneEtat::Montants);
}

void AjouteTitreEtat(const std::string& Code, const std::string& Libelle)
{
    AjouteLigneEtat(Code, Libelle, 0, 0, 0, GenreLigneEtat::Titre);
}

void AjouteMontantsEtat(const std::string& Code, const std::string& Libelle, double MontantPatronal,
                        double MontantSalarial)
{
    AjouteLigneEtat(Code, Libelle, 0, MontantPatronal, MontantSalarial, GenreLigneEtat::Montants);
}

// Montants is a set of bits: 1 for the employee amount, 2 for the employer amount, 4 for the other
// amount. With 3, a line of 207 and 256.50 adds 463.50. An empty Code selects the lines whose code
// is empty.
float TotalLignes(std::span<const LigneEtat> lignes, std::string_view Code, uint8_t Montants)
{
    // A code that reads back as itself is compared on the stored bytes (an
    // ASCII code of two characters at most is such a code).
    const bool ascii = Code.size() <= 2
        && std::all_of(Code.begin(), Code.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    const std::string octets = ascii ? std::string(Code) : Utf8VersCp1252(Code);
    // The conversion must give back the same text. A code that the one-byte set cannot hold, or
    // one longer than two bytes, is compared as decoded text instead.
    const bool parOctets = ascii || (octets.size() <= 2 && Cp1252VersUtf8(octets) == Code);
    float total = 0;
    for (const LigneEtat& ligne : lignes) {
        if (parOctets) {
            // The first byte is the length; it is limited to 2 because only two character bytes
            // are compared.
            const size_t longueur = std::min<size_t>(ligne.CodeOctets[0], 2);
            if (longueur != octets.size())
                continue;
            if (longueur > 0 && ligne.CodeOctets[1] != static_cast<uint8_t>(octets[0]))
                continue;
            if (longueur > 1 && ligne.CodeOctets[2] != static_cast<uint8_t>(octets[1]))
                continue;
        } else if (ligne.Code() != Code) {
            continue;
        }
        if (Montants & 1)
            total += static_cast<float>(ligne.MontantSalarial.valeur());
        if (Montants & 2)
            total += static_cast<float>(ligne.MontantPatronal.valeur());
        if (Montants & 4)
            total += static_cast<float>(ligne.MontantAutre.valeur());
    }
    return total;
}

float EtatRemuneration::total(std::string_view code, uint8_t montants, int premiere) const
{
    // A start below 1 means the first line. With 10 lines and a start of 3, the span skips 2 and
    // takes 8. It ends at the last line in use, so the totals line is not summed in.
    const int debut = std::max(premiere, 1);
    if (debut > nombre_)
        return 0;
    return TotalLignes(std::span<const LigneEtat>(lignes_).subspan(static_cast<size_t>(debut - 1),
                                                                   static_cast<size_t>(nombre_ - debut + 1)),
                       code, montants);
}

void EtatRemuneration::efface()
{
    // Clears the totals and the reserved line too, as they are in the same array.
    lignes_.fill(LigneEtat{});
    nombre_ = 0;
}

void EtatRemuneration::ajoute(std::string_view code, const LibelleLigne& libelle, double base, double tauxPatronal,
                              double tauxSalarial, GenreLigneEtat genre)
{
    ajouteLigne({lignes_.data(), nombre_}, code, {libelle.texte, &libelle}, base, tauxPatronal, tauxSalarial, genre);
}

void EtatRemuneration::ajouteTitre(std::string_view code, const LibelleLigne& libelle)
{
    nouvelleLigne({lignes_.data(), nombre_}, code, {libelle.texte, &libelle});
}

void EtatRemuneration::ajouteMontants(std::string_view code, const LibelleLigne& libelle, double montantPatronal,
                                      double montantSalarial)
{
    ajoute(code, libelle, 0, montantPatronal, montantSalarial, GenreLigneEtat::Montants);
}

// Changes the amount alone: the line's base and rate stay, so their product may no longer equal
// it. A number outside the lines in use is ignored.
void EtatRemuneration::corrigePatronal(int numero, double montant)
{
    if (numero < 1 || numero > nombre_)
        return;
    Reel48& patronal = lignes_[static_cast<size_t>(numero - 1)].MontantPatronal;
    ::ajoute(lignes_[LigneTotaux - 1].MontantPatronal, montant - patronal.valeur());
    patronal.fixe(montant);
}

void EtatRemuneration::copieDansTable() const
{
    // Copies the whole array, totals and unused lines included, so nothing of the table's former
    // statement remains in those lines.
    std::memcpy(&TableSalariesEtat[1], lignes_.data(), sizeof lignes_);
    NbSalariesEtat = nombre_;
}
