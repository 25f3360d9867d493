#include "ifc/EcransIFC.h"

#include "ifc/ConventionsIFC.h"
#include "ifc/TableauxIFC.h"
#include "services/ChampsFenetre.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/WinDev.h"
#include "services/tables/ChampsIFC.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "services/dossier/RoutinesFenetres.h"

namespace {

// The agreements of the standard file (which holds the user's ones after the
// start-up merge) in the table "CCN": code, then name.
void remplitListe()
{
    ExecuteWinDev("Table,Supprime,CCN,*");
    HFerme("CCN");
    HSubstNom("CCN", "CCN");
    for (HLitPremier("CCN", "CCN"); !HEnDehors(); HLitSuivant("CCN", "CCN"))
        ExecuteWinDev("Table,Ajoute,CCN=" + CCN.text(ccn::CCN) + "\t" + NettoieChaine(CCN.text(ccn::LIBLONG), 3));
}

} // namespace

void EcranConventionsCollectives()
{
    AlloueTableauxIFC();
    ExecuteWinDev(CodeLogiciel == "IFC" ? "Ouvre,LSTCCN2_IFC" : "Ouvre,LSTCCN2");
    AfficheImageDistributeur();
    AfficheImageEditeur();
    std::string reponse;
    do {
        remplitListe();
        ExecuteWinDev("Ecran,Premier,LSTCCN");
        AfficheChamp("CORRIGEIFC", CorrigeIFC ? "1" : "0");
        ExecuteWinDev("Ecran,Saisie,/CR");
        // No answer at all (the window side is gone) ends the list like Escape.
        reponse = ReponseWinDev.empty() ? "ESC" : ReponseWinDev;
        std::string code;
        if (reponse != "NEW" && reponse != "ESC") {
            ExecuteWinDev("Table,Recupere,CCN");
            code = Gauche(TexteRetourWinDev, 5);
            ChargeConventionIFC(code);
        } else {
            LibelleConventionChargee.clear();
            NbReglesIFC = 0;
            ConventionChargee.clear(); // the rows in memory no longer match it
        }
        if (reponse == "NEW" || reponse == "UPD")
            SaisieConventionIFC(reponse, code);
        else if (reponse == "DLT")
            SupprimeConventionIFC(code);
    } while (reponse != "ESC");
    ExecuteWinDev("Ferme");
    LibereTableauxIFC();
}
