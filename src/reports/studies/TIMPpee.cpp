#include "reports/studies/TIMPpee.h"

#include "print/Tsimpression.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/FormatFrancais.h"

#include <string>
#include <vector>

namespace {

const char* const kPlan = "Evolution du plan";

std::string valeur(const std::string& nom, int i)
{
    return LitVariable(nom + std::to_string(i));
}

std::string montant(const std::string& texte, bool monnaie = false)
{
    return FormatMontantTexte(texte, monnaie);
}

void cellules(Tsimpression& impression, const std::vector<std::string>& textes)
{
    for (size_t c = 0; c < textes.size(); ++c)
        impression.EcritCellule(static_cast<int>(c) + 1, textes[c]);
}

} // namespace

ReportFrame::Settings TIMPpee::settings()
{
    Settings s;
    s.title = "Impression PEE";
    s.defaultSelection = Selection20;
    s.divider = false;
    // The frame starts the divider's portrait page.
    s.chapters.emplace_back(3, 0, [this] {
        intercalairePEE();
        Tsimpression impression(*this);
        impression.SautDePage(false, 1);
        ChapitreEvolutionPlan();
    });
    return s;
}

void TIMPpee::intercalairePEE()
{
    AjouteTitre("IMP_Impression PEE");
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
    openChapter(impression, "PEE; Evolution du plan ;ORANGE", kPlan, 160, false, CompteurChapitres);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(2);
    impression.EcritTexte(LitVariable("CIVILITE") + " " + LitVariable("PRENOM") + " " + LitVariable("NOM"));
    SautLignes(2);
    impression.EcritTexte("La convention mise en place au sein de l'Entreprise prévoit que l'abondement majore le "
                          "versement du participant de "
                          + TextePourcentage(LitVariable("ABONDGENE"), true, 2) + ", limité à "
                          + montant(LitVariable("ABONDGENELIM"), true));
    LigneSuivante();
    impression.EcritTexte("Hypothèse de rendement : " + FormatPourcentage(LitVariable("RDNETGENE"), true, 2));
    SautLignes(2);

    impression.NouveauTableau();
    impression.PlacementTableau = 3;
    const std::string entete = "15,10,20,20,20,20,20,20,20,20,20,20/c,c,c,c,c,c,c,c,c,c,c,c";
    impression.DefinitColonnes("THG/" + entete, " ");
    impression.EcritCellule(1, " ");
    const std::vector<std::vector<std::string>> titres = {
        {" ", " ", "Versement", "Abondement", "CSG CRDS", "Abondement", "Total", "Epargne", "Disponibilité",
         "Assiette", "PS", "Disponibilité"},
        {"Année", "Age", "net de", "brut", "sur", "net", "", "en", "année", "PS", " ", "nette"},
        {" ", " ", "frais", " ", "abondement", "", "", "compte", "+1 jour", " ", " ", " "},
    };
    for (const std::vector<std::string>& rangee : titres) {
        impression.DefinitColonnes("TMG/" + entete, " ");
        cellules(impression, rangee);
    }
    if (StyleImpression2015)
        impression.DefinitColonnes("TMG/" + entete, " ");
    impression.DefinitColonnes("TBG", " \\ \\ \\ \\ ");
    impression.DefinitColonnes("TBAN6", " \\ \\ \\ \\ ");

    const std::string corps = "15,10,20,20,20,20,20,20,20,20,20,20/d,d,d,d,d,d,d,d,d,d,d,d";
    const int annees = ChaineEnEntier(LitVariable("NBANNEE"));
    for (int i = 1; i <= annees; ++i) {
        // From "G90".
        impression.DefinitColonnes((StyleImpression2015 ? std::string("L1/") : bodyRow(i + 1)) + corps, " ");
        cellules(impression, {valeur("ANNEES", i), valeur("AGE", i), montant(valeur("VERSE", i)), montant(valeur("ABONDEMENT", i)), FormatPourcentage(valeur("CSGCRDS", i), false, 2), montant(valeur("ABONNET", i)), montant(valeur("CUMUL", i)), montant(valeur("EPARGNE", i)), montant(valeur("DISPO", i)), montant(valeur("ASSIETTE", i)), FormatPourcentage(valeur("FISCALITE", i), false, 2), montant(valeur("DISPONET", i))});
    }
    impression.DefinitColonnes("EFH/" + corps, " ");
    impression.DefinitColonnes("FHG/" + corps, " ");
    impression.DefinitColonnes("FMG/" + corps, " ");
    std::vector<std::string> totaux(12, " ");
    totaux[2] = montant(LitVariable("TOTALVERSE"));
    totaux[3] = montant(LitVariable("TOTALABONDE"));
    cellules(impression, totaux);
    const std::string pied = "35,20,120,30,20/c,d,d,c,d";
    impression.DefinitColonnes("FMG/" + pied, " ");
    cellules(impression, {"Versements + ", " ", " ", "Plus-value", " "});
    impression.DefinitColonnes("FMG/" + pied, " ");
    cellules(impression, {"abondements", montant(LitVariable("TOTALVERSEABONDE")), " ", "réalisée", montant(LitVariable("PLUSVALUEREALISE"))});
    impression.DefinitColonnes("FBG/" + pied, " ");

    SautLignes(2);
    impression.AppliqueStyle("TEXTE2");
    LigneSuivante();
    impression.EcritTexte("Les plus-values réalisées à l'intérieur du PEE sont exonérées d'impôt sur le revenu, mais "
                          "passibles des prélèvements sociaux. ");
    LigneSuivante();
    newPageFlag = true;
}
