/*
 * Keeps one year's income-tax parameters in the shared ParametresIR and fills the marginal-rate
 * list of a window. ChargeParametresIR goes to the table only when the year asked differs from the
 * one held. RemplitListeTranches works apart from those parameters: it reads a scale's brackets,
 * adds one list row per bracket, then picks the row to select by bracket number or by rate.
 */
#include "services/dossier/ParametresIR.h"

#include "services/ChampsFenetre.h"
#include "services/Conversions.h"
#include "services/WinDev.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <cmath>
#include <vector>

TParametresIR ParametresIR;

namespace {

struct Tranche {
    int numero = 0;
    double taux = 0;
};

// The brackets of one scale, in key order.
std::vector<Tranche> tranchesDuBareme(const std::string& code)
{
    std::vector<Tranche> tranches;
    for (HLitRecherche("BARIMPOT", "CODBARIMP", code); !HEnDehors() && BARIMPOT.text(barimpot::CodeBareme) == code;
         HLitSuivant("BARIMPOT", "CODBARIMP"))
        tranches.push_back({ChaineEnEntier(BARIMPOT.text(barimpot::Tranche)), BARIMPOT.real(barimpot::TauxMarginal)});
    return tranches;
}

long long quatreDecimales(double valeur)
{
    return std::llround(valeur * 10000.0);
}

} // namespace

void ChargeParametresIR(const std::string& annee)
{
    const std::string voulue = annee.empty() ? std::string("2024") : Gauche(annee, 4);
    // The year held is that of the row read, not the one asked: after a fallback to the last row,
    // asking for the missing year reads the table again.
    if (ParametresIR.Annee == voulue)
        return;
    HLitRecherche("PARAMIR", "ANNEE", voulue);
    if (HEnDehors() || PARAMIR.text(paramir::ANNEE) != voulue)
        HLitDernier("PARAMIR", "ANNEE");
    if (HEnDehors())
        PARAMIR.clear();
    ParametresIR.Annee = PARAMIR.text(paramir::ANNEE);
    for (size_t i = 0; i < ParametresIR.Valeurs.size(); ++i)
        ParametresIR.Valeurs[i] = PARAMIR.real(paramir::Valeurs, static_cast<int>(i) + 1);
}

void RemplitListeTranches(const std::string& code, bool parTaux, std::string& ligne, float valeur)
{
    std::vector<Tranche> tranches = tranchesDuBareme(Gauche(code, 4));
    if (tranches.empty()) {
        HLitDernier("BARIMPOT", "CODBARIMP");
        if (!HEnDehors())
            tranches = tranchesDuBareme(BARIMPOT.text(barimpot::CodeBareme));
    }

    ExecuteWinDev("LISTE, SUPPRIME, LSTTMI, *");
    int choisie = 0;
    for (const Tranche& t : tranches) {
        if (!parTaux && t.numero == valeur)
            choisie = t.numero;
        // Compared in ten-thousandths because `valeur` is a float: 0.3f does not equal the double
        // 0.3, while both round to 3000 here.
        if (parTaux && quatreDecimales(t.taux) == quatreDecimales(valeur))
            choisie = t.numero;
        ExecuteWinDev("LISTE, AJOUTE, LSTTMI," + ReelEnChaine(0, 2, t.taux * 100.0));
    }
    if (choisie == 0 && valeur > 0 && !tranches.empty()) {
        if (parTaux) {
            // A rate between two brackets belongs to the lower one: the
            // bracket before the first whose rate is above it.
            for (const Tranche& t : tranches)
                if (t.taux > valeur) {
                    // With bracket 2 at 0.11 and bracket 3 at 0.30, a rate of 0.20 stops at
                    // bracket 3 and gives 2. This relies on consecutive bracket numbers.
                    choisie = t.numero - 1;
                    break;
                }
            if (choisie == 0 && tranches.back().taux < valeur)
                choisie = tranches.back().numero;
        } else {
            choisie = tranches.back().numero;
        }
    }
    // An empty scale, or a value of 0 that matched no bracket, ends on row 1.
    choisie = std::max(choisie, 1);
    AfficheChamp("LSTTMI", std::to_string(choisie));
    ligne = EntierEnChaine(choisie, 2);
}
