/*
 * Prints four reports around article 83 pension contracts: the simulated contribution and its
 * annuities, the yearly account (also worded for Madelin), the growth of the annuity, and the
 * comparison with extra salary. Each settings() starts from reglages(), which sets up one chapter;
 * TIMP833 adds a second and keeps one Tsimpression across the two. A chapter sets
 * CompteurChapitres before openChapter(), which receives it, writes values read by name, and sets
 * newPageFlag at the end.
 */
#include "reports/studies/TIMP83.h"

#include "print/ComparaisonRente.h"
#include "print/ThemeCouleur.h"
#include "print/ReportTable.h"
#include "print/Tsimpression.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/FormatFrancais.h"
#include "services/RowNumber.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

const char* const kArticle83 = " Article 83 ";

// Fills the row that the last DefinitColonnes() call opened. Cells are numbered from 1 while the
// vector starts at 0, hence the + 1.
void cellules(Tsimpression& impression, const std::vector<std::string>& textes)
{
    for (size_t c = 0; c < textes.size(); ++c)
        impression.EcritCellule(static_cast<int>(c) + 1, textes[c]);
}

// Common settings of the four reports, with their first chapter at item 4. dessine is stored and
// runs later; the callers' lambdas hold this, so the report must still exist then.
ReportFrame::Settings reglages(const std::string& titre, const std::string& intercalaire, const std::string& ligne,
                               const std::string& chapitre, std::function<void()> dessine)
{
    ReportFrame::Settings s;
    s.title = titre;
    s.defaultSelection = ReportFrame::Selection20;
    s.dividerTitle = intercalaire;
    s.dividerLine = ligne;
    s.chapters.emplace_back(4, 0, std::move(dessine)).listedAs(chapitre);
    return s;
}

std::string personne()
{
    // An empty value keeps its separating blank. The other reports read a ready-made "personne"
    // instead of joining these three.
    return LitVariable("CIVILITE") + " " + LitVariable("PRENOM") + " " + LitVariable("NOM");
}

// An amount the other program writes, as it wrote it, with the currency
// after it unless it already carries one.
std::string montant(std::string_view nom)
{
    std::string valeur = NettoieChaine(LitChiffre(nom), 2);
    const auto finit = [&](std::string_view fin) {
        // The length is checked first because the subtraction is unsigned: for a value shorter
        // than the suffix it would wrap round, and compare() would throw for a position past the
        // end. "€" takes three bytes in UTF-8, so a one-digit amount is already such a case.
        return valeur.size() >= fin.size() && valeur.compare(valeur.size() - fin.size(), fin.size(), fin) == 0;
    };
    // "1500 €" and "1500 Frs" are left as they are, while "1500" gets a blank and the current
    // currency label.
    if (!finit("€") && !finit("Frs"))
        valeur += " " + LibelleMonnaie(false);
    return valeur;
}

} // namespace

// --- TIMP831

ReportFrame::Settings TIMP831::settings()
{
    return reglages("Impression Article 83", kArticle83, LitVariable("NOMSOCIETE"), "Simulé",
                    [this] { ChapitreSimule(); });
}

