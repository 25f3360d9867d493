#include "reports/studies/TIMPCCA.h"

#include "print/Tsimpression.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/RowNumber.h"

#include <array>
#include <string>

namespace {

const char* const kTitre = "Transformation d'un compte courant d'associé-dirigeant; ;ORANGE";
const char* const kFiscaliteInterets = "FISCALITE DES INTERETS POUR L'ENTREPRISE";

std::string corps(int rang)
{
    return StyleImpression2015 ? std::string("L1/") : ReportFrame::bodyRow(rang);
}

// A heading in bold between blank lines, then the body style again.
void sousTitre(Timp_rtf_document& doc, Tsimpression& impression, const std::string& texte, int lignesAvant = 2)
{
    doc.LigneSuivante();
    impression.DefinitStyle("TEXTE4", "GRAS");
    doc.SautLignes(lignesAvant);
    impression.EcritTexte(texte);
    impression.AppliqueStyle("TEXTE2");
}

void ecritTexte(Tsimpression& impression, Timp_rtf_document& doc, const std::string& texte, int lignesApres)
{
    impression.EcritTexte(texte);
    doc.SautLignes(lignesApres);
}

// The end of a comparison table's header: one more row under the newer
// styles, then the band rows.
void finEntete(Tsimpression& impression, const std::string& c, const std::string& defaut)
{
    if (StyleImpression2015)
        impression.DefinitColonnes("TMG/" + c, " ");
    impression.DefinitColonnes("TBG", defaut);
    impression.DefinitColonnes("TBAN6", defaut);
}

void cellules(Tsimpression& impression, const std::vector<std::string>& textes)
{
    for (size_t k = 0; k < textes.size(); ++k)
        impression.EcritCellule(static_cast<int>(k + 1), textes[k]);
}

// A company computation: two rows of label, base, rate and result.
void calculEntreprise(Tsimpression& impression, const std::string& premiere, const std::string& seconde)
{
    const std::string c = "50,5,20,5,20,5,50/g,c,d,d,d,d,d";
    impression.NouveauTableau();
    impression.PlacementTableau = 1;
    const auto rangee = [&](const std::string& style, const std::string& nom) {
        impression.DefinitColonnes(style + c, " ");
        cellules(impression, {LitVariable(nom + "1"), ":", LitVariable(nom + "2"), "X", LitVariable(nom + "3"), "=", LitVariable(nom + "4")});
    };
    rangee("TB/", premiere);
    rangee("LB/", seconde);
    impression.DefinitColonnes("FB/" + c, " ");
}

// A partner computation: four rows (the second a deduction), a rule and the
// total.
void calculAssocie(Tsimpression& impression, const std::array<std::string, 4>& lignes, const std::string& total)
{
    const std::string c = "40,5,20,5,15,8,20/g,c,d,x,d,c,d";
    impression.NouveauTableau();
    impression.PlacementTableau = 1;
    for (size_t k = 0; k < lignes.size(); ++k) {
        const std::string& nom = lignes[k];
        const bool deduction = k == 1;
        impression.DefinitColonnes((k == 0 ? "TB/" : "LB/") + c, " ");
        cellules(impression, {LitVariable(nom + "1"), ":", LitVariable(nom + "2"), deduction ? "-" : "X", LitVariable(nom + "3"), deduction ? "  =" : "% =", LitVariable(nom + "4")});
    }
    impression.DefinitColonnes("LB/" + c, " ");
    cellules(impression, {"", "", "", "", "", "", "_________"});
    impression.DefinitColonnes("LB/" + c, " ");
    cellules(impression, {LitVariable(total + "1"), ":", "", "", "", "", LitVariable(total + "2")});
    impression.DefinitColonnes("FB/" + c, " ");
}

// A partner's yearly table: rows 1 to the count, the total in cell 3 of the
// closing row.
void tableAnnees(Tsimpression& impression, const std::vector<std::string>& titres,
                 const std::vector<std::string>& sousTitres, const std::string& ligneNouveauStyle,
                 const std::string& duree, const std::string& colonne, const std::string& total)
{
    const size_t n = titres.size();
    const std::string largeurs = n == 5 ? "15,20,20,20,20" : "15,20,20,20";
    const std::string centre = n == 5 ? "/c,c,c,c,c" : "/c,c,c,c";
    impression.NouveauTableau();
    impression.PlacementTableau = 3;
    impression.DefinitColonnes("THG/" + largeurs + centre, " ");
    cellules(impression, titres);
    impression.DefinitColonnes("TMG/" + largeurs + centre, " ");
    cellules(impression, sousTitres);
    if (StyleImpression2015)
        impression.DefinitColonnes(ligneNouveauStyle, " ");
    impression.DefinitColonnes("TBG", " ");
    impression.DefinitColonnes("TBAN6", " ");
    const std::string c = largeurs + (n == 5 ? "/d,d,d,d,d" : "/d,d,d,d");
    const int lignes = ChaineEnEntier(LitVariable(duree));
    for (int i = 1; i <= lignes; ++i) {
        impression.DefinitColonnes(corps(i - 1) + c, " ");
        for (size_t k = 1; k <= n; ++k)
            impression.EcritCellule(static_cast<int>(k), LitVariable(colonne + std::to_string(k) + rowNumber(i)));
    }
    impression.DefinitColonnes("EFH/" + c, " ");
    impression.DefinitColonnes("FHG/" + c, " ");
    impression.DefinitColonnes("FMG/" + c, " ");
    std::vector<std::string> fin(n);
    fin[2] = LitVariable(total);
    cellules(impression, fin);
    impression.DefinitColonnes("FBG/" + c, " ");
}

} // namespace

