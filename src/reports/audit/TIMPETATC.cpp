/*
 * Prints two payroll charge reports from values already stored under text keys; apart from row
 * counts, figures are printed as read, with no totals computed here. One report is a single
 * contribution table for one person, the other a summary with a table per staff category and a
 * general one. In both, settings() describes the report and hands over a chapter callback, which
 * opens the chapter, draws its tables and ends with the shared notes. The summary borrows its row
 * styling from the first report.
 */
#include "reports/audit/TIMPETATC.h"

#include "platform/page/PageCanvas.h"
#include "platform/page/TextMetrics.h"
#include "print/ReportTable.h"
#include "print/Tsimpression.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/RowNumber.h"

#include <array>
#include <string>
#include <utility>

namespace {

const std::string kLibelleRecapitulatif = "État récapitulatif des salaires et charges sociales";

// The page-break limit of the summary's tables, in mm; a section starts on a
// new page 9 mm above it.
constexpr float kLimiteRecapitulatif = 220;

// The notes under the table, those that are not empty; the last names the
// year whose payroll rules were applied when not the study year's own.
void ecritNotes(Timp_rtf_document& document, Tsimpression& impression)
{
    for (const std::string nom : {"FINTAB1", "FINTAB2", "FINTAB3", "REGLES"}) {
        const std::string note = LitVariable(nom);
        // An empty note is skipped before anything is written, so it leaves no blank line.
        if (note.empty())
            continue;
        impression.EcritTexte(note);
        document.LigneSuivante();
    }
}

} // namespace

// Gives the style prefix of body row n, to be put before the column definition. Odd and even rows
// get different prefixes so that neighbours can be told apart; with StyleImpression2015 on, n
// plays no part. The summary's sections use it too.
std::string TIMPETATC::ligneCorps(int n)
{
    if (StyleImpression2015)
        return "L1/";
    return n % 2 ? "(L)(G90)(T9)()(RTF_NOIR)/" : "(L)(G94)(T9)()(RTF_NOIR)/";
}

ReportFrame::Settings TIMPETATC::settings()
{
    Settings s;
    s.title = "ETAT DES CHARGES";
    s.defaultSelection = Selection20;
    s.dividerTitle = " Salaire et charges ";
    s.dividerLine = LitVariable("NOMSOCIETE");
    // The callback captures this, so the report object must still exist when the chapter is run.
    s.chapters.emplace_back(4, 0, [this] { ChapitreSalaireEtCharges(); })
        .listedAs(LitVariable("letype") + " - " + LitVariable("personne"));
    return s;
}

void TIMPETATC::ChapitreSalaireEtCharges()
{
    Tsimpression impression(*this);
    CompteurChapitres = 2;
    const std::string type = LitVariable("letype");
    openChapter(impression, "Salaire et charges;" + type + " - " + LitVariable("personne") + ";ORANGE",
                "salaire et charges (" + type + ")");
    impression.AppliqueStyle("TEXTE2");
    SautLignes(3);

    const std::string entete = "70,20,20,20,20,20/c,c,c,c,c,c";
    ReportTable table;
    table.title(entete)
        .heading("90,40,40/c,c,c", {" ", "Cotisation salarié", "Cotisation employeur"})
        .heading(entete, {"Libellé", "Base", "Taux", "Montant", "Taux", "Montant"})
        .heading2015(entete)
        .bands(" \\ \\ \\ \\ ");

    const std::string corps = "70,20,20,20,20,20/g,d,d,d,d,d";
    const int lignes = ChaineEnEntier(LitVariable("DUREE"));
    for (int n = 1; n <= lignes; ++n) {
        ReportTable::Cells cellules;
        // The key is "COL", the column, then the formatted row number, so the stored values must
        // follow the column order of the heading.
        for (int k = 1; k <= 6; ++k)
            cellules.push_back(LitVariable("COL" + std::to_string(k) + rowNumber(n)));
        table.line(ligneCorps(n) + corps, std::move(cellules));
    }
    // Three total rows between the closing rows.
    table.line("EFH/" + corps).line("FHG/" + corps);
    // TOT2 falls in the fourth column, the employee's amount, and TOT1 in the sixth, the
    // employer's.
    table.line("FMG/" + corps, {"Total des cotisations", " ", " ", LitVariable("TOT2"), " ", LitVariable("TOT1")});
    table.line("FMG/" + corps, {"Salaire net à payer", LitVariable("TOT3"), " ", " ", " ", " "});
    table.line("FMG/" + corps, {"Net imposable", LitVariable("TOT4"), " ", " ", " ", " "});
    table.line("FBG/" + corps).draw(impression);

    impression.AppliqueStyle("TEXTE2");
    SautLignes(2);
    ecritNotes(*this, impression);
}

ReportFrame::Settings TIMPETATCS::settings()
{
    Settings s;
    const std::string type = LitVariable("ETCSLetype");
    s.title = "ETAT DES CHARGES " + type;
    s.defaultSelection = Selection20;
    s.dividerTitle = " Salaire et charges ";
    s.dividerLine = LitVariable("NOMSOCIETE");
    s.chapters.emplace_back(4, 0, [this] { ChapitreEtatRecapitulatif(); }).listedAs(kLibelleRecapitulatif + " " + type);
    return s;
}