void TIMP831::ChapitreSimule()
{
    Tsimpression impression(*this);
    CompteurChapitres = 2;
    openChapter(impression, "Article 83;Simulé;ORANGE", "Simulé", 240, false, CompteurChapitres);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(6);
    // titre and ligne differ only in the opening (T) or (L) of the format: the first is for a
    // table's top row, the second for the rows under it.
    auto titre = [&](const std::string& c) { impression.DefinitColonnes("(T)(G100)(TG9)()()/" + c, " "); };
    auto ligne = [&](const std::string& c) { impression.DefinitColonnes("(L)(G100)(TG9)()()/" + c, " "); };

    // The rates the other program wrote; without any there is no
    // contribution to announce, nor to finance.
    std::vector<std::string> textes;
    // Empty rates are passed over, so the table has no gaps: with only art83_1 and art83_3
    // written, it shows two rows.
    for (int k = 1; k <= 4; ++k)
        if (std::string t = LitVariable("art83_" + std::to_string(k)); !t.empty())
            textes.push_back(std::move(t));
    if (!textes.empty()) {
        impression.EcritTexte("Au titre de l'article 83 du code général des impôts, la société "
                              + LitVariable("nomsociete") + " décide, pour les salariés " + LitVariable("qualite")
                              + ", d'une cotisation de :");
        SautLignes(2);

        const std::string taux = "20,100/g,g";
        impression.NouveauTableau();
        impression.PlacementTableau = 1;
        titre(taux);
        cellules(impression, {" ", " "});
        for (const std::string& texte : textes) {
            ligne(taux);
            cellules(impression, {" ", texte});
        }
        // The FB row closes the table and takes the same widths as the rows above it.
        impression.DefinitColonnes("FB/" + taux, " ");

        LigneSuivante();
        impression.AppliqueStyle("TEXTE2");
        LigneSuivante();
        impression.EcritTexte("La cotisation est financée à 100 % par l'entreprise.");
        SautLignes(4);
    }
    impression.EcritTexte("La cotisation versée pour " + LitVariable("personne") + " au titre de l'article 83 est de "
                          + montant("Art83_Sim") + ".");
    LigneSuivante();
    impression.EcritTexte("La simulation proposée est établie à partir des paramètres suivants :");
    SautLignes(2);

    // Label : value rows, a blank row between two.
    const std::string c = "20,70,10,20/c,g,c,g";
    // Three pairs give five rows: the first pair as the top row, then a blank row before each of
    // the other two. blancFinal adds a sixth, blank row. The closing FB row is left to the caller,
    // because the second table still has a note to place before it.
    auto rangees = [&](const std::vector<std::pair<std::string, std::string>>& lignes, bool blancFinal) {
        impression.NouveauTableau();
        impression.PlacementTableau = 1;
        for (size_t i = 0; i < lignes.size(); ++i) {
            if (i > 0) {
                ligne(c);
                cellules(impression, {" ", " ", " ", " "});
            }
            if (i == 0)
                titre(c);
            else
                ligne(c);
            cellules(impression, {" ", lignes[i].first, ":", lignes[i].second});
        }
        if (blancFinal) {
            ligne(c);
            cellules(impression, {" ", " ", " ", " "});
        }
    };
    rangees({{"Taux de frais sur cotisation annuelle", LitVariable("txfrais")},
             {"Taux de rendement annuel net moyen", LitVariable("txrend")},
             {"Taux d'évolution moyen du salaire", LitVariable("coeff")}},
            false);
    impression.DefinitColonnes("FB/" + c, " ");

    SautLignes(3);
    impression.EcritTexte("Ce qui permet à " + LitVariable("personne") + " de choisir, au moment de la retraite, à "
                          + LitChiffre("ageret") + " ans, l'une des rentes suivantes :");
    SautLignes(2);
    // The choice mark is joined straight to the annuity, so a blank between them has to be part of
    // the stored values. The note under the table explains the "*".
    rangees({{"Rente non réversible", LitVariable("rente01") + LitVariable("choix01")},
             {"Rente réversible à 60 %", LitVariable("rente02") + LitVariable("choix02")},
             {"Rente réversible à 100 %", LitVariable("rente03") + LitVariable("choix03")}},
            true);
    // The note needs two cells instead of four: 20 + 100 makes the same total width as 20 + 70 +
    // 10 + 20, so the table's edge stays straight.
    impression.DefinitColonnes("(L)(G100)(T6)()()/20,100/c,g", " ");
    cellules(impression, {" ", "* Option retenue pour la retraite estimée simulée"});
    impression.DefinitColonnes("FB/" + c, " ");

    SautLignes(2);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(2);
    impression.EcritTexte("La cotisation annuelle de l'article 83 ne supporte aucune charge sociale et ne constitue "
                          "pas un revenu supplémentaire.");
    SautLignes(2);
    // The fallback is "0 %" with its sign because the sentence adds none; a stored rate has to
    // bring its own.
    impression.EcritTexte("Les rentes ont été calculées en tenant compte d'un taux technique de "
                          + LitChiffre("txtech", "0 %") + " comprenant des frais forfaitaires de gestion de 3 % du montant des rentes.");
    newPageFlag = true;
}

