/*
 * Adds one company row, then one row per person, by filling the shared SOCIETE and CLISOC records
 * inside a single transaction.
 */
#include "FuzzDossier.h"

#include "services/dossier/NouveauxCodes.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

void fuzzSocieteConnue(const std::string& code, const std::string& nom, const std::string& siret,
                       const std::vector<FuzzPersonne>& personnes)
{
    HTransactionDebut();
    SOCIETE.clear();
    // The code needs at least two characters, or substr(2) throws: "AB123456" splits into "AB" and
    // "123456".
    SOCIETE.setText(societe::NUMCOMMER, code.substr(0, 2));
    SOCIETE.setText(societe::NUMSOC, code.substr(2));
    SOCIETE.setText(societe::NOMSOCIETE, nom);
    SOCIETE.setText(societe::SIRET, siret);
    SOCIETE.setText(societe::ETATFICHE, "E");
    HAjoute("SOCIETE");
    int32_t numero = 0;
    for (const FuzzPersonne& p : personnes) {
        // The number passed is 0 for the first person, 1 for the second; the key's first 9
        // characters go to CODCLI, the next 8 to CODSOC.
        const std::string cle = CleClientApres(code, numero++);
        CLISOC.clear();
        CLISOC.setText(clisoc::CODCLI, cle.substr(0, 9));
        CLISOC.setText(clisoc::CODSOC, cle.substr(9, 8));
        CLISOC.setText(clisoc::NOM, p.nom);
        CLISOC.setText(clisoc::PRENOM, p.prenom);
        CLISOC.setText(clisoc::DateNaiss, p.naissance);
        CLISOC.setText(clisoc::CATEGORIE, p.categorie);
        CLISOC.setText(clisoc::MARQUE, "E");
        HAjoute("CLISOC");
    }
    HTransactionFin();
}
