/*
 * Writes computed remuneration statements and the differences between them as comma-separated rows
 * of INTERFA. CalculeEtatRemuneration leaves its result in the shared TableSalariesEtat, so each
 * result has to be read before the next statement is computed. EcritLignesRemuneration dumps that
 * table as it stands, while EcritEcartArticle82 computes two statements itself and writes only
 * what changed. CalculeChargesCategorie runs the latter over a category, with one context read for
 * the whole loop.
 */
#include "studies/LignesRemuneration.h"

#include "payroll/EtatSalarie.h"
#include "payroll/MargesLegales.h"
#include "payroll/TableSalariesEtat.h"
#include "platform/text/Encodage.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/dossier/EtudeSociete.h"
#include "services/dossier/Interfa.h"
#include "services/dossier/PyramideAges.h"
#include "services/dossier/Rubriques.h"
#include "services/dossier/SalaireExact.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <cmath>
#include <cstdint>

namespace {

// The change in taxable income is written at nine tenths: a rise of 1000 appears as 900.
constexpr double kPartImposableArticle82 = 0.9;

// Each field ends with a comma, the last of a row included, so a row of three fields holds three
// commas.
std::string champ(const std::string& texte)
{
    return texte + ",";
}

// The label with its non-breaking spaces made blanks, in the line as well.
std::string libelleSansInsecables(LigneEtat& ligne)
{
    for (uint8_t& octet : ligne.LibelleOctets)
        if (octet == 0xA0)
            octet = ' ';
    // The length byte itself is never 160 for a label of at most 50 characters.
    return ligne.Libelle();
}

// Person code on 9 characters, then company code on 8: the order of CODCLISOC, the reverse of
// CODSOCCLI.
std::string cleCLISOC(const std::string& personne)
{
    return CompleteChaine(SupprimeEspaces(personne), 9) + CompleteChaine(CodeSocieteCourante, 8);
}

// An amount of the heading: whole euros, or its cents where it has some (a
// salary typed to the cent nets to the cent).
std::string auCentime(double montant)
{
    // Rounds to the cent before looking for cents, so a computing residue does not count: 1234.5
    // gives 123450, remainder 50, two decimals; 1999.999 gives 200000, remainder 0, no decimals.
    return ReelEnChaine(-7, std::fmod(std::round(montant * 100), 100) != 0 ? 2 : 0, montant);
}

struct Resultat {
    double salarial, patronal, imposable;
};

// The totals of the statement just computed and the taxable income of `brut`.
Resultat resultatEtat(double brut)
{
    // `brut` must be the gross of the statement now in the table, since everything else comes from
    // that table.
    const LigneEtat& totaux = TableSalariesEtat[LigneTotaux];
    const double salarial = totaux.MontantSalarial.valeur();
    // Gross less the employee contributions, then the amounts added back: 3000 gross, 600 of
    // contributions and 80 on the "01" lines give 2480.
    const double imposable = brut - salarial + TotalLignesEtat("01", 1) + TotalLignesEtat("41", 1)
        + TableSalariesEtat[LigneExcedentFiscal].MontantSalarial.valeur();
    return {salarial, totaux.MontantPatronal.valeur(), imposable};
}

} // namespace

// The amount and option are copied out of the RETSURCO buffer, so a second rubric can be read
// without losing the first.
RubriquePersonne LitRubriquePersonne(const std::string& personne, const std::string& rubrique)
{
    LitRubriquesSurcomplementaires("", CodeSocieteCourante, personne, rubrique);
    return {RETSURCO.real(retsurco::MONTANT), Gauche(RETSURCO.text(retsurco::OPTION), 1)};
}

// The search alone does not prove a match, so the key found is compared. It also moves the CLISOC
// cursor, which matters to a caller walking that table.
double SalairePersonne(const std::string& personne)
{
    const std::string cle = cleCLISOC(personne);
    HLitRecherche("CLISOC", "CODCLISOC", cle);
    return !HEnDehors() && CLISOC.keyText(1) == cle ? SalaireExact(CLISOC) : 0.0;
}