// --- TIMP832

bool TIMP832::madelin() const
{
    // Only an exact "O" selects the Madelin wording; a missing value gives article 83. The
    // variable is read again at each call, so it must not change between settings() and the
    // chapter, or the divider and the page title would disagree.
    return LitVariable("MADELIN") == "O";
}

ReportFrame::Settings TIMP832::settings()
{
    const bool m = madelin();
    return reglages(m ? "Impression Madelin" : "Impression Article 83", m ? " Madelin " : kArticle83,
                    LitVariable("NOMSOCIETE"), "Compte", [this] { ChapitreCompte(); });
}

void TIMP832::ChapitreCompte()
{
    Tsimpression impression(*this);
    CompteurChapitres = 2;
    openChapter(impression, madelin() ? "Madelin;Compte;ORANGE" : "Article 83;Compte;ORANGE", "Compte", 240, false,
                CompteurChapitres);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(4);

    impression.NouveauTableau();
    impression.PlacementTableau = 1;
    const std::string bloc = "20,70,10,20/c,g,c,g";
    // A three-row block: TB opens it, LB continues and FB both holds the last row and closes the
    // block, here without cells.
    impression.DefinitColonnes("TB/" + bloc, " ");
    cellules(impression, {" ", "Frais sur cotisation annuelle", ":", LitVariable("FRAIS")});
    impression.DefinitColonnes("LB/" + bloc, " ");
    cellules(impression, {" ", "Rendement annuel net moyen", ":", LitVariable("REND")});
    impression.DefinitColonnes("FB/" + bloc, " ");
    SautLignes(3);

    const std::string entete = "20,20,20,20,20,20/c,c,c,c,c,c";
    ReportTable table;
    table.title(entete)
        .heading(entete, {"Année", "Âge", "Cotisation", "Cumul des", "Cotisation", "Épargne"})
        .heading(entete, {"", "", "annuelle", "cotisation", "nette de frais", "en compte"})
        .bands(" \\ \\ \\ \\ ");

    const std::string corps = "20,20,20,20,20,20/c,c,d,d,d,d";
    // One row per year of DUREE; at 0 the table has only its headings and closing row.
    const int annees = ChaineEnEntier(LitVariable("DUREE"));
    for (int r = 1; r <= annees; ++r) {
        // The year is counted here, while cells 2 to 6 come from COL2 to COL6 followed by the row
        // number in the form rowNumber() gives it.
        ReportTable::Cells ligne = {EntierEnChaine(r, 2)};
        for (int c = 2; c <= 6; ++c)
            ligne.push_back(LitVariable("COL" + std::to_string(c) + rowNumber(r)));
        table.shadedRow(r + 1, corps, std::move(ligne));
    }
    table.closing(corps, ReportTable::Cells(6, " ")).draw(impression);
    newPageFlag = true;
}

// --- TIMP833

TIMP833::TIMP833(std::string code, platform::page::PageCanvas& canevas, Trtf_parseur& rtf, QObject* rich,
                 std::vector<std::string>& titres, std::string texte, std::string prefixe)
    : ReportFrame(std::move(code), canevas, rtf, rich, titres, std::move(texte), std::move(prefixe))
{
}

// Defined in this source, which includes Tsimpression.h, because destroying the object held by
// impression_ needs its complete type.
TIMP833::~TIMP833() = default;

