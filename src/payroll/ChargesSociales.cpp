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
        bool fenetre = true;
        if (CategorieCourante == "1")
            Charges_Cadres();
        else if (CategorieCourante == "2")
            Charges_Articles36();
        else if (CategorieCourante == "3")
            Charges_NonCadres();
        else
            fenetre = false;
        if (fenetre && ReponseTauxCategorie() == "TF0")
            AppliqueTauxCategorie();
    }
    PileFermee = false;
}
