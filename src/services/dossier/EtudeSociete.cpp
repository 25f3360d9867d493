/*
 * Loads the open company's row and its study parameters into the buffers SOCIETE and DIVSOC, and
 * derives the study years, the amount unit and the simulation flag from them. Both readers search
 * with the company code filled to eight characters and use the row only if it bears that very
 * code. ContexteAppel has to be set before LitSociete, which takes EtatSimule from it.
 */
#include "services/dossier/EtudeSociete.h"

#include "services/ChampsFenetre.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/WinDev.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "services/tables/Champs.h"

std::string ContexteAppel;
bool EtatSimule = false;

namespace {

std::string codeOuvert()
{
    return CompleteChaine(CodeSocieteCourante, 8);
}

} // namespace

bool LitSociete()
{
    EtatSimule = Gauche(ContexteAppel, 1) == "I";
    HLitRecherche("SOCIETE", "CODSOC", codeOuvert());
    if (HEnDehors() || SOCIETE.keyText(1) != codeOuvert()) {
        ExecuteWinDev("Erreur,Erreur grave sur le fichier société !");
        return false;
    }
    CompleteDatesExercice();
    return true;
}

void CompleteDatesExercice()
{
    // Only a bare year of four characters is completed, "2023" becoming "20230101"; a full date
    // stays as it is, so a second call changes nothing.
    if (NettoieChaine(SOCIETE.text(societe::DebutEtude), 3).size() == 4)
        SOCIETE.setText(societe::DebutEtude, NettoieChaine(SOCIETE.text(societe::DebutEtude), 3) + "0101");
    if (NettoieChaine(SOCIETE.text(societe::FinEtude), 3).size() == 4)
        SOCIETE.setText(societe::FinEtude, NettoieChaine(SOCIETE.text(societe::FinEtude), 3) + "1231");

    const std::string debut = SOCIETE.text(societe::DebutEtude);
    const std::string fin = SOCIETE.text(societe::FinEtude);
    if (EstVide(fin))
        return;

    const int32_t anneeFin = ChaineEnEntier(Gauche(fin, 4));
    AnneeFinEtude = static_cast<int16_t>(anneeFin);
    AnneeDebutEtude = static_cast<int16_t>(anneeFin);
    // D walks back one fiscal year at a time while it still lies in the
    // period: at most four years in all.
    int32_t anneeD = anneeFin - 1;
    // Dates compare as YYYYMMDD text. With a period from "20210101" to "20231231", "20221231" and
    // "20211231" pass and "20201231" does not, so AnneeDebutEtude ends at 2021.
    const std::string resteFin = FinChaine(fin, 5);
    while (EntierEnChaine(anneeD, 4) + resteFin >= debut && AnneeFinEtude - AnneeDebutEtude < 3) {
        --AnneeDebutEtude;
        --anneeD;
    }
}

bool LitParametresEtude()
{
    HLitRecherche("DIVSOC", "CODSOC", codeOuvert());
    if (HEnDehors() || DIVSOC.text(divsoc::CODSOC) != codeOuvert()) {
        ExecuteWinDev("Erreur,Vous n'avez pas saisi les paramètres de l'étude !");
        return false;
    }
    const bool milliers = DIVSOC.text(divsoc::UniteMontant) == "2";
    UniteMontant = milliers ? 1000 : 1;
    AfficheChamp("MONUNITE", milliers ? "1000" : "1");
    return true;
}