ReportFrame::Settings TIMP833::settings()
{
    // Drops the object an earlier run may have left: the first chapter keeps it for the second,
    // and only the second releases it.
    impression_.reset();
    Settings s = reglages("Impression Article 83", " " + LitVariable("TITREPAGE") + " ", LitVariable("NOMSOCIETE"),
                          "Évolution de la rente", [this] { ChapitreEvolutionRente(); });
    s.chapters.emplace_back(5, 0, [this] { ChapitreEvolutionRenteCumul(); });
    return s;
}

void TIMP833::ChapitreEvolutionRente()
{
    // Stored in the member instead of a local variable, so that the cumulative page carries on
    // with the same object.
    impression_ = std::make_unique<Tsimpression>(*this);
    page(*impression_, false);
}

void TIMP833::ChapitreEvolutionRenteCumul()
{
    // Covers a run in which the annuity chapter was not drawn before this one.
    if (!impression_)
        impression_ = std::make_unique<Tsimpression>(*this);
    page(*impression_, true);
    impression_.reset();
}

// Draws either the yearly annuities or their running totals. cumuls selects the chapter number,
// the stem of the variables, the column headings and the starting rank of the shading.
void TIMP833::page(Tsimpression& impression, bool cumuls)
{
    // A negative DEBUT is raised to 0. The loop below ends at 99, so a DEBUT of 60 gives 40 rows
    // and one above 99 gives none.
    const int debut = std::max(0, ChaineEnEntier(LitVariable("DEBUT")));
    CompteurChapitres = cumuls ? 3 : 2;
    openChapter(impression, LitVariable("TITREPAGE") + ";Évolution de la rente ;ORANGE", cumuls ? "Cumul" : "Rente",
                240, false, CompteurChapitres);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(3);
    impression.EcritTexte(personne());
    SautLignes(2);
    // The rate in percent, in the form of the page's legend ("1,50 %",
    // "0,00 %" when the other program wrote none).
    impression.EcritTexte("Hypothèse de revalorisation du fonds : "
                          + PourcentageVirgule(FormatPourcentagePhrase(LitVariable("REVALO"), true, 2)) + ".");
    SautLignes(3);

    // The name is the stem, then the column digit, then the unpadded row index: for index 65 the
    // annuity page reads COLREN165, COLREN265 and COLREN365.
    const std::string nom = cumuls ? "COLCUM" : "COLREN";
    PageComparaisonRente p;
    for (int i = debut; i <= 99; ++i) {
        LigneComparaisonRente l;
        l.age = LitVariable(nom + "1" + std::to_string(i));
        l.etiquette = std::to_string(i);
        l.brut0 = LitVariable(nom + "2" + std::to_string(i));
        l.brutTaux = LitVariable(nom + "3" + std::to_string(i));
        l.rente0 = FormatMontantTexte(l.brut0, false);
        l.renteTaux = FormatMontantTexte(l.brutTaux, false);
        p.lignes.push_back(l);
    }
    p.entete2 = p.entete3 = cumuls ? "Cumul" : "Rente";
    p.taux = LitVariable("TAUXT");
    p.tailleCorps = 9;
    p.lignesAvantGraphe = 12;
    p.ligneAvantFin = true;
    p.ligneApresFin = cumuls;
    p.texteFinal = LitVariable("LIBMEM3");
    // The second page's shading follows the first page's rows.
    const int rang = cumuls ? static_cast<int>(p.lignes.size()) : 0;
    // Both pages start from the same DEBUT, so this page's own row count equals that of the first.
    // With 40 rows each, the cumulative page starts at rank 40.
    ImprimeComparaisonRente(impression, p, rang);
    newPageFlag = true;
}

// --- TIMP834

ReportFrame::Settings TIMP834::settings()
{
    return reglages("Impression Article 83", kArticle83, " ",
                    "Comparaison entre une cotisation article 83 et un complément de salaire",
                    [this] { ChapitreComparaisonComplementSalaire(); });
}