void EcritLignesRemuneration(bool simule, double montant1, double montant2)
{
    // The three leading characters leave nine for the person code within the twelve of the
    // keyword.
    const std::string motClef = Gauche(std::string("BS") + (simule ? "S" : "E") + CodePersonneCourante, 12);
    // Kept below LigneTotaux, so the totals are never written as an ordinary line as well.
    const int nombre = std::max<int>(0, std::min<int>(NbSalariesEtat, LigneTotaux - 1));
    TransactionHF unite;
    AjouteLigneInterfa(motClef, "", 0, 0,
                       champ(simule ? "S" : "E") + champ(EntierEnChaine(nombre, 2)) + champ(auCentime(montant1))
                           + champ(auCentime(montant2)));
    for (int i = 1; i <= nombre; ++i) {
        // Not const: cleaning the label changes the table line itself.
        LigneEtat& l = TableSalariesEtat[i];
        const std::string libelle = libelleSansInsecables(l);
        AjouteLigneInterfa(motClef, "", i, 0,
                           champ(libelle) + champ(ReelEnChaine(-7, 0, l.Base.valeur()))
                               + champ(ReelEnChaine(-6, 3, l.TauxSalarial.valeur() * 100))
                               + champ(ReelEnChaine(-7, 2, l.MontantSalarial.valeur()))
                               + champ(ReelEnChaine(-6, 3, l.TauxPatronal.valeur() * 100))
                               + champ(ReelEnChaine(-7, 2, l.MontantPatronal.valeur())));
    }
    // The total is numbered two past the last line, leaving one number free: 12 lines take 1 to 12
    // and the total 14. Without lines it takes 1. Its rates are written as held, not multiplied by
    // 100 as on the lines.
    const LigneEtat& t = TableSalariesEtat[LigneTotaux];
    AjouteLigneInterfa(motClef, "", nombre == 0 ? 1 : nombre + 2, 0,
                       champ("TOTAL") + champ(ReelEnChaine(-5, 2, t.Base.valeur())) + champ(ReelEnChaine(-5, 2, t.TauxSalarial.valeur()))
                           + champ(ReelEnChaine(-7, 2, t.MontantSalarial.valeur()))
                           + champ(ReelEnChaine(-5, 2, t.TauxPatronal.valeur()))
                           + champ(ReelEnChaine(-7, 2, t.MontantPatronal.valeur()))
                           + champ(ReelEnChaine(-7, 2,
                                                CotisationsChomageTheoriques.Patronal + CotisationsChomageTheoriques.Salarial)));
    unite.valide();
}

void EcritEcartArticle82(const std::string& Personne, const ContexteEtats* run)
{
    // The yearly salary includes the existing premium, which is taken out to be passed separately.
    // With a salary of 50000, an existing premium of 5000 and a simulated one of 3000, r is 45000;
    // the first statement is taken on 50000 and the second on 53000.
    double r = SalairePersonne(Personne);
    const RubriquePersonne existante = LitRubriquePersonne(Personne, "82001");
    r -= existante.montant;
    const RubriquePersonne simulee = LitRubriquePersonne(Personne, "82002");

    // The statement without the simulated premium is the existing one.
    // One statement's context: the loop's, else its own.
    const ContexteEtats lu = run ? ContexteEtats() : ContexteEtats::lu();
    // `lu` is a named local so that the reference stays valid for both statements; it remains
    // empty when the caller gives a context.
    const ContexteEtats& contexte = run ? *run : lu;
    // Set before each computation, and the result taken right after it, because the second
    // statement replaces the first in the table.
    EtatSimule = false;
    CalculeEtatRemuneration(contexte, Personne, existante.option, "N", r, existante.montant, 0);
    const Resultat sans = resultatEtat(r + existante.montant);
    EtatSimule = true;
    CalculeEtatRemuneration(contexte, Personne, existante.option, simulee.option, r, existante.montant, simulee.montant);
    const Resultat avec = resultatEtat(r + existante.montant + simulee.montant);

    // The employer totals already hold the payroll-tax line of a company
    // subject to it: the tax difference is in them once.
    AjouteLigneInterfa(Gauche("A82" + Personne, 12), "", 0, 0,
                       champ(ReelEnChaine(7, 0, avec.salarial - sans.salarial))
                           + champ(ReelEnChaine(7, 0, (avec.imposable - sans.imposable) * kPartImposableArticle82))
                           + champ(ReelEnChaine(7, 0, avec.patronal - sans.patronal)) + champ("0000000"));
}

void CalculeChargesCategorie()
{
    CalculeChargesCategorie(PersonnelALaDate(DateDuJour(0)));
}

void CalculeChargesCategorie(const PersonnelALaDate& personnel)
{
    // Padded like the stored code it is compared with; the walk by CODSOC stops at the first row
    // of another company.
    const std::string societe = CompleteChaine(CodeSocieteCourante, 8);
    std::vector<std::string> personnes;
    for (HLitRecherche("CLISOC", "CODSOC", societe);
         !HEnDehors() && CompleteChaine(CLISOC.text(clisoc::CODSOC), 8) == societe; HLitSuivant("CLISOC", "CODSOC"))
        if (CLISOC.text(clisoc::CATEGORIE) == CategorieCourante)
            personnes.push_back(CLISOC.text(clisoc::CODCLI));
    // The statements move the CLISOC cursor: the persons are gathered first.
    const ContexteEtats run = ContexteEtats::lu(personnel);
    // One unit for the whole category, validated after the last person. A person without the
    // rubric reads 0 and gets no row.
    TransactionHF unite;
    for (const std::string& personne : personnes)
        if (LitRubriquePersonne(personne, "82002").montant > 0)
            EcritEcartArticle82(personne, &run);
    unite.valide();
}