void TIMPETATCS::ChapitreEtatRecapitulatif()
{
    Tsimpression impression(*this);
    CompteurChapitres = 2;
    const std::string type = LitVariable("ETCSLetype");
    // The limit passed here is the one section() tests against and sets again after its own page
    // break, so the three uses must stay the same.
    openChapter(impression, "Salaire et charges ; " + kLibelleRecapitulatif + " " + type + ";ORANGE",
                "salaire et charges " + type, kLimiteRecapitulatif);
    impression.AppliqueStyle("TEXTE2");

    static const std::array<const char*, 4> marqueurs = {"ETCSCadres", "ETCSArt36", "ETCSNonCadres", "ETCSTotal"};
    int derniere = 0; // the last section shown
    for (int c = 1; c <= 4; ++c) {
        // A category whose marker is empty gets no section, not even a heading.
        if (LitVariable(marqueurs[static_cast<size_t>(c - 1)]).empty())
            continue;
        // The general recapitulation would only repeat the cadres alone.
        if (c == 4 && derniere == 1)
            continue;
        section(impression, c);
        // Updated only once a section is printed, so the test above sees the last category shown.
        // With cadres alone it is 1 and the general table is dropped; with cadres and non cadres
        // it is 3 and the table is printed.
        derniere = c;
    }

    impression.AppliqueStyle("TEXTE2");
    SautLignes(2);
    ecritNotes(*this, impression);
}

// Prints one section: heading, table, then the cost sentence for a category. c runs from 1 to 4,
// where 4 is the general table; it indexes the titles as c - 1 and also starts the keys of the
// section's values.
void TIMPETATCS::section(Tsimpression& impression, int c)
{
    static const std::array<const char*, 4> titres = {"Les cadres", "Les articles 36", "Les non cadres",
                                                      "Récapitulatif général"};
    const std::string s = std::to_string(c);
    // For c = 2 and "ETCSsalaire", the key starts with "2ETCSsalaire" and ends with the row number
    // as rowNumber formats it.
    auto valeur = [&](const std::string& nom, int p) { return LitVariable(s + nom + rowNumber(p, 4)); };

    impression.AppliqueStyle("TEXTE2");
    SautLignes(3);
    impression.AppliqueStyle("S::GRAS");
    impression.EcritTexte(titres[static_cast<size_t>(c - 1)]);
    SautLignes(2);
    // Tested after the heading is written, from 211 mm down (220 - 9). SautAvantSuite takes that
    // heading along to the new page, since only blank lines follow it, so it is not parted from
    // its table.
    if (PositionY() >= kLimiteRecapitulatif - 9) {
        impression.SautAvantSuite(0);
        impression.LimiteBasPage = kLimiteRecapitulatif;
    }

    // The cost line under the table, three lines down in this text's size,
    // stays with its totals.
    const auto ligne = static_cast<float>(platform::page::TextMetrics::lineSpacingMm(Canevas.font()));
    const std::string entete = "40,24,22,20,20,20,20/c,c,c,c,c,c,c";
    ReportTable table;
    table.title(entete);
    const bool recapitulatif = c == 4;
    table.heading(entete, {"Salariés", recapitulatif ? "Rémunération" : "Salaire", " ", " ", "Charges", "Charges", "Total"})
        .heading(entete, {" ", recapitulatif ? "brute" : "brut", "net imposable", "à payer", "sociales", "patronales", "des charges"})
        .heading2015(entete)
        .bands("");

    // Cell 3 under "net imposable" takes the salary to pay, cell 4 the net.
    static const std::array<const char*, 7> cellules = {"ETCSNomPrenom", "ETCSsalaire", "ETCSSalaireAPayer",
                                                        "ETCSSalaireNet", "ETCSChargesSalariales", "ETCSChargesPatronales", "ETCSTotalCharges"};
    const std::string corps = "40,24,22,20,20,20,20/g,d,d,d,d,d,d";
    const int nombre = ChaineEnEntier(LitVariable(s + "ETCSNOMBRE"));
    // Counts printed rows, not stored ones, so the alternating row style stays regular when the
    // general table skips some: if row 2 is empty, rows 1 and 3 are styled as 1 and 2.
    int imprimees = 0;
    for (int p = 1; p <= nombre; ++p) {
        if (recapitulatif) {
            bool vide = true;
            // Starts at 1 to leave out the name: a row with a name but no amounts counts as empty
            // and is skipped. Only the general table applies this test.
            for (int k = 1; k < 7 && vide; ++k)
                vide = valeur(cellules[static_cast<size_t>(k)], p).empty();
            if (vide)
                continue;
        }
        ReportTable::Cells ligne;
        for (int k = 1; k <= 7; ++k)
            ligne.push_back(valeur(cellules[static_cast<size_t>(k - 1)], p));
        table.line(TIMPETATC::ligneCorps(++imprimees) + corps, std::move(ligne));
    }
    const std::string fin = s + "ETCSFIN";
    table.closing(corps, {" ", LitVariable(fin + "1"), LitVariable(fin + "3"), LitVariable(fin + "2"), LitVariable(fin + "4"), LitVariable(fin + "5"), LitVariable(fin + "6")});
    // Four lines are three line moves after the table plus the cost sentence itself. The general
    // table has no such sentence and asks for no room.
    if (!recapitulatif)
        table.followedBy(4 * ligne);
    table.draw(impression);
    LigneSuivante();
    impression.AppliqueStyle("TEXTE2");
    SautLignes(2);

    // For c = 1 this joins 1ETCSFIN1, 1ETCSFIN5 and 1ETCSFIN7. The result after the equals sign is
    // read like the others, not added up here, so whoever stores these values must keep them
    // consistent.
    impression.EcritTexte(recapitulatif ? std::string()
                                        : "Coût pour l'entreprise : " + LitVariable(fin + "1") + " + "
                                  + LitVariable(fin + "5") + " = " + LitVariable(fin + "7"));
    LigneSuivante();
}
