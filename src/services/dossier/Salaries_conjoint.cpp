#include "services/dossier/Salaries.h"
#include "services/dossier/Salaries_p.h"

#include "services/ChampsFenetre.h"
#include "services/Conversions.h"
#include "services/WinDev.h"
#include "services/dossier/RoutinesFenetres.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

using namespace salaries;

void SaisieConjoint(const std::string& cle)
{
    ExecuteWinDev("Ouvre,CONJSAL");
    PositionneFenetre();
    const bool enregistree = !EstVide(cle);
    if (enregistree) {
        litPersonne(clePersonne(Gauche(cle, 9), Milieu(cle, 10, 8)));
    } else {
        CLISOC.setText(kConjointPrenom, "");
        CLISOC.setText(kConjointNaissance, "");
        CLISOC.setText(kNomJeuneFille, "");
    }
    CLISOC.setText(kConjointSexe, CLISOC.text(kSexe) == "1" ? "2" : "1");
    CLISOC.setText(kConjointNom, CLISOC.text(kNom));

    AfficheChamp("Sexe", CLISOC.text(kConjointSexe));
    AfficheChamp("Nom", CLISOC.text(kConjointNom));
    AfficheChamp("Prenom", CLISOC.text(kConjointPrenom));
    AfficheChamp("NomJF", CLISOC.text(kConjointNomJF));
    AfficheChamp("Naiss", CLISOC.text(kConjointNaissance));
    if (CLISOC.text(kConjointSexe) == "1")
        ExecuteWinDev("Ecran,Selection,I,NOMJF");
    ExecuteWinDev("Ecran,Selection,-,sexe");
    ExecuteWinDev("Ecran,Selection,-,nom");

    ExecuteWinDev("Ecran,Saisie");
    if (ReponseWinDev == "TF0") {
        const auto lit = [](const char* nom, int largeur) {
            std::string valeur;
            RecupereChamp(nom, 0, valeur);
            return Gauche(valeur, largeur);
        };
        CLISOC.setText(kConjointSexe, lit("Sexe", 1));
        CLISOC.setText(kConjointNom, lit("Nom", 20));
        CLISOC.setText(kConjointPrenom, lit("PreNom", 20));
        CLISOC.setText(kConjointNaissance, lit("naiss", 8));
        CLISOC.setText(kConjointNomJF, lit("NOMJF", 20));
        if (enregistree && CLISOC.keyText(1) == clePersonne(Gauche(cle, 9), Milieu(cle, 10, 8))) {
            CLISOC.setText(kEtat, "E");
            HModifie("CLISOC");
        }
    }
    ExecuteWinDev("Ferme");
}
