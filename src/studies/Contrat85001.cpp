/*
 * Moves a person's provident contract between the RETSURCO buffer and the Contrat85001 structure,
 * and builds the person's display name from CLISOC. Loading and storing both position the buffer
 * through litLigneContrat first, then copy field by field, with the guarantees in ranks 1 to 5.
 */
#include "studies/Contrat85001.h"

#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/FormatFrancais.h"
#include "services/dossier/Rubriques.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <vector>

namespace {

constexpr const char* kRubrique = "85001";

std::string personneVisee(const std::string& personne)
{
    return personne.empty() ? CodePersonneCourante : Gauche(personne, 9);
}

// Reads the person's contract row into the RETSURCO buffer, creating it when
// missing unless `absent` says otherwise (the buffer is then cleared, as when
// the dossier is read-only).
void litLigneContrat(const std::string& personne, ContratAbsent absent = ContratAbsent::Cree)
{
    LitRubriquesSurcomplementaires(absent == ContratAbsent::Cree ? "NEW" : "", CodeSocieteCourante, personne, kRubrique);
}

} // namespace

std::string NomPersonne(bool avecCivilite, const std::string& personne)
{
    const std::string code = personneVisee(personne);
    // The caller may be working on another CLISOC row, so the buffer is saved before the search
    // and restored whether or not the person is found.
    const std::vector<uint8_t> garde = CLISOC.save();
    // The key is 9 characters of person then 8 of company; without the padding the two codes would
    // run together at the wrong place.
    const std::string cle = CompleteChaine(code, 9) + CompleteChaine(CodeSocieteCourante, 8);
    HLitRecherche("CLISOC", "CODCLISOC", cle);
    std::string nom;
    if (!HEnDehors() && CLISOC.keyText(1) == cle) {
        nom = NettoieChaine(CLISOC.text(clisoc::PRENOM), 2) + " " + NettoieChaine(CLISOC.text(clisoc::NOM), 2);
        const std::string civilite = avecCivilite ? Civilite(CLISOC.text(clisoc::Sexe), false, false) : "";
        if (!civilite.empty())
            nom = civilite + " " + nom;
    }
    CLISOC.restore(garde);
    return nom;
}

void LitContrat85001(const std::string& personne, Contrat85001& contrat, ContratAbsent absent)
{
    const std::string code = personneVisee(personne);
    litLigneContrat(code, absent);
    contrat = {};
    contrat.assureur = RETSURCO.text(retsurco::ASSUREUR);
    contrat.prime = static_cast<float>(RETSURCO.real(retsurco::MONTANT));
    contrat.date = RETSURCO.text(retsurco::DATECONTRAT);
    // VALEURS counts from 1 and the array from 0: garanties[0] is rank 1, garanties[4] rank 5.
    for (size_t i = 0; i < contrat.garanties.size(); ++i)
        contrat.garanties[i] = static_cast<float>(RETSURCO.real(retsurco::VALEURS, static_cast<int>(i) + 1));
    contrat.assure = Gauche(NomPersonne(false, code), 30);
}

void EcritContrat85001(const Contrat85001& contrat, const std::string& personne)
{
    const std::string code = personneVisee(personne);
    TransactionHF transaction;
    litLigneContrat(code);
    RETSURCO.setText(retsurco::ASSUREUR, contrat.assureur);
    RETSURCO.setReal(retsurco::MONTANT, contrat.prime);
    RETSURCO.setText(retsurco::DATECONTRAT, contrat.date);
    for (size_t i = 0; i < contrat.garanties.size(); ++i)
        RETSURCO.setReal(retsurco::VALEURS, contrat.garanties[i], static_cast<int>(i) + 1);
    // The row is rewritten when it really belongs to the person; with an empty code or another
    // person's row in the buffer, nothing is modified.
    if (!EstVide(code) && NettoieChaine(RETSURCO.text(retsurco::CODCLI), 3) == NettoieChaine(code, 3))
        HModifie("RETSURCO");
    transaction.valide();
}
