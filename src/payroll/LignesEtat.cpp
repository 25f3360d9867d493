#include "payroll/LignesEtat.h"

#include "payroll/TableSalariesEtat.h"
#include "services/Conversions.h"
#include "platform/text/Encodage.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

constexpr int kLignesMaximum = LigneTotaux - 1;

// Writes the label of a line, cut to 60 characters.
void fixeLibelle(LigneEtat& ligne, const std::string& libelle)
{
    // No more bytes than the cut: nothing to cut.
    if (libelle.size() <= 60)
        ligne.FixeLibelle(libelle);
    else
        ligne.FixeLibelle(CoupeCaracteres(libelle, 60));
}

// The next free line, or nullptr when the 99 lines are in use.
LigneEtat* nouvelleLigne(LibellesEtat* libelles, const std::string& code, const std::string& libelle)
{
    if (NbSalariesEtat < 0)
        NbSalariesEtat = 0;
    if (NbSalariesEtat >= kLignesMaximum)
        return nullptr;
    ++NbSalariesEtat;
    LigneEtat& ligne = TableSalariesEtat[NbSalariesEtat];
    ligne = LigneEtat{};
    ligne.FixeCode(code);
    if (libelles)
        libelles->fixe(ligne, libelle);
    else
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

namespace {

void ajouteLigne(LibellesEtat* libelles, const std::string& Code, const std::string& Libelle, double Base,
                 double TauxPatronal, double TauxSalarial, GenreLigneEtat Genre)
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
        if (LigneEtat* ligne = nouvelleLigne(libelles, Code, Libelle))
            ligne->MontantAutre.fixe(TauxSalarial);
        ajoute(totaux.MontantAutre, TauxSalarial);
        return;
    case GenreLigneEtat::Titre:
        nouvelleLigne(libelles, Code, Libelle);
        return;
    case GenreLigneEtat::Montants:
        if (TauxPatronal == 0 && TauxSalarial == 0)
            return;
        if (LigneEtat* ligne = nouvelleLigne(libelles, Code, Libelle)) {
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
    if (LigneEtat* ligne = nouvelleLigne(libelles, Code, Libelle)) {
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

const std::string& LibellesEtat::libelle(const char* texte, int espaces)
{
    auto trouve = libelles_.find({texte, espaces});
    if (trouve == libelles_.end())
        trouve = libelles_.emplace(std::make_pair(texte, espaces), EspacesInsecables(espaces) + texte).first;
    return trouve->second;
}

void LibellesEtat::fixe(LigneEtat& ligne, const std::string& libelle)
{
    static_assert(sizeof ligne.LibelleOctets == std::tuple_size_v<decltype(Octets::octets)>);
    const auto [trouve, nouveau] = octets_.try_emplace(libelle.data());
    Octets& d = trouve->second;
    if (nouveau || d.texte != libelle) {
        fixeLibelle(ligne, libelle);
        d.texte = libelle;
        std::memcpy(d.octets.data(), ligne.LibelleOctets, d.octets.size());
        return;
    }
    std::memcpy(ligne.LibelleOctets, d.octets.data(), d.octets.size());
}

void AjouteLigneEtat(const std::string& Code, const std::string& Libelle, double Base, double TauxPatronal,
                     double TauxSalarial, GenreLigneEtat Genre)
{
    ajouteLigne(nullptr, Code, Libelle, Base, TauxPatronal, TauxSalarial, Genre);
}

void AjouteLigneEtat(LibellesEtat& libelles, const std::string& Code, const std::string& Libelle, double Base,
                     double TauxPatronal, double TauxSalarial, GenreLigneEtat Genre)
{
    ajouteLigne(&libelles, Code, Libelle, Base, TauxPatronal, TauxSalarial, Genre);
}

void AjouteTitreEtat(LibellesEtat& libelles, const std::string& Code, const std::string& Libelle)
{
    ajouteLigne(&libelles, Code, Libelle, 0, 0, 0, GenreLigneEtat::Titre);
}

void AjouteMontantsEtat(LibellesEtat& libelles, const std::string& Code, const std::string& Libelle,
                        double MontantPatronal, double MontantSalarial)
{
    ajouteLigne(&libelles, Code, Libelle, 0, MontantPatronal, MontantSalarial, GenreLigneEtat::Montants);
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
