#include "payroll/LignesEtat.h"

#include "payroll/TableSalariesEtat.h"
#include "services/Conversions.h"
#include "platform/text/Encodage.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

constexpr int kLignesMaximum = LigneTotaux - 1;

// Writes the label of a line. The same labels come back in every statement:
// the bytes last written for a text are kept, in a slot chosen by the text's
// address, and copied again when the slot holds that very text.
void fixeLibelle(LigneEtat& ligne, const std::string& libelle)
{
    struct Libelle {
        std::string texte;
        bool ecrit = false;
        uint8_t octets[sizeof ligne.LibelleOctets]{};
    };
    static std::array<Libelle, 64> derniers;
    Libelle& d = derniers[(reinterpret_cast<uintptr_t>(libelle.data()) >> 3) % derniers.size()];
    if (!d.ecrit || d.texte != libelle) {
        // No more bytes than the cut: nothing to cut.
        if (libelle.size() <= 60)
            ligne.FixeLibelle(libelle);
        else
            ligne.FixeLibelle(CoupeCaracteres(libelle, 60));
        d.texte = libelle;
        d.ecrit = true;
        std::memcpy(d.octets, ligne.LibelleOctets, sizeof d.octets);
        return;
    }
    std::memcpy(ligne.LibelleOctets, d.octets, sizeof d.octets);
}

// The next free line, or nullptr when the 99 lines are in use.
LigneEtat* nouvelleLigne(const std::string& code, const std::string& libelle)
{
    if (NbSalariesEtat < 0)
        NbSalariesEtat = 0;
    if (NbSalariesEtat >= kLignesMaximum)
        return nullptr;
    ++NbSalariesEtat;
    LigneEtat& ligne = TableSalariesEtat[NbSalariesEtat];
    ligne = LigneEtat{};
    ligne.FixeCode(code);
    fixeLibelle(ligne, libelle);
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

void AjouteLigneEtat(const std::string& Code, const std::string& Libelle, double Base, double TauxPatronal,
                     double TauxSalarial, GenreLigneEtat Genre)
{
    LigneEtat& totaux = TableSalariesEtat[LigneTotaux];
    switch (Genre) {
    case GenreLigneEtat::ExcedentFiscal: {
        LigneEtat& ligne = TableSalariesEtat[LigneExcedentFiscal];
        ligne.FixeCode(Code);
        ligne.FixeLibelle(CoupeCaracteres(Libelle, 60));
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

void AjouteTitreEtat(const std::string& Code, const std::string& Libelle)
{
    AjouteLigneEtat(Code, Libelle, 0, 0, 0, GenreLigneEtat::Titre);
}

void AjouteMontantsEtat(const std::string& Code, const std::string& Libelle, double MontantPatronal,
                        double MontantSalarial)
{
    AjouteLigneEtat(Code, Libelle, 0, MontantPatronal, MontantSalarial, GenreLigneEtat::Montants);
}
