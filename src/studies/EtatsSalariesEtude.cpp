#include "studies/EtatsSalariesEtude.h"

#include "payroll/EtatSalarie.h"
#include "payroll/TableSalariesEtat.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/dossier/EtudeSociete.h"
#include "services/dossier/Interfa.h"
#include "services/dossier/Salaries.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "studies/LignesRemuneration.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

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

// With `run`, the statement takes what the run read once; else it reads it.
void calculeEtat(const ContexteEtats* run, const std::string& personne, const Remuneration& r, bool simule)
{
    EtatSimule = simule;
    const std::string& drapeau2 = simule ? r.simulee.option : std::string("N");
    const double art82b = simule ? r.simulee.montant : 0;
    if (run)
        CalculeEtatRemuneration(*run, personne, r.existante.option, drapeau2, r.salaire, r.existante.montant, art82b);
    else
        CalculeEtatRemuneration(personne, r.existante.option, drapeau2, r.salaire, r.existante.montant, art82b);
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
    // Each figure rounded once to the cent, the others made of them: a row
    // adds up across (salary less the employee charges is the net to pay,
    // both charges make their total) and the summary's columns add up down.
    const auto centimes = [](double montant) { return static_cast<double>(std::llround(montant * 100)); };
    const auto euros = [](int largeur, double c) { return ReelEnChaine(largeur, 2, c / 100); };
    const LigneEtat& totaux = TableSalariesEtat[LigneTotaux];
    const double ts = centimes(totaux.MontantSalarial.valeur());
    const double tp = centimes(totaux.MontantPatronal.valeur());
    const double c = centimes(csgCrds());
    const double s = centimes(r.salaire);
    std::string texte = nom;
    for (char& ch : texte)
        if (ch == ',')
            ch = ' ';
    texte += ",";
    // A salary with cents keeps them, so that the summary's total is the
    // staff's to the cent.
    texte += ReelEnChaine(-7, std::fmod(s, 100) != 0 ? 2 : 0, s / 100) + ",";
    texte += euros(-5, s - ts) + ",";
    texte += euros(-5, s - ts + centimes(r.existante.montant) + c) + ",";
    texte += euros(-7, ts) + ",";
    texte += euros(-5, tp) + ",";
    texte += euros(-7, ts + tp) + ",";
    const double article82 = r.existante.montant + (simule ? r.simulee.montant : 0);
    texte += std::string(article82 > 0 ? (r.existante.option == "O" ? "O" : "N") : "") + ",";
    texte += std::string(dirigeant ? "1" : "0") + ",";
    texte += ReelEnChaine(-7, 2, CotisationsChomageTheoriques.Patronal + CotisationsChomageTheoriques.Salarial) + ",";
    return texte;
}

// The name of a summary row and the director mark, from the person's CLISOC
// row (empty and not a director when the person has none).
std::string nomSynthese(const std::string& personne, bool& dirigeant)
{
    const std::string cle = CompleteChaine(personne, 9) + CompleteChaine(CodeSocieteCourante, 8);
    HLitRecherche("CLISOC", "CODCLISOC", cle);
    if (HEnDehors() || CLISOC.keyText(1) != cle)
        CLISOC.clear();
    dirigeant = DirigeantEtat(CLISOC);
    return NettoieChaine(CLISOC.text(clisoc::NOM), 2) + " " + NettoieChaine(CLISOC.text(clisoc::PRENOM), 2);
}

} // namespace

bool PresenteALaDateEtude(const std::string& personne)
{
    salaries::litPersonne(salaries::clePersonne(personne, CodeSocieteCourante));
    return PresentALaDate(CLISOC.text(clisoc::DateEntreprise), DateDuJour(0));
}

namespace {

void etatsRemuneration(const ContexteEtats* run, const std::string& personne)
{
    CodePersonneCourante = personne;
    const Remuneration r = remuneration(personne);
    calculeEtat(run, personne, r, false);
    EcritLignesRemuneration(false, r.salaire, r.existante.montant);
    if (CodeLogiciel != "IFC") {
        calculeEtat(run, personne, r, true);
        EcritLignesRemuneration(true, r.salaire, r.existante.montant + r.simulee.montant);
    }
}

void synthesesRemuneration(const ContexteEtats* run, int categorie, const std::string& personne)
{
    CodePersonneCourante = personne;
    const std::string c = std::to_string(categorie);
    const Remuneration r = remuneration(personne);
    calculeEtat(run, personne, r, false);
    bool dirigeant = false;
    const std::string nom = nomSynthese(personne, dirigeant);
    AjouteLigneInterfa("BZE" + c, "", categorie, 0, texteSynthese(nom, r, false, dirigeant));
    if (CodeLogiciel != "IFC") {
        calculeEtat(run, personne, r, true);
        AjouteLigneInterfa("BZS" + c, "", categorie, 0, texteSynthese(nom, r, true, dirigeant));
    }
}

} // namespace

void EcritEtatsRemuneration(const std::string& personne)
{
    etatsRemuneration(nullptr, personne);
}

void EcritEtatsRemuneration(const ContexteEtats& run, const std::string& personne)
{
    etatsRemuneration(&run, personne);
}

void EcritSynthesesRemuneration(int categorie, const std::string& personne)
{
    synthesesRemuneration(nullptr, categorie, personne);
}

void EcritSynthesesRemuneration(const ContexteEtats& run, int categorie, const std::string& personne)
{
    synthesesRemuneration(&run, categorie, personne);
}
