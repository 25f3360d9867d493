#include "studies/ImpressionsIFC.h"

#include "ifc/EcritGraphesIFC.h"
#include "ifc/IndemniteDepart.h"
#include "ifc/TableauxIFC.h"
#include "payroll/EtatSalarie.h"
#include "payroll/TableSalariesEtat.h"
#include "services/ChampsFenetre.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/dossier/Cotisations.h"
#include "services/dossier/EtudeSociete.h"
#include "services/dossier/Interfa.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "studies/GraphePyramideAges.h"
#include "studies/LignesRemuneration.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

bool coche(const std::string& nom)
{
    std::string valeur;
    RecupereChamp(nom, -1, valeur);
    return valeur == "O";
}

// The person's statement as it stands: salary less the existing article 82
// premium, that premium and its option.
struct Remuneration {
    double salaire = 0;
    RubriquePersonne existante;
    RubriquePersonne simulee;
};

Remuneration remuneration(const std::string& personne)
{
    Remuneration r;
    const double salaire = SalairePersonne(personne);
    r.existante = LitRubriquePersonne(personne, "82001");
    r.salaire = salaire - r.existante.montant;
    r.simulee = LitRubriquePersonne(personne, "82002");
    return r;
}

void calculeEtat(const std::string& personne, const Remuneration& r, bool simule)
{
    EtatSimule = simule;
    if (simule)
        CalculeEtatRemuneration(personne, r.existante.option, r.simulee.option, r.salaire, r.existante.montant,
                                r.simulee.montant);
    else
        CalculeEtatRemuneration(personne, r.existante.option, "N", r.salaire, r.existante.montant, 0);
}

// The employee CSG and CRDS of the statement just computed, summed as the
// statement's single-precision figures are; a line naming both counts twice.
float csgCrds()
{
    float somme = 0;
    const int nombre = std::min<int>(NbSalariesEtat, LigneTotaux - 1);
    for (int i = 1; i <= nombre; ++i) {
        const LigneEtat& l = TableSalariesEtat[i];
        const std::string libelle = l.Libelle();
        if (libelle.find("CSG n") != std::string::npos)
            somme += static_cast<float>(l.MontantSalarial.valeur());
        if (libelle.find("CRDS") != std::string::npos)
            somme += static_cast<float>(l.MontantSalarial.valeur());
    }
    return somme;
}

// A summary row's text: the name, then the six amounts of the statement just
// computed. Commas of the name become blanks so that the amounts keep their
// places. Then what the summary's notes need: the article 82 mark (empty
// without a premium, else the existing rubric's option "O" or "N", as the
// person's own statement reads it), "1" for a director, and the unemployment
// contribution the statement would have carried.
std::string texteSynthese(const std::string& nom, const Remuneration& r, bool simule, bool dirigeant)
{
    const LigneEtat& totaux = TableSalariesEtat[LigneTotaux];
    const double ts = totaux.MontantSalarial.valeur();
    const double tp = totaux.MontantPatronal.valeur();
    const double c = csgCrds();
    const double s = r.salaire;
    std::string texte = nom;
    for (char& ch : texte)
        if (ch == ',')
            ch = ' ';
    texte += ",";
    texte += ReelEnChaine(-7, 0, s) + ",";
    texte += ReelEnChaine(-5, 2, s - ts) + ",";
    texte += ReelEnChaine(-5, 2, s - ts + r.existante.montant + c) + ",";
    texte += ReelEnChaine(-7, 2, ts) + ",";
    texte += ReelEnChaine(-5, 2, tp) + ",";
    texte += ReelEnChaine(-7, 2, ts + tp) + ",";
    const double article82 = r.existante.montant + (simule ? r.simulee.montant : 0);
    texte += std::string(article82 > 0 ? (r.existante.option == "O" ? "O" : "N") : "") + ",";
    texte += std::string(dirigeant ? "1" : "0") + ",";
    texte += ReelEnChaine(-7, 2, CotisationsChomageTheoriques.Patronal + CotisationsChomageTheoriques.Salarial) + ",";
    return texte;
}

