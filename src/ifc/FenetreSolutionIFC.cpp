#include "ifc/OptionsIFC.h"

#include "ifc/FinancementIFC.h"
#include "ifc/GraphesIFC.h"
#include "ifc/TableauxIFC.h"
#include "services/ChampsFenetre.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/WinDev.h"
#include "services/dossier/EnregistrementFiche.h"
#include "services/dossier/RoutinesFenetres.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

std::string montant(int largeur, double valeur)
{
    return ReelEnChaine(-largeur, 0, valeur);
}

std::string taux(const Reel48& valeur)
{
    return ReelEnChaine(-5, 2, valeur.valeur() * 100);
}

// The fields the user may change, as shown by AfficheSolutionsIFC.
std::string texteEncompte() { return montant(9, ParametresContratIFC.ENCOMPTE.valeur()); }
std::string textePU3() { return montant(8, SolutionsIFC.PrimeUniqueCombinaison.valeur()); }

// Takes the field's value when its text is no longer the one shown: a value
// shown rounded is not written back rounded. Rates are typed as percentages.
void relit(const std::string& nom, const std::string& affiche, Reel48& valeur, double diviseur = 1)
{
    std::string texte;
    RecupereChamp(nom, 0, texte);
    if (NettoieChaine(texte, 3) != NettoieChaine(affiche, 3))
        valeur.fixe(ChaineEnReel(texte) / diviseur);
}

// The solutions for the parameters in force. Refused parameters are told to
// the user and leave the earlier solutions.
bool calcule()
{
    std::string erreur;
    if (CalculeSolutionsIFC(&erreur))
        return true;
    ExecuteWinDev("ERREUR," + erreur);
    return false;
}

} // namespace

void AfficheSolutionsIFC()
{
    const TSolutionsIFC& s = SolutionsIFC;
    const TParametresContratIFC& p = ParametresContratIFC;
    ExecuteWinDev("Table,Supprime,SOL_IFC,*");
    const int32_t n = HorizonSolutionIFC();
    for (int32_t k = 1; k <= n && static_cast<size_t>(k) <= s.LignesSolutions.size(); ++k) {
        const auto& l = s.LignesSolutions[static_cast<size_t>(k - 1)];
        ExecuteWinDev(Gauche("Table,Ajoute,SOL_IFC=" + l[0] + "\t" + l[2] + "\t" + l[3] + "\t" + l[1], 255));
    }
    AfficheChamp("PU1", montant(9, s.PrimeUniqueSolution.valeur()));
    AfficheChamp("TOTAL,1", montant(9, s.TotalEcheances.valeur()));
    AfficheChamp("TOTAL,4", montant(9, s.PrimeUniqueSolution.valeur()));
    AfficheChamp("TOTAL,2", montant(9, s.TotalPrimesPeriodiques.valeur()));
    AfficheChamp("PU3", textePU3());
    AfficheChamp("TOTAL,3", montant(9, s.TotalCombinaison.valeur()));
    AfficheChamp("ENCOMPTE", texteEncompte());
    AfficheChamp("PU_FRAIS", taux(p.PU_FRAIS));
    AfficheChamp("PP_FRAIS", taux(p.PP_FRAIS));
    AfficheChamp("PP_REND", taux(p.PP_REND));
    AfficheChamp("PP_IND", taux(p.PP_IND));
    ExecuteWinDev("Ecran,Selection,+,Lib1_2");
    ExecuteWinDev("Ecran,Selection,+,PU3");
    ExecuteWinDev("Ecran,Premier,PU3");
}

void SolutionIFC(double passif)
{
    ExecuteWinDev(CodeLogiciel == "IFC" ? "Ouvre,IFC_SOL_IFC" : "Ouvre,IFC_SOL");
    PositionneFenetre();
    AfficheImageEditeur();
    AfficheChamp("PASSIF", montant(8, passif));

    AlloueTablesSolutionIFC();
    EcheancierIFC();
    LitProduitIFC();
    // The parameters the window opened with: left unchanged, it writes
    // nothing and asks nothing, a company that never saved them included.
    const TParametresContratIFC ouverture = ParametresContratIFC;
    const auto inchanges = [&] {
        const auto* a = reinterpret_cast<const uint8_t*>(&ouverture);
        const auto* b = reinterpret_cast<const uint8_t*>(&ParametresContratIFC);
        return std::equal(a, a + sizeof ouverture, b);
    };
    calcule();
    for (;;) {
        AfficheSolutionsIFC();
        ExecuteWinDev("Ecran,Saisie");
        const std::string reponse = Gauche(ReponseWinDev, 3);
        // The fields typed count on every answer, leaving included. The
        // combination premium shown is the search's result: only a premium
        // typed by the user becomes the imposed one (0 searches).
        TParametresContratIFC& p = ParametresContratIFC;
        const TParametresContratIFC avant = p;
        relit("ENCOMPTE", texteEncompte(), p.ENCOMPTE);
        relit("PU_Frais", taux(avant.PU_FRAIS), p.PU_FRAIS, 100);
        relit("PP_Frais", taux(avant.PP_FRAIS), p.PP_FRAIS, 100);
        relit("PP_IND", taux(avant.PP_IND), p.PP_IND, 100);
        relit("PP_REND", taux(avant.PP_REND), p.PP_REND, 100);
        relit("PU3", textePU3(), p.PU3);
        const bool relus = std::memcmp(&avant, &p, sizeof p) != 0;
        if (relus && !calcule()) {
            // Refused: said, and the window shows the earlier ones again,
            // left open when they were typed before leaving.
            p = avant;
            if (reponse == "ESC")
                continue;
        } else if (!relus && reponse != "ESC") {
            calcule();
        }
        // Leaving saves the contract's parameters when they differ from the
        // stored ones; after a failed save the user leaves without them or
        // stays, the window as it was, to leave again.
        if (reponse == "ESC") {
            if (inchanges() || ProduitIFCEnregistre()
                || EnregistreEnQuittant(
                    [] {
                        EnregistreProduitIFC();
                        return true;
                    },
                    "Les paramètres du financement des IFC n'ont pas été enregistrés."))
                break;
            continue;
        }
        if (reponse == "GR1")
            AfficheGrapheSolutionsIFC();
    }
    LibereTablesSolutionIFC();
    ExecuteWinDev("Ferme");
}
