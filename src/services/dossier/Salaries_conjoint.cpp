/*
 * Runs the spouse window for the person in the CLISOC buffer: loads or blanks the spouse fields,
 * shows them, then reads them back when the window answers "TF0". The CLISOC buffer carries the
 * values throughout. With a key, the typed values are written to that person's row; with a blank
 * key they stay in the buffer and nothing is written here.
 */
#include "services/dossier/Salaries.h"

#include "services/ChampsFenetre.h"
#include "services/Conversions.h"
#include "services/WinDev.h"
#include "services/dossier/EnregistrementFiche.h"
#include "services/dossier/RoutinesFenetres.h"
#include "services/tables/Champs.h"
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
        CLISOC.setText(clisoc::ConjointPrenom, "");
        CLISOC.setText(clisoc::ConjointNaissance, "");
        CLISOC.setText(clisoc::NomJeuneFille, "");
    }
    // The spouse's sex is derived on each opening, whatever was stored: "1" gives "2", and
    // anything else, blank included, gives "1".
    CLISOC.setText(clisoc::ConjointSexe, CLISOC.text(clisoc::Sexe) == "1" ? "2" : "1");
    CLISOC.setText(clisoc::ConjointNom, CLISOC.text(clisoc::NOM));

    AfficheChamp("Sexe", CLISOC.text(clisoc::ConjointSexe));
    AfficheChamp("Nom", CLISOC.text(clisoc::ConjointNom));
    AfficheChamp("Prenom", CLISOC.text(clisoc::ConjointPrenom));
    AfficheChamp("NomJF", CLISOC.text(clisoc::ConjointNomJF));
    AfficheChamp("Naiss", CLISOC.text(clisoc::ConjointNaissance));
    if (CLISOC.text(clisoc::ConjointSexe) == "1")
        ExecuteWinDev("Ecran,Selection,I,NOMJF");
    ExecuteWinDev("Ecran,Selection,-,sexe");
    ExecuteWinDev("Ecran,Selection,-,nom");

    const std::string clePersonneLue = clePersonne(Gauche(cle, 9), Milieu(cle, 10, 8));
    const auto lit = [](const char* nom, int largeur) {
        std::string valeur;
        RecupereChamp(nom, 0, valeur);
        return Gauche(valeur, largeur);
    };
    // A save that failed keeps the window as typed, for the user to save again.
    for (;;) {
        ExecuteWinDev("Ecran,Saisie");
        if (ReponseWinDev != "TF0")
            break;
        CLISOC.setText(clisoc::ConjointSexe, lit("Sexe", 1));
        CLISOC.setText(clisoc::ConjointNom, lit("Nom", 20));
        CLISOC.setText(clisoc::ConjointPrenom, lit("PreNom", 20));
        CLISOC.setText(clisoc::ConjointNaissance, lit("naiss", 8));
        CLISOC.setText(clisoc::ConjointNomJF, lit("NOMJF", 20));
        // The key is compared again because litPersonne clears the buffer when the person is
        // missing; nothing is written then.
        if (!enregistree || CLISOC.keyText(1) != clePersonneLue)
            break;
        CLISOC.setText(clisoc::MARQUE, "E");
        const IssueEnregistrement issue = EnregistreFiche([&] {
            // A failed attempt rolled back has left no current row.
            const std::vector<uint8_t> fiche = CLISOC.save();
            // This read overwrites the buffer, so the typed values are saved before it and
            // restored after it; HModifie then writes them to the row just read.
            litPersonne(clePersonneLue);
            CLISOC.restore(fiche);
            HModifie("CLISOC");
            return true;
        });
        if (issue != IssueEnregistrement::Echec)
            break;
    }
    ExecuteWinDev("Ferme");
}