void prepareBulletins()
{
    SupprimeLignesInterfa("BSE");
    SupprimeLignesInterfa("BSS");
    SupprimeLignesInterfa("BZ");
    for (int c = 1; c <= 3; ++c) {
        if (!coche("EBULPAIQUALITE," + std::to_string(c)))
            continue;
        CategorieCourante = std::to_string(c);
        VerifieTauxCotisations();
        const std::vector<SalarieCoche>& liste = ListesSalariesIFC[static_cast<size_t>(c - 1)];
        TransactionHF unite;
        for (size_t p = 0; p < liste.size(); ++p) {
            if (liste[p].Coche != 1)
                continue;
            const std::string& personne = liste[p].Code;
            CodePersonneCourante = personne;
            AjouteLigneInterfa("III" + CodeSocieteCourante, "EBULPAI" + std::to_string(c), c, static_cast<int32_t>(p),
                               personne + ",");
            const Remuneration r = remuneration(personne);
            calculeEtat(personne, r, false);
            EcritLignesRemuneration(false, r.salaire, r.existante.montant);
            if (CodeLogiciel != "IFC") {
                calculeEtat(personne, r, true);
                EcritLignesRemuneration(true, r.salaire, r.existante.montant + r.simulee.montant);
            }
        }
        unite.valide();
    }
}

struct PersonneSynthese {
    std::string code, nom;
    bool dirigeant = false;
};

// The persons of the company in CLISOC order, by category ("1" to "3").
void litPersonnesSyntheses(const std::string& societe, std::array<std::vector<PersonneSynthese>, 3>& personnes)
{
    for (std::vector<PersonneSynthese>& p : personnes)
        p.clear();
    for (HLitRecherche("CLISOC", "CODSOC", societe);
         !HEnDehors() && CompleteChaine(CLISOC.text(clisoc::CODSOC), 8) == societe; HLitSuivant("CLISOC", "CODSOC")) {
        const std::string categorie = CLISOC.text(clisoc::CATEGORIE);
        if (categorie == "1" || categorie == "2" || categorie == "3")
            personnes[static_cast<size_t>(categorie[0] - '1')].push_back(
                {CLISOC.text(clisoc::CODCLI),
                 NettoieChaine(CLISOC.text(clisoc::NOM), 2) + " " + NettoieChaine(CLISOC.text(clisoc::PRENOM), 2),
                 CLISOC.text(clisoc::Dirigeant) == "1"});
    }
}

void prepareSyntheses()
{
    SupprimeLignesInterfa("BZ");
    const std::string societe = CompleteChaine(CodeSocieteCourante, 8);
    // The statements move the CLISOC cursor: the persons are gathered first,
    // in one walk for the three categories while CLISOC stays as it was.
    std::array<std::vector<PersonneSynthese>, 3> lues;
    for (int c = 1; c <= 3; ++c) {
        if (!coche("EBULPAIZQUALITE," + std::to_string(c)))
            continue;
        const std::string categorie = std::to_string(c);
        CategorieCourante = categorie;
        VerifieTauxCotisations();
        const std::vector<PersonneSynthese>& personnes = lues[static_cast<size_t>(c - 1)];
        // Each category walks the persons again: CLISOC is left as the walk
        // and the category's statements leave it.
        litPersonnesSyntheses(societe, lues);
        TransactionHF unite;
        for (const PersonneSynthese& personne : personnes) {
            CodePersonneCourante = personne.code;
            const Remuneration r = remuneration(personne.code);
            calculeEtat(personne.code, r, false);
            AjouteLigneInterfa("BZE" + categorie, "", c, 0, texteSynthese(personne.nom, r, false, personne.dirigeant));
            if (CodeLogiciel != "IFC") {
                calculeEtat(personne.code, r, true);
                AjouteLigneInterfa("BZS" + categorie, "", c, 0, texteSynthese(personne.nom, r, true, personne.dirigeant));
            }
        }
        unite.valide();
    }
}

} // namespace

void PrepareImpressionIFC()
{
    const AvertissementsIFCMuets muets; // a print shows no message
    // The statements re-read the person and the rates of each person.
    const MemoLecturesHF lectures;
    if (coche("EHOMMES"))
        GraphePyramideAges("1", "0");
    if (coche("EIFCG3")) {
        for (int c = 1; c <= 3; ++c) {
            std::string valeur;
            RecupereChamp("EIFCG3Qualite," + std::to_string(c), -1, valeur);
            QualitesRetenues[static_cast<size_t>(c)] = Gauche(valeur, 1);
        }
        EcritGraphesIFC();
    }
    if (coche("EBULPAI"))
        prepareBulletins();
    if (coche("EBULPAIZ"))
        prepareSyntheses();
}
