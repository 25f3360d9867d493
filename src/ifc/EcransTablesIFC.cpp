/*
 * Runs two windows, one editing the turnover rates of the SOCIETE record, the other browsing the
 * MORTALIT survivors of one sex at a time. Each opens its window, fills it and loops on the first
 * three characters of the answer. The rates go from stored fractions to percent texts and back,
 * inside a save callback that may fail and be tried again. The mortality window only reads, and
 * refills its table at each turn.
 */
#include "ifc/EcransIFC.h"

#include "ifc/ApercuIFC.h"
#include "ifc/TablesRapportIFC.h"

#include "services/ChampsFenetre.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/WinDev.h"
#include "services/dossier/EnregistrementFiche.h"
#include "services/dossier/RoutinesFenetres.h"
#include "services/dossier/SocieteVerifiee.h"
#include "services/tables/ChampsIFC.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <array>
#include <string>

namespace {

const std::array<const char*, 3> kChampsTaux = {"TXCAD,", "TXART36,", "TXNCAD,"};

std::string champTaux(int categorie, int colonne)
{
    return kChampsTaux[static_cast<size_t>(categorie - 1)] + std::to_string(colonne);
}

int indexTaux(int categorie, int bande)
{
    // Indexes count from 1: category 1, band 2 is index 2. ProbaTurnoverIFC takes its band from
    // age / 10, so that rate serves ages 10 to 19.
    return (categorie - 1) * societe::kBandesTurnover + bande;
}

} // namespace

void Turn_Over()
{
    ExecuteWinDev(CodeLogiciel == "IFC" ? "Ouvre,IFC_TURN_IFC" : "Ouvre,IFC_TURN");
    AfficheImageDistributeur();
    AfficheImageEditeur();
    // The texts shown: a rate is read back only when its text changed, so
    // validating without an edit keeps the stored precision.
    std::array<std::array<std::string, 7>, 4> affiches;
    // Band 1 is not shown, so band b sits in column b - 1.
    for (int b = 2; b <= 7; ++b)
        for (int c = 1; c <= 3; ++c) {
            affiches[c][b - 1] = ReelEnChaine(-5, 2, SOCIETE.real(societe::TauxTurnover, indexTaux(c, b)) * 100);
            AfficheChamp(champTaux(c, b - 1), affiches[c][b - 1]);
        }
    // A save that failed is said and keeps the window as typed.
    for (;;) {
        ExecuteWinDev("Ecran,Saisie");
        const std::string reponse = Gauche(ReponseWinDev, 3);
        if (reponse == "IMP")
            VisualiserRelance(ImpTurnover, "");
        if (reponse == "ESC")
            break;
        // After a failed save affiches still holds the first texts, so the next attempt sees the
        // typed rates as changed and sets them again.
        const IssueEnregistrement issue = EnregistreFiche([&] {
            for (int b = 2; b <= 7; ++b)
                for (int c = 1; c <= 3; ++c) {
                    std::string texte;
                    RecupereChamp(champTaux(c, b - 1), -1, texte);
                    if (texte != affiches[c][b - 1])
                        SOCIETE.setReal(societe::TauxTurnover, ChaineEnReel(texte) / 100, indexTaux(c, b));
                }
            SOCIETE.setText(societe::ETATFICHE, "E");
            return ModifieSocieteVerifiee("Turn_Over");
        });
        if (issue != IssueEnregistrement::Echec)
            break;
    }
    ExecuteWinDev("Ferme");
}

void EcranTableMortalite()
{
    ExecuteWinDev(CodeLogiciel == "IFC" ? "Ouvre,IFC_MORT_IFC" : "Ouvre,IFC_MORT");
    AfficheImageDistributeur();
    AfficheImageEditeur();
    std::string sexe = "M";
    std::string reponse;
    do {
        AfficheChamp("LIBELLE6", "Table TD1416");
        ExecuteWinDev("Table,Supprime,Table1,*");
        const std::string debut = "TD1416" + sexe;
        std::string ligne;
        int enAttente = 0;
        // An empty answer empties sexe; without that test the bare prefix "TD1416" would match the
        // rows of both sexes.
        for (HLitRecherche("MORTALIT", "SIGLE", debut); !sexe.empty() && !HEnDehors(); HLitSuivant("MORTALIT", "SIGLE")) {
            if (MORTALIT.keyText(1).compare(0, debut.size(), debut) != 0)
                break;
            ligne += ReelEnChaine(-3, 0, PartieEntiere(MORTALIT.text(mortalit::AGE))) + '\t' + ReelEnChaine(-6, 0, MORTALIT.real(mortalit::SURVIVANTS)) + '\t';
            ligne = Gauche(ligne, 50);
            // Three pairs of age and survivors make a row: 8 records give two full rows, and the
            // flush after the loop adds the other two.
            if (++enAttente == 3) {
                ExecuteWinDev("Table,Ajoute,Table1=" + ligne);
                ligne.clear();
                enAttente = 0;
            }
        }
        if (enAttente > 0)
            ExecuteWinDev("Table,Ajoute,Table1=" + ligne);
        ExecuteWinDev("Ecran,Saisie");
        reponse = Gauche(ReponseWinDev, 3);
        if (reponse == "IMP")
            VisualiserRelance(ImpTableMortalite, sexe);
        else if (reponse != "ESC")
            sexe = reponse.substr(0, 1);
    } while (reponse != "ESC");
    ExecuteWinDev("Ferme");
}