void TIMPCCA::Imprimer(const std::string& selection)
{
    LanceImpressionMemorisee(selection);
}

ReportFrame::Settings TIMPCCA::settings()
{
    Settings s;
    s.title = "Impression Compte courant d'associé";
    s.defaultSelection.clear(); // the request's own: a later associate's prints his chapter alone
    s.dividerTitle = " Compte courant d'associé";
    s.dividerLine = LitVariable("NOMSOCIETE");
    s.chapters.emplace_back(4, 0, [this] { ChapitreSituationEntreprise(); })
        .listedAs(" Transformation d'un compte courant d'associé-dirigeant");
    s.chapters.emplace_back(5, 0, [this] { ChapitreSituationAssocie(); });
    return s;
}

void TIMPCCA::ChapitreSituationEntreprise()
{
    Tsimpression impression(*this);
    openChapter(impression, kTitre, "Simulé");
    sousTitre(*this, impression, "Situation pour l'entreprise");
    SautLignes(2);
    ecritTexte(impression, *this, LitVariable("CCALIGNE1"), 1);
    ecritTexte(impression, *this, LitVariable("CCALIGNE2"), 3);
    ecritTexte(impression, *this, LitVariable("CCALIGNE3"), 2);

    // The study's parameters.
    std::string c = "80,5,50/g,c,g";
    impression.NouveauTableau();
    impression.PlacementTableau = 1;
    const int parametres = ChaineEnEntier(LitVariable("CCATABNB"));
    for (int j = 1; j == 1 || j <= parametres; ++j) {
        impression.DefinitColonnes((j == 1 ? "TB/" : "LB/") + c, " ");
        cellules(impression, {LitVariable("CCATAB1" + rowNumber(j, 4)), ":", LitVariable("CCATAB2" + rowNumber(j, 4))});
    }
    impression.DefinitColonnes("FB/" + c, " ");

    SautLignes(3);
    ecritTexte(impression, *this, "SIMULATION POUR L'ENTREPRISE", 3);

    // The accounts against the two loans.
    c = "50,25,25,25,25/c,c,c,c,c";
    impression.NouveauTableau();
    impression.PlacementTableau = 3;
    impression.DefinitColonnes("THG/" + c, " ");
    impression.EcritCellule(1, " ");
    impression.DefinitColonnes("TMG/" + c, " ");
    cellules(impression, {" ", " Existant", " ", "Simulé", " "});
    impression.DefinitColonnes("TMG/" + c, " ");
    cellules(impression, {" ", "Compte courant", "Compte courant", "Emprunt In Fine", "Emprunt amort."});
    finEntete(impression, c, " \\ \\ \\ ");
    c = "50,25,25,25,25/g,d,d,d,d";
    const int n = ChaineEnEntier(LitVariable("CCACOLNB"));
    const auto colonne = [](int k, int i) { return LitVariable("CCACOL" + std::to_string(k) + rowNumber(i, 4)); };
    for (int i = 0; i < n; ++i) {
        impression.DefinitColonnes(corps(i) + c, " ");
        for (int k = 1; k <= 5; ++k)
            impression.EcritCellule(k, colonne(k, i));
    }
    impression.DefinitColonnes("EFH/" + c, " ");
    impression.DefinitColonnes("FHG/" + c, " ");
    impression.DefinitColonnes("FMG/" + c, " ");
    // No row count: the closing row is empty.
    if (n > 0)
        cellules(impression, {colonne(1, n), " ", " ", colonne(4, n), colonne(5, n)});
    else
        cellules(impression, {"", "", "", "", ""});
    impression.DefinitColonnes("FBG/" + c, " ");

    SautLignes(3);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(3);
    ecritTexte(impression, *this, kFiscaliteInterets, 3);
    ecritTexte(impression, *this, LitVariable("CCALIGNE5"), 3);
    calculEntreprise(impression, "CCATAB21", "CCATAB22");
    SautLignes(3);

    impression.SautDePage(true, 0);
    if (!LitVariable("CCATAB23EXISTE").empty()) {
        impression.AppliqueStyle("TEXTE2");
        SautLignes(3);
        ecritTexte(impression, *this, kFiscaliteInterets, 3);
        ecritTexte(impression, *this, LitVariable("CCALIGNE7"), 3);
        calculEntreprise(impression, "CCATAB23", "CCATAB24");
        SautLignes(3);
    }
    sousTitre(*this, impression, "Situation pour l'entreprise (suite)", 1);
    SautLignes(2);
    ecritTexte(impression, *this, "FISCALITE DE L'EMPRUNT IN FINE", 3);
    ecritTexte(impression, *this, LitVariable("CCALIGNE8"), 3);
    calculEntreprise(impression, "CCATAB25", "CCATAB26");
    SautLignes(2);
    impression.AppliqueStyle("TEXTE2");
    ecritTexte(impression, *this, LitVariable("CCALIGNE9"), 2);
    ecritTexte(impression, *this, "FISCALITE DE L'EMPRUNT AMORTISSABLE", 1);

    // The amortised loan's schedule, rows 0 to the last, then the totals.
    c = "20,25,25,25,25/c,c,c,c,c";
    impression.NouveauTableau();
    impression.PlacementTableau = 3;
    impression.DefinitColonnes("THG/" + c, " ");
    impression.EcritCellule(1, " ");
    impression.DefinitColonnes("TMG/" + c, " ");
    cellules(impression, {"Année", "Intérêts", "Amort.", "Annuité", "capital"});
    impression.DefinitColonnes("TMG/" + c, " ");
    cellules(impression, {"", "", "", "", "restant dû"});
    finEntete(impression, c, " \\ \\ \\ ");
    c = "20,25,25,25,25/c,d,d,d,d";
    const int m = ChaineEnEntier(LitVariable("CCACOLNB2"));
    const auto echeance = [](int k, int i) {
        return LitVariable("CCACOL" + std::string(2, static_cast<char>('0' + k)) + rowNumber(i, 4));
    };
    for (int i = 0; i <= m; ++i) {
        impression.DefinitColonnes(corps(i) + c, " ");
        for (int k = 1; k <= 5; ++k)
            impression.EcritCellule(k, echeance(k, i));
    }
    impression.DefinitColonnes("EFH/" + c, " ");
    impression.DefinitColonnes("FHG/" + c, " ");
    impression.DefinitColonnes("FMG/" + c, " ");
    cellules(impression, {"", echeance(2, m + 1), echeance(3, m + 1), echeance(4, m + 1), ""});
    impression.DefinitColonnes("FBG/" + c, " ");

    impression.AppliqueStyle("TEXTE2");
    SautLignes(3);
    ecritTexte(impression, *this, LitVariable("CCALIGNE12"), 1);
    newPageFlag = true;
}

