#include "studies/ImpressionsIFC.h"

#include "ifc/EcritGraphesIFC.h"
#include "payroll/EtatSalarie.h"
#include "ifc/ValorisationsImpression.h"
#include "ifc/TableauxIFC.h"
#include "services/ChampsFenetre.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/dossier/Cotisations.h"
#include "services/dossier/EtudeSociete.h"
#include "services/dossier/Interfa.h"
#include "services/dossier/Salaries.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "studies/EtatsSalariesEtude.h"
#include "studies/GraphePyramideAges.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

bool coche(const std::string& nom)
{
    std::string valeur;
    RecupereChamp(nom, -1, valeur);
    return valeur == "O";
}

// The window offers only the persons in the company at the working date; a
// list filled otherwise (a selection kept from elsewhere) gets no statement
// for one hired later either.
// `run`: what every statement of the study reads alike, read once.
void prepareBulletins(std::optional<ContexteEtats>& run, ValorisationsImpression& valorisations)
{
    SupprimeLignesInterfa("BSE");
    SupprimeLignesInterfa("BSS");
    SupprimeLignesInterfa("BZ");
    for (int c = 1; c <= 3; ++c) {
        if (!coche("EBULPAIQUALITE," + std::to_string(c)))
            continue;
        CategorieCourante = std::to_string(c);
        VerifieTauxCotisations(valorisations.personnel().effectif(c));
        const std::vector<SalarieCoche>& liste = ListesSalariesIFC[static_cast<size_t>(c - 1)];
        if (!run)
            run.emplace(ContexteEtats::lu(valorisations.personnel()));
        TransactionHF unite;
        for (size_t p = 0; p < liste.size(); ++p) {
            if (liste[p].Coche != 1 || !PresenteALaDateEtude(liste[p].Code))
                continue;
            const std::string& personne = liste[p].Code;
            AjouteLigneInterfa("III" + CodeSocieteCourante, "EBULPAI" + std::to_string(c), c, static_cast<int32_t>(p),
                               personne + ",");
            EcritEtatsRemuneration(*run, personne);
        }
        unite.valide();
    }
}

// The persons of the company in CLISOC order, by category ("1" to "3"):
// those in it at the working date, as the study's other sections count them.
void litPersonnesSyntheses(const std::string& societe, std::array<std::vector<std::string>, 3>& personnes)
{
    for (std::vector<std::string>& p : personnes)
        p.clear();
    const std::string aujourdhui = DateDuJour(0);
    // The fields read only; CLISOC is then left as the walk of whole rows leaves it.
    HParcourtRubriquesPuisPositionne(
        "CLISOC", "CODSOC", societe, {clisoc::CODCLI, clisoc::CODSOC, clisoc::CATEGORIE, clisoc::DateEntreprise},
        [&](int32_t) {
            if (CompleteChaine(CLISOC.text(clisoc::CODSOC), 8) != societe)
                return false;
            const std::string categorie = CLISOC.text(clisoc::CATEGORIE);
            if ((categorie == "1" || categorie == "2" || categorie == "3")
                && PresentALaDate(CLISOC.text(clisoc::DateEntreprise), aujourdhui))
                personnes[static_cast<size_t>(categorie[0] - '1')].push_back(CLISOC.text(clisoc::CODCLI));
            return true;
        });
}

void prepareSyntheses(std::optional<ContexteEtats>& run, ValorisationsImpression& valorisations)
{
    SupprimeLignesInterfa("BZ");
    const std::string societe = CompleteChaine(CodeSocieteCourante, 8);
    // The statements move the CLISOC cursor: the persons are gathered first.
    std::array<std::vector<std::string>, 3> lues;
    for (int c = 1; c <= 3; ++c) {
        if (!coche("EBULPAIZQUALITE," + std::to_string(c)))
            continue;
        CategorieCourante = std::to_string(c);
        VerifieTauxCotisations(valorisations.personnel().effectif(c));
        litPersonnesSyntheses(societe, lues);
        if (!run)
            run = ContexteEtats::lu(valorisations.personnel());
        TransactionHF unite;
        for (const std::string& personne : lues[static_cast<size_t>(c - 1)])
            EcritSynthesesRemuneration(*run, c, personne);
        unite.valide();
    }
}

} // namespace

void PrepareImpressionIFC()
{
    ValorisationsImpression valorisations;
    PrepareImpressionIFC(valorisations);
}

void PrepareImpressionIFC(ValorisationsImpression& valorisations)
{
    // The statements re-read the person and the rates of each person.
    const MemoLecturesHF lectures;
    if (coche("EHOMMES"))
        GraphePyramideAges("1", "0", valorisations.personnel());
    if (coche("EIFCG3")) {
        for (int c = 1; c <= 3; ++c) {
            std::string valeur;
            RecupereChamp("EIFCG3Qualite," + std::to_string(c), -1, valeur);
            QualitesRetenues[static_cast<size_t>(c)] = Gauche(valeur, 1);
        }
        EcritGraphesIFC(valorisations);
    }
    std::optional<ContexteEtats> run;
    if (coche("EBULPAI"))
        prepareBulletins(run, valorisations);
    if (coche("EBULPAIZ"))
        prepareSyntheses(run, valorisations);
}
