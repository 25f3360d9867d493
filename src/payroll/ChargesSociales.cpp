/*
 * Sends a menu code to its rate window, choosing the category's window by CategorieCourante, then
 * applies the category's rates when it answers "TF0".
 */
#include "payroll/ChargesSociales.h"

#include "payroll/TauxCategories.h"
#include "payroll/TauxGeneraux.h"
#include "services/ContexteDossier.h"
#include "services/WinDev.h"
#include "services/dossier/PileFenetres.h"

void MenuChargesSociales(std::string& code)
{
    ChoixCourant = code;
    if (code == "SCC") {
        Charges_communes();
    } else if (code == "SCA") {
        std::string reponse;
        if (CategorieCourante == "1")
            reponse = Charges_Cadres();
        else if (CategorieCourante == "2")
            reponse = Charges_Articles36();
        else if (CategorieCourante == "3")
            reponse = Charges_NonCadres();
        // For another category no window opens and reponse stays empty, so nothing is applied.
        if (reponse == "TF0")
            AppliqueTauxCategorie();
    }
    PileFermee = false;
}