void TIMPCCA::ChapitreSituationAssocie()
{
    Tsimpression impression(*this);
    openChapter(impression, kTitre, "simulé");
    impression.AppliqueStyle("TEXTE2");
    sousTitre(*this, impression, "Situation pour l'associé");
    SautLignes(2);
    ecritTexte(impression, *this, LitVariable("ASSLG1"), 1);
    ecritTexte(impression, *this, LitVariable("ASSLG2"), 2);

    // The account against the life insurance: five rows, whatever the study
    // wrote.
    impression.NouveauTableau();
    impression.PlacementTableau = 3;
    impression.DefinitColonnes("THG/55,105/c,c", " ");
    cellules(impression, {"Existant", "Simulé"});
    impression.DefinitColonnes("TMG/55,55,50/c,c,c", " ");
    cellules(impression, {"Montant", "compte courant", "Assurance-vie"});
    finEntete(impression, "55,55,50/c,c,c", " ");
    const std::string c = "30,20,5,30,20,5,30,20/g,d,c,g,d,c,g,d";
    for (int i = 1; i <= 5; ++i) {
        impression.DefinitColonnes(corps(i - 1) + c, " ");
        const auto v = [i](int k) { return LitVariable("ASSCOL" + std::to_string(i) + std::to_string(k)); };
        cellules(impression, {v(1), v(2), " ", v(3), v(4), " ", v(5), v(6)});
    }
    impression.DefinitColonnes("EFH/" + c, " ");
    impression.DefinitColonnes("FHG/" + c, " ");
    impression.DefinitColonnes("FMG/55,105/c,c", " ");
    cellules(impression, {LitVariable("ASSCOL61"), LitVariable("ASSCOL62")});
    impression.DefinitColonnes("FBG/" + c, " ");

    impression.AppliqueStyle("TEXTE2");
    SautLignes(2);
    ecritTexte(impression, *this, LitVariable("ASSLG4"), 2);
    ecritTexte(impression, *this, LitVariable("ASSLG5"), 2);
    ecritTexte(impression, *this, LitVariable("ASSLG51"), 2);
    calculAssocie(impression, {"ASSCOL11", "ASSCOL22", "ASSCOL33", "ASSCOL44"}, "ASSCOL55");

    const std::vector<std::string> titres = {"Année", "Début année", "Intérêts", "Intérêts", "Fin d'année"};
    const std::vector<std::string> sousTitres = {" ", " ", "capitalisées", "nets reçus", " "};
    impression.AppliqueStyle("TEXTE2");
    SautLignes(1);
    ecritTexte(impression, *this, LitVariable("ASSLG6"), 2);
    ecritTexte(impression, *this, LitVariable("ASSLG7"), 2);
    tableAnnees(impression, titres, sousTitres, "TMG/15,20,20,20,20/c,c,c,c,c", "ASSDUREE1", "ASSTABCOL",
                "ASSTABCOL6");

    // The blocks after the break; without either, no page of its title alone.
    const bool compte = LitVariable("ASSTAB1AFFICHE") == "1";
    const bool contrat = LitVariable("ASSTAB3AFFICHE") == "1";
    if (compte || contrat)
        impression.SautDePage(true, 0);
    if (compte) {
        impression.AppliqueStyle("TEXTE2");
        SautLignes(1);
        ecritTexte(impression, *this, LitVariable("ASSLG8"), 2);
        ecritTexte(impression, *this, LitVariable("ASSLG9"), 2);
        calculAssocie(impression, {"ASSTAB1COL1", "ASSTAB1COL2", "ASSTAB1COL3", "ASSTAB1COL4"}, "ASSTAB1COL5");
        impression.AppliqueStyle("TEXTE2");
        SautLignes(1);
        // The capitalisation heading: "ASSLG6", where the study writes it.
        ecritTexte(impression, *this, LitVariable("ASSLG6"), 2);
        ecritTexte(impression, *this, LitVariable("ASSLG10"), 2);
        tableAnnees(impression, titres, sousTitres, "TMG/15,20,20,20,20/d,d,d,d,d", "ASSDUREE2", "ASSTAB2COL",
                    "ASSTAB2COL6");
    }
    if (contrat) {
        sousTitre(*this, impression, "Situation pour l'associé (suite)");
        SautLignes(2);
        ecritTexte(impression, *this, LitVariable("ASSLG11"), 2);
        ecritTexte(impression, *this, LitVariable("ASSLG12"), 2);
        tableAnnees(impression, {"Année", "Début année", "Produit annuel", "Fin d'année"}, {" ", " ", " ", " "},
                    "TMG/15,20,20,20/c,c,c,c", "ASSDUREE3", "ASSTAB3COL", "ASSTAB3COL5");
        impression.AppliqueStyle("TEXTE2");
        SautLignes(2);
        ecritTexte(impression, *this, LitVariable("ASSLG13"), 1);
        ecritTexte(impression, *this, LitVariable("ASSLG14"), 1);
        ecritTexte(impression, *this, LitVariable("ASSLG15"), 1);
    }
    newPageFlag = true;
}
