/*
 * Prints a savings plan year by year in one wide table, with a few sentences around it. settings()
 * registers a single chapter whose lambda runs the divider, a page break and the chapter proper in
 * turn, so the divider goes when the chapter does. All figures are stored values, which the code
 * formats and places without computing any.
 */
#include "reports/studies/TIMPpee.h"

#include "print/ReportTable.h"
#include "print/Tsimpression.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/FormatFrancais.h"

#include <string>
#include <vector>

namespace {

const char* const kPlan = "Évolution du plan";

// Names carry the year's rank without padding: valeur("AGE", 3) reads "AGE3".
std::string valeur(const std::string& nom, int i)
{
    return LitVariable(nom + std::to_string(i));
}

std::string montant(const std::string& texte, bool monnaie = false)
{
    return FormatMontantTexte(texte, monnaie);
}

} // namespace

ReportFrame::Settings TIMPpee::settings()
{
    Settings s;
    s.title = "Impression PEE";
    s.defaultSelection = Selection20;
    // The frame's own divider is off because intercalairePEE draws this report's.
    s.divider = false;
    // The frame starts the divider's portrait page.
    s.chapters.emplace_back(3, 0, [this] {
        intercalairePEE();
        Tsimpression impression(*this);
        // Has to come between the two: it leaves the divider's portrait page for the landscape one
        // the table is laid out on.
        impression.SautDePage(false, 1);
        ChapitreEvolutionPlan();
    });
    return s;
}

void TIMPpee::intercalairePEE()
{
    AjouteTitre("IMP_Impression PEE");
    // The final 1 is the chapter number, the same that ChapitreEvolutionPlan gives
    // CompteurChapitres.
    AjouteTitre(std::string(kPlan) + ";" + Code + ";1");
    Tsimpression impression(*this);
    impression.EntetePiedPage("1,2");
    impression.ExecuteCommande("INTERCALAIRE", "ORANGE; PEE ;" + LitVariable("NOMSOCIETE") + ";" + kPlan + ";");
    newPageFlag = true;
}

void TIMPpee::ChapitreEvolutionPlan()
{
    Tsimpression impression(*this);
    CompteurChapitres = 1;
    openChapter(impression, "PEE; Évolution du plan ;ORANGE", kPlan, 160, false, CompteurChapitres);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(2);
    impression.EcritTexte(LitVariable("CIVILITE") + " " + LitVariable("PRENOM") + " " + LitVariable("NOM"));
    SautLignes(2);
    impression.EcritTexte("La convention mise en place au sein de l'Entreprise prévoit que l'abondement majore le "
                          "versement du participant de "
                          + TextePourcentagePhrase(LitVariable("ABONDGENE"), true, 2) + ", limité à "
                          + FormatMontantTextePhrase(LitVariable("ABONDGENELIM"), true));
    LigneSuivante();
    // This rate is stored in percent, while "ABONDGENE" above is a fraction, hence the two
    // formatting functions.
    impression.EcritTexte("Hypothèse de rendement : " + FormatPourcentagePhrase(LitVariable("RDNETGENE"), true, 2));
    SautLignes(2);

    const std::string entete = "15,10,20,20,20,20,20,20,20,20,20,20/c,c,c,c,c,c,c,c,c,c,c,c";
    ReportTable table;
    table.title(entete)
        .heading(entete, {" ", " ", "Versement", "Abondement", "CSG CRDS", "Abondement", "Total", "Épargne", "Disponibilité", "Assiette", "PS", "Disponibilité"})
        .heading(entete, {"Année", "Âge", "net de", "brut", "sur", "net", "", "en", "année", "PS", " ", "nette"})
        .heading(entete, {" ", " ", "frais", " ", "abondement", "", "", "compte", "+1 jour", " ", " ", " "})
        .heading2015(entete)
        .bands(" \\ \\ \\ \\ ");

    const std::string corps = "15,10,20,20,20,20,20,20,20,20,20,20/d,d,d,d,d,d,d,d,d,d,d,d";
    const int annees = ChaineEnEntier(LitVariable("NBANNEE"));
    // Names count years from 1, but year 1 goes in as row 2, which sets the grey it starts on. A
    // count of 0 leaves the headings and the totals alone.
    for (int i = 1; i <= annees; ++i) {
        // From "G90".
        table.row(i + 1, corps, {valeur("ANNEES", i), valeur("AGE", i), montant(valeur("VERSE", i)), montant(valeur("ABONDEMENT", i)), FormatPourcentage(valeur("CSGCRDS", i), false, 2), montant(valeur("ABONNET", i)), montant(valeur("CUMUL", i)), montant(valeur("EPARGNE", i)), montant(valeur("DISPO", i)), montant(valeur("ASSIETTE", i)), FormatPourcentage(valeur("FISCALITE", i), false, 2), montant(valeur("DISPONET", i))});
    }
    // The totals, then two rows of their own columns before the last.
    ReportTable::Cells totaux(12, " ");
    // Indexes 2 and 3 are the third and fourth columns; the other ten cells stay blank.
    totaux[2] = montant(LitVariable("TOTALVERSE"));
    totaux[3] = montant(LitVariable("TOTALABONDE"));
    // The five widths add up to 225 like the twelve of the body, so the foot keeps the table's
    // width though its cells no longer follow the year columns.
    const std::string pied = "35,20,120,30,20/c,d,d,c,d";
    table.line("EFH/" + corps).line("FHG/" + corps).line("FMG/" + corps, std::move(totaux));
    table.line("FMG/" + pied, {"Versements + ", " ", " ", "Plus-value", " "});
    table.line("FMG/" + pied, {"abondements", montant(LitVariable("TOTALVERSEABONDE")), " ", "réalisée", montant(LitVariable("PLUSVALUEREALISE"))});
    table.line("FBG/" + pied).draw(impression);

    SautLignes(2);
    impression.AppliqueStyle("TEXTE2");
    LigneSuivante();
    impression.EcritTexte("Les plus-values réalisées à l'intérieur du PEE sont exonérées d'impôt sur le revenu, mais "
                          "passibles des prélèvements sociaux. ");
    LigneSuivante();
    newPageFlag = true;
}
