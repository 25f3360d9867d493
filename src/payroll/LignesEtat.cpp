#include "payroll/LignesEtat.h"

#include "payroll/TableSalariesEtat.h"
#include "services/Conversions.h"
#include "platform/text/Encodage.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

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
    std::string_view texte;
    const LibelleLigne* fait = nullptr;

    void fixe(LigneEtat& ligne) const
    {
        if (fait)
            std::memcpy(ligne.LibelleOctets, fait->octets.data(), fait->octets.size());
        else
            fixeLibelle(ligne, texte);
    }
};

// The next free line, or nullptr when the 99 lines are in use.
LigneEtat* nouvelleLigne(std::string_view code, const Libelle& libelle)
{
    if (NbSalariesEtat < 0)
        NbSalariesEtat = 0;
    if (NbSalariesEtat >= kLignesMaximum)
        return nullptr;
    ++NbSalariesEtat;
    LigneEtat& ligne = TableSalariesEtat[NbSalariesEtat];
    // LigneEtat{}: every byte 0 (byte arrays, no padding). In two parts,
    // which the compiler writes as a few vector stores (one clear of 90
    // bytes becomes a slower string instruction).
    auto* octets = reinterpret_cast<uint8_t*>(&ligne);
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

} // namespace

void EffaceEtat()
{
    TableSalariesEtat.clear();
    NbSalariesEtat = 0;
}

namespace {

void ajouteLigne(std::string_view Code, const Libelle& Libelle, double Base, double TauxPatronal, double TauxSalarial,
                 GenreLigneEtat Genre)
{
    LigneEtat& totaux = TableSalariesEtat[LigneTotaux];
    switch (Genre) {
    case GenreLigneEtat::ExcedentFiscal: {
        LigneEtat& ligne = TableSalariesEtat[LigneExcedentFiscal];
        ligne.FixeCode(Code);
        Libelle.fixe(ligne);
        ligne.MontantSalarial.fixe(TauxSalarial);
        return;
    }
    case GenreLigneEtat::AutreMontant:
        if (LigneEtat* ligne = nouvelleLigne(Code, Libelle))
            ligne->MontantAutre.fixe(TauxSalarial);
        ajoute(totaux.MontantAutre, TauxSalarial);
        return;
    case GenreLigneEtat::Titre:
        nouvelleLigne(Code, Libelle);
        return;
    case GenreLigneEtat::Montants:
        if (TauxPatronal == 0 && TauxSalarial == 0)
            return;
        if (LigneEtat* ligne = nouvelleLigne(Code, Libelle)) {
            ligne->MontantSalarial.fixe(TauxSalarial);
            ligne->MontantPatronal.fixe(TauxPatronal);
        }
        ajoute(totaux.MontantSalarial, TauxSalarial);
        ajoute(totaux.MontantPatronal, TauxPatronal);
        return;
    case GenreLigneEtat::Taux:
        break;
    }
    if (Arrondi(Base) <= 0 || (TauxPatronal == 0 && TauxSalarial == 0))
        return;
    const long double salarial = static_cast<long double>(Base) * TauxSalarial;
    const long double patronal = static_cast<long double>(Base) * TauxPatronal;
    if (LigneEtat* ligne = nouvelleLigne(Code, Libelle)) {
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

LibelleLigne::LibelleLigne(std::string t)
    : texte(std::move(t))
{
    static_assert(sizeof(LigneEtat::LibelleOctets) == std::tuple_size_v<decltype(octets)>);
    LigneEtat ligne;
    fixeLibelle(ligne, texte);
    std::memcpy(octets.data(), ligne.LibelleOctets, octets.size());
}

void AjouteLigneEtat(const std::string& Code, const std::string& Libelle, double Base, double TauxPatronal,
                     double TauxSalarial, GenreLigneEtat Genre)
{
    ajouteLigne(Code, {Libelle}, Base, TauxPatronal, TauxSalarial, Genre);
}

void AjouteLigneEtat(std::string_view Code, const LibelleLigne& Libelle, double Base, double TauxPatronal,
                     double TauxSalarial, GenreLigneEtat Genre)
{
    ajouteLigne(Code, {Libelle.texte, &Libelle}, Base, TauxPatronal, TauxSalarial, Genre);
}

void AjouteTitreEtat(std::string_view Code, const LibelleLigne& Libelle)
{
    // What ajouteLigne does for a title.
    nouvelleLigne(Code, {Libelle.texte, &Libelle});
}

void AjouteMontantsEtat(std::string_view Code, const LibelleLigne& Libelle, double MontantPatronal,
                        double MontantSalarial)
{
    ajouteLigne(Code, {Libelle.texte, &Libelle}, 0, MontantPatronal, MontantSalarial, GenreLigneEtat::Montants);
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