void TIMP834::ChapitreComparaisonComplementSalaire()
{
    Tsimpression impression(*this);
    CompteurChapitres = 2;
    openChapter(impression,
                "Article 83;Comparaison entre une cotisation article 83 et un complément de salaire;ORANGE",
                "Comparaison", 240, false, CompteurChapitres);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(5);
    // Kept as text: the salary is printed and then tested as a number, and the rate appears in two
    // sentences.
    const std::string salaire = LitChiffre("salaire"), coeff = LitChiffre("coeff");
    impression.EcritTexte("Ce comparatif est réalisé pour " + LitVariable("personne") + " qui bénéficie d'un salaire de "
                          + salaire + ", avec une hypothèse de " + coeff + " % de revalorisation annuelle.");
    LigneSuivante();
    // The sentence on reinvestment is left out when the salary is practically zero, which includes
    // one that was never written.
    if (ChaineEnReel(salaire) > 0.01)
        impression.EcritTexte("Cette simulation a été réalisée en tenant compte du réinvestissement du complément de "
                              "salaire annuel, net de charges sociales et d'IRPP, capitalisé au taux de "
                              + coeff + " %.");
    LigneSuivante();

    const std::string couleur = ThemeCouleur.Nom;
    const std::string h = "(T)(G90)(AG7)()(),(T)(G90)(AG7)(1G)(" + couleur + ")/";
    // Both layouts are 160 wide. The 100 of the third column spans the five columns from "Charges"
    // to "cumul" in huit, so widths must be changed in both.
    const std::string large = "20,20,100,20/c,c,c,c";
    const std::string huit = "20,20,20,20,20,20,20,20/c,c,c,c,c,c,c,c";
    ReportTable table;
    // The first cells of the rows that follow spell "Année" downwards, one letter per row, so
    // these rows cannot be reordered or dropped singly.
    table.line(h + large, {" ", " ", " ", " "})
        .line(h + large, {"A", "Cotisation", "C O M P L E M E N T   D E   S A L A I R E", "Article 83"})
        .line(h + large, {"n", "annuelle", " ", " "})
        .line(h + large, {"n", "ou", " ", " "})
        .line(h + huit, {"é", "complément", "Charges", "Salaire", "IR", " ", " ", "Épargne"})
        .line(h + huit, {"e", "de salaire", "(ent+sal)", "net", "48,09 %", "disponible", " cumul", "en compte"})
        .line("(T)(G90)(A3)(1B)(" + couleur + "),(T)(G90)(A3)(1BG)(" + couleur + ")", {}, " \\ \\ \\ \\ \\ \\ ")
        .line("TBAN6", {}, " \\ \\ \\ \\ \\ \\ ");

    const std::string corps = "20,20,20,20,20,20,20,20/c,d,d,d,d,d,d,d";
    const int annees = ChaineEnEntier(LitVariable("DUREE"));
    for (int r = 1; r <= annees; ++r) {
        ReportTable::Cells ligne;
        // All eight cells, the first included, are read from COL1 to COL8; this table does not
        // count the years itself as the account table does.
        for (int c = 1; c <= 8; ++c)
            ligne.push_back(LitVariable("COL" + std::to_string(c) + rowNumber(r)));
        table.shadedRow(r + 1, corps, std::move(ligne));
    }
    table.closing(corps).draw(impression);

    SautLignes(2);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(2);
    impression.EcritTexte("La cotisation, n'étant pas considérée comme un complément de salaire, n'est pas soumise à "
                          "l'impôt sur le revenu.");
    LigneSuivante();
    impression.EcritTexte("Cette étude est bien entendu théorique, mais elle met bien en évidence l'intérêt de "
                          "l'exonération des charges sociales, très favorable à l'article 83.");
    newPageFlag = true;
}
