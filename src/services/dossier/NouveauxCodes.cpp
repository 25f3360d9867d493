/*
 * Works out the next free codes for companies and clients. A company code is the adviser's code
 * followed by a sequence number, taken from the adviser's counter and checked against SOCIETE. A
 * client key has no counter: it follows the highest number among the company's CLISOC rows. The
 * number is only computed here, so the caller has to add the row before asking for another.
 */
#include "services/dossier/NouveauxCodes.h"

#include "services/Conversions.h"
#include "services/ParamDTA.h"
#include "services/tables/KeptRecord.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <algorithm>

namespace {

std::string sixChiffres(int32_t sequence)
{
    return EntierEnChaine(sequence, 6);
}

} // namespace

void NouveauCodeSociete(const std::string& conseiller, std::string& code)
{
    int32_t sequence = 0;
    {
        KeptRecord garde(SOCIETE, "CODSOC");

        // Only the adviser's own row holds the adviser's counter; the search
        // may stop on another adviser's row.
        HLitRecherche("UTILISAT", "NUMCOMMER", conseiller);
        const bool ligneConseiller = !HEnDehors() && UTILISAT.text(utilisat::NUMCOMMER) == conseiller;
        std::string dernier = ligneConseiller ? UTILISAT.text(utilisat::DernierNumeroSociete) : std::string();
        // Without a counter of the adviser's own, the numbering goes on from the general parameter
        // NUMSOC.
        if (EstVide(dernier)) {
            TTableParam parametres;
            LitListeParamDTA("NUMSOC", parametres);
            dernier = parametres[1];
        }
        sequence = ChaineEnEntier(NettoieChaine(dernier, 3)) + 1;

        const std::string candidat = conseiller + sixChiffres(sequence);
        HLitRecherche("SOCIETE", "CODSOC", candidat);
        const bool pris = !HEnDehors() && SOCIETE.keyText(1) == candidat;
        // Sequence 1 means that no counter was found, so it is not trusted either. The scan covers
        // the companies of all advisers: if 42 is taken and the highest number is 57, the result
        // is 67.
        if (pris || sequence == 1) {
            for (HLitPremier("SOCIETE", "CODSOC"); !HEnDehors(); HLitSuivant("SOCIETE", "CODSOC"))
                sequence = std::max(sequence, ChaineEnEntier(FinChaine(SOCIETE.keyText(1), 3)));
            sequence += 10;
        }

        // Without a row of its own the adviser has no counter to write: the
        // scan above keeps the codes apart.
        if (ligneConseiller) {
            UTILISAT.setText(utilisat::DernierNumeroSociete, sixChiffres(sequence));
            UTILISAT.setText(utilisat::MARQUE, "E");
            HModifie("UTILISAT");
        }
    }
    code = conseiller + sixChiffres(sequence);
}

void NouveauCodeClient(const std::string& societe, std::string& cle)
{
    const std::string compagnie = CompleteChaine(societe, 8);
    int32_t plusHaut = 0;
    {
        KeptRecord garde(CLISOC, "CODCLISOC");
        for (HLitRecherche("CLISOC", "CODSOCCLI", compagnie);
             !HEnDehors() && Gauche(CLISOC.keyText(3), 8) == compagnie; HLitSuivant("CLISOC", "CODSOCCLI"))
            plusHaut = std::max(plusHaut, ChaineEnEntier(Milieu(CLISOC.text(clisoc::CODCLI), 3, 6)));
    }
    cle = CleClientApres(societe, plusHaut);
}

// For company "07000067" and a highest number of 12, the key is "07", 13 on six characters, "1",
// then the eight characters of the company: 17 in all.
std::string CleClientApres(const std::string& societe, int32_t plusHaut)
{
    const std::string compagnie = CompleteChaine(societe, 8);
    return Gauche(compagnie, 2) + sixChiffres(plusHaut + 1) + "1" + compagnie;
}
