// The net income, retirement, margins, provident and synthesis chapters of
// the two split documents.

#include "reports/optimisation/RepartitionDividendes.h"

#include "print/ReportTable.h"
#include "print/Tsimpression.h"
#include "services/Conversions.h"
#include "services/FormatFrancais.h"
#include "services/DictionnaireImpression.h"

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

// Serves as both outline entry and title of the two synthesis chapters, which differ only by
// number: 13 and 14 for the manager, 8 and 9 for the director.
const char* const kSynthese = "Synthèse de la répartition";
// No table row starts below this (in mm).
constexpr float kLimiteTableauxMm = 240;

// Builds the blank cells of a header row, one per column. The count has to follow the row's
// layout, so four groups take repete(" ", 4). The cells hold a space rather than nothing because
// an Entete without cells stands for a different case, the blank row.
std::vector<std::string> repete(const std::string& texte, size_t n)
{
    return std::vector<std::string>(n, texte);
}

} // namespace

// Supplies the main scenario table, "TAB1", and the fixed chapter number; the layout and wording
// are in revenuNet, which takes the prefix as a parameter and so can print any other table stored
// with the same nine columns.
void TIMPRepartition::ChapitreRevenuNet()
{
    revenuNet("TAB1", "Revenus immédiats", "Revenu net immédiat", gerant() ? 6 : 5);
}

// Prints a net income chapter in a set order: heading, reference sentence, the study's starting
// amounts, the scenario table, then the footnotes. Table rows are only collected by entetes and
// scenarios; they reach the page at draw, so text written before that call would come out above
// the table.
void TIMPRepartition::revenuNet(const std::string& prefixe, const std::string& entree, const std::string& titre,
                                int numero)
{
    const bool g = gerant();
    Tsimpression impression(*this);
    ouvre(impression, entree, titre, numero);
    SautLignes(4);
    // The limit belongs to this local Tsimpression, and every chapter here builds its own, so each
    // one has to set it again before its first table is drawn.
    impression.LimiteBasPage = kLimiteTableauxMm;
    impression.AppliqueStyle("TEXTE2");
    if (g)
        reference(impression,
                  "L'hypothèse de référence est celle dont la prestation sociale maximale est obtenue avec une "
                  "rémunération majorée de la totalité du bénéfice attribuable au gérant.",
                  "Le référentiel de référence est la rémunération actuelle avec les prestations retraite et "
                  "prévoyance relatives à cette rémunération.",
                  2);
    else
        reference(impression,
                  "L'hypothèse de référence est celle dont la prestation sociale maximale est obtenue avec un salaire "
                  "majoré de la totalité du bénéfice attribuable au dirigeant.",
                  "Le référentiel de référence est le salaire actuel avec les prestations retraite et prévoyance "
                  "relatives à ce salaire.",
                  2);
    // The same three widths serve the frame and the rows, so both line up; only the alignment of
    // the value column differs. The manager's label column is 110 wide instead of 100.
    const std::string l = g ? "110,10,50" : "100,10,50";
    etiquettes(impression, l + "/g,g,g", l + "/g,g,d",
               {{g ? " -  Rémunération brute" : " -  Salaire brut", montantPoint("SALBRUT")},
                {g ? " -  Charges entreprise" : " -  Charges patronales", montantPoint("CHARGEPAT")},
                {" -  Dividendes distribuables avant I.S.", montantPoint("BENEFICE")},
                {g ? " -  Montant de l'impôt sans tenir compte de la rémunération et des dividendes"
                   : " -  Montant de l'impôt sans tenir compte du salaire et des dividendes",
                 montantPoint("IRBASE")},
                {" -  Montant des prélèvements sociaux sans tenir compte des dividendes", montantPoint("PSBASE")}});

    // TEXTE2 is applied again after each table, before the spacing and text that follow, so that
    // these do not depend on whichever style the table drawing used last.
    impression.AppliqueStyle("TEXTE2");
    SautLignes(3);
    ReportTable table;
    if (g) {
        // Two layouts describe one grid and must keep the same total and the same group edges.
        // Here 20+25+60+20 and 10+10+25+20+20+20+20 both give 125. The groups start at 20, 45 and
        // 105, which is where detail columns 3, 4 and 7 start, and those are the columns with a
        // border code. Changing a width in one layout means changing the other and the body layout
        // below.
        const std::string quatre = "20,25,60,20/c,c,c,c", detail = "10,10,25,20,20,20,20/c,c,c,c,c,c,c";
        const std::vector<std::string> codes = {"", "", "1G", "1", "", "", "1G"};
        // These rows leave the newer-style name empty, so they exist only as older-style rows.
        // That fits the manager's document, which does not follow the print-style switch; under a
        // newer style the table would have no header at all.
        entetes(table, {
                           {"", "", true, {"1H", "1HG", "1H", "1HG"}, quatre, repete(" ", 4)},
                           {"", "", true, codes, detail, {"%", "%", "Rémunération", "Cotisations", "Dividendes", "Mtt", "Résultat"}},
                           {"", "", true, codes, detail, {"Rem.", "Div.", "", "entreprise", "perçus", "impôt (**)", "net"}},
                           {"", "", true, {"1B", "1GB", "1DB", "1B"}, quatre, {}},
                       });
        // Maps the seven printed columns to the stored ones and leaves out stored columns 4 and 5,
        // which the director's table prints as employee charges and net salary. Printed column 4
        // looks up index 3 and so reads stored column 6. Columns count from 1, hence the c - 1,
        // and the list must stay as long as the column count given to scenarios.
        const std::array<int, 7> colonnes = {1, 2, 3, 6, 7, 8, 9};
        scenarios(table, "10,10,25,20,20,20,20/c,c,d,d,d,d,d,d,d", 7, true, [&](int c, int r) {
            return valeurScenario(prefixe, colonnes[static_cast<size_t>(c - 1)], r);
        });
    } else {
        // As in the manager's branch, both header layouts cover the same width, here 160. The
        // groups start at 20, 80 and 140, the starts of detail columns 3, 6 and 9, which carry the
        // border codes.
        const std::string quatre = "20,60,60,20/c,c,c,c", detail = "10,10,20,20,20,20,20,20,20/c,c,c,c,c,c,c,c,c";
        const std::string corps = "10,10,20,20,20,20,20,20,20/c,c,d,d,d,d,d,d,d,d,d";
        const std::vector<std::string> codes = {"", "", "1G", "", "", "1", "", "", "1G"};
        // Each row carries a name for the newer styles and border codes for the older ones. The
        // last row has the older form switched off: in the older styles the row of "1B" codes
        // before it already ends the header, while the newer styles also need "TBG" on the body
        // layout.
        entetes(table,
                {
                    {"THG", "", true, {"1H", "1HG", "1H", "1HG"}, quatre, repete(" ", 4)},
                    {"TMG", "", true, codes, detail, {"%", "%", "Salaire", "Charges", "Salaire", "Charges", "Dividendes", "Mtt", "Résultat"}},
                    {"TMG", "", true, codes, detail, {"Sal.", "Div.", "brut", "salariales", "net", "patronales", "perçus", "impôt (**)", "net"}},
                    {"TMG", "", true, {"1B", "1GB", "1DB", "1B"}, quatre, {}},
                    {"TBG", corps, false, {}, corps, {}},
                });
        // The director's table prints all nine stored columns in their stored order, so the
        // printed column number goes straight through.
        scenarios(table, corps, 9, true, [&](int c, int r) { return valeurScenario(prefixe, c, r); });
    }
    table.draw(impression);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(2);
    paragraphe(impression, " (*) Il s'agit de l'impôt calculé sur l'ensemble des revenus du ménage.", 1);
    paragraphe(impression,
               std::string(" (**) Il s'agit de l'impôt et des prélèvements sociaux générés exclusivement par ")
                   + (g ? "la rémunération" : "le salaire") + " et les dividendes perçus.",
               1);
    newPageFlag = true;
}

// The two documents share only the heading and the reference sentence. The manager's part reads
// "TAB21", prints six columns and returns early; the director's part adds a table of contract
// parameters and reads "TAB2" with nine columns. A change meant for both has to be made in both
// halves.
void TIMPRepartition::ChapitreIncidenceRetraite()
{
    const bool g = gerant();
    Tsimpression impression(*this);
    ouvre(impression, "Incidence sur la retraite", "Incidence sur la retraite", g ? 7 : 6);
    SautLignes(2);
    impression.LimiteBasPage = kLimiteTableauxMm;
    impression.AppliqueStyle("TEXTE2");
    referenceRetraite(impression);
    if (g) {
        etiquettes(impression, "75,10,30/g,g,g", "75,10,30/g,g,d", {{" -  Rémunération", montantPoint("SALBRUT")}});
        impression.AppliqueStyle("TEXTE2");
        SautLignes(1);
        ReportTable table;
        // Both layouts total 105. The groups start at 20 and 85, the starts of detail columns 3
        // and 6, where the "1G" codes stand.
        const std::string trois = "20,65,20/c,c,d", detail = "10,10,25,20,20,20/c,c,c,c,c,c";
        const std::vector<std::string> codes = {"", "", "1G", "", "", "1G"};
        entetes(table, {
                           {"", "", true, {"1H", "1HG", "1HG"}, trois, repete(" ", 3)},
                           {"", "", true, codes, detail, {"%", "%", "Complément", "Dividendes", "Rente", "Diminution"}},
                           {"", "", true, codes, detail, {"Rem.", "Div.", "rémunération", "perçus", "acquise", "de rente"}},
                           {"", "", true, {"1B", "1GB", "1B", "1GB"}, trois, {}},
                       });
        // The first four printed columns are stored columns 1 to 4. The fifth is worked out from
        // stored columns 5 and 6, neither of which is printed as it stands, so the sixth printed
        // column has to skip ahead to stored column 7.
        scenarios(table, "10,10,25,20,20,20/c,c,d,d,d,d", 6, false, [&](int c, int r) {
            switch (c) {
            case 5: return renteAcquise(r);
            case 6: return valeurScenario("TAB21", 7, r);
            default: return valeurScenario("TAB21", c, r);
            }
        });
        table.draw(impression);
        impression.AppliqueStyle("TEXTE2");
        SautLignes(2);
        paragraphe(impression,
                   "Lorsque la rémunération diminue au profit du dividende, la rente baisse par rapport à celle "
                   "obtenue avec une affectation totale en rémunération.",
                   2);
        paragraphe(impression, "La rente acquise est celle générée par le complément de rémunération.", 0);
        // This branch returns before the end of the method, so it has to set the flag itself, as
        // every chapter here does as its last step.
        newPageFlag = true;
        return;
    }

    etiquettes(impression, "75,10,30/g,g,g", "75,10,30/g,g,d", {{" -  Salaire brut", montantPoint("SALBRUT")}});
    impression.AppliqueStyle("TEXTE2");
    SautLignes(2);
    // Two parameter blocks stand side by side in one table. Each row splits a block of 81 into
    // 60+5+16 and keeps the gap of 6 between them, so the row layout matches the 81,6,81 of the
    // title and frame rows. All the rows are added before draw.
    ReportTable parametres;
    parametres.line("TB/81,6,81/c,c,c", {}, "");
    parametres.line("LB/81,6,81/c,c,c", {"Paramétrage article 83", "", "Paramétrage assurance-vie"});
    // Both blocks print the same labels and differ by value name: the article 83 side adds "83" to
    // it. The first row thus reads ASSFRAISCOT83 on the left and ASSFRAISCOT on the right, and a
    // parameter added to parametresContrat needs both values stored.
    for (const auto& [libelle, nom] : parametresContrat())
        parametres.line("LB/60,5,16,6,60,5,16/g,g,d,c,g,g,d",
                        {libelle, "", pourcent(nom + "83"), "", libelle, " ", pourcent(nom)});
    parametres.line("FB/81,6,81/c,c,c", {}, "").draw(impression);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(2);

    ReportTable table;
    const std::string quatre = "20,100,20,20/c,c,d,d", detail = "10,10,20,20,20,20,20,20,20/c,c,c,c,c,c,c,c,c";
    const std::string corps = "10,10,20,20,20,20,20,20,20/c,c,d,d,d,d,d,d,d";
    const std::vector<std::string> codes = {"", "", "1G", "", "", "", "", "", "1G"};
    entetes(table,
            {
                {"THG", "", true, {"1H", "1HG", "1HG"}, quatre, repete(" ", 3)},
                {"TMG", "", true, codes, detail, {"%", "%", "Complément", "Dividendes", "Supplément", "Supplément", "", "Perte", "Financement"}},
                {"TMG", "", true, codes, detail, {"Sal.", "Div.", "salaire", "perçus", "rente Art. 83", "revenu différé", "Cumul", "de rente", "personnel"}},
                {"TMG", "", true, {"1B", "1GB", "1B", "1GB"}, quatre, {}},
                {"TBG", corps, false, {}, corps, {}},
            });
    scenarios(table, corps, 9, false, [&](int c, int r) { return valeurScenario("TAB2", c, r); });
    table.draw(impression);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(2);
    paragraphe(impression,
               "La diminution de la pension consécutive à la baisse du salaire en faveur de dividendes oblige le "
               "dirigeant à compenser la baisse du revenu différé par un financement personnel, selon les "
               "caractéristiques ci-dessus.",
               1);
    paragraphe(impression,
               "Bien entendu, on pourrait également envisager d'autres formes d'investissement, PERP, immobilier de "
               "rapport, valeurs mobilières...",
               0);
    newPageFlag = true;
}

std::string TIMPRepartition::renteAcquise(int ligne)
{
    auto nombre = [&](int c) { return ChaineEnReel(SupprimeEspaces(cellule("TAB21", c, ligne))); };
    // Rounding comes after the subtraction, so the two roundings cannot add up: 1200.4 minus 300.8
    // is 899.6 and prints as 900, whereas rounding each side first would give 1200 minus 301, that
    // is 899.
    return MilliersDecimalesImprimes(ReelEnChaine(1, 0, std::round(nombre(6) - nombre(5))));
}

// One list feeds two tables: the retirement chapter prints each entry twice, with and without the
// "83" suffix, and the margins chapter once, without it. The order here is the printed order.
std::vector<std::pair<std::string, std::string>> TIMPRepartition::parametresContrat()
{
    return {{" -  Frais sur cotisation", "ASSFRAISCOT"},
            {" -  Taux rendement annuel moyen", "ASSREND"},
            {" -  Taux d'évolution des rentes", "ASSEVOLRENTE"},
            {" -  Taux technique", "ASSTAUXTECH"},
            {" -  Réversion", "ASSREVERS"}};
}

// Shared by the retirement and margins chapters, which use the same wording. The net income and
// provident chapters keep their own sentences because theirs differ: the first joins the benefits
// with "avec les" instead of "ainsi que les", and the second speaks of provident benefits.
void TIMPRepartition::referenceRetraite(Tsimpression& impression)
{
    if (gerant())
        reference(impression,
                  "L'hypothèse de référence est celle dont la prestation sociale maximale est obtenue avec une "
                  "rémunération majorée de la totalité du bénéfice attribuable au gérant.",
                  "Le référentiel de référence est la rémunération actuelle ainsi que les prestations retraite et "
                  "prévoyance relatives à cette rémunération.",
                  2);
    else
        reference(impression,
                  "L'hypothèse de référence est celle dont la prestation sociale maximale est obtenue avec un salaire "
                  "majoré de la totalité du bénéfice attribuable au dirigeant.",
                  "Le référentiel de référence est le salaire actuel ainsi que les prestations retraite et prévoyance "
                  "relatives à ce salaire.",
                  2);
}

// Worded for the manager throughout, with chapter number 8 fixed, between the manager's retirement
// chapter (7) and provident chapter (12). It follows the retirement chapter's order: reference
// sentence, pay, contract parameters, then the scenarios of "TAB22". Only the reference sentence
// still depends on gerant().
void TIMPRepartition::margesFinancement()
{
    Tsimpression impression(*this);
    ouvre(impression, "Marges et financement", "Marges et financement", 8);
    SautLignes(2);
    impression.LimiteBasPage = kLimiteTableauxMm;
    impression.AppliqueStyle("TEXTE2");
    referenceRetraite(impression);
    etiquettes(impression, "75,10,30/g,g,g", "75,10,30/g,g,d", {{" -  Rémunération", montantPoint("SALBRUT")}});
    impression.AppliqueStyle("TEXTE2");
    SautLignes(1);

    // Every row totals 85: 65+5+15 for the parameters and 5+75+5 for the title, whose wide middle
    // cell centres it over the whole table.
    ReportTable parametres;
    parametres.line("TB/65,5,15/g,g,g", {}, "");
    parametres.line("LB/5,75,5/g,c,g", {"", "Paramétrage du financement", ""});
    for (const auto& [libelle, nom] : parametresContrat())
        parametres.line("LB/65,5,15/g,g,d", {libelle, "", pourcent(nom)});
    parametres.line("FB/65,5,15/g,g,g", {}, "").draw(impression);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(1);

    ReportTable table;
    // Both layouts total 160. The groups start at 20, 100 and 120, the starts of detail columns 3,
    // 7 and 8, which is why the border codes stand there. The last group spans two columns of 20
    // under the single heading "Financement".
    const std::string quatre = "20,80,20,40/c,c,c,c", detail = "10,10,20,20,20,20,20,20,20/c,c,c,c,c,c,c,c,c";
    const std::vector<std::string> codes = {"", "", "1G", "", "", "", "1G", "1G", ""};
    entetes(table,
            {
                {"", "", true, {"1H", "1HG", "1HG", "1HG"}, quatre, repete(" ", 4)},
                {"", "", true, {"1H", "1HG", "1HG", "1HG"}, quatre, {" ", " ", " ", "Financement"}},
                {"", "", true, codes, detail, {"%", "%", "Complément", "Abondement", "Madelin", "Marge", "Diminution", "Cot. nouv.", "Assurance"}},
                {"", "", true, codes, detail, {"REM", "DIV", "rémunération", "PERCO", "existante", "disponible", "de rente", "Madelin", "vie"}},
                {"", "", true, {"1B", "1GB", "1GB", "1GB"}, quatre, {}},
            });
    scenarios(table, "10,10,20,20,20,20,20,20,20/c,c,d,d,d,d,d,d,d", 9, false,
              [&](int c, int r) { return valeurScenario("TAB22", c, r); });
    table.draw(impression);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(2);
    paragraphe(impression,
               "Une diminution de la rémunération n'entraîne pas systématiquement une diminution de la rente du régime "
               "complémentaire.",
               1);
    paragraphe(impression,
               "En effet, les régimes des retraites CAVEC / CIPAV étant calculés par classe, on obtient toujours le même "
               "montant d'indemnité tant que la classe n'est pas modifiée.",
               0);
    newPageFlag = true;
}

// Both documents print the same nine columns of "TAB3" here, so one table serves them and only the
// wording changes with gerant(). The chapter number differs by more than the usual step because
// the manager's fixed numbering goes from 8 to 12 in this group of chapters.
void TIMPRepartition::ChapitreIncidencePrevoyance()
{
    const bool g = gerant();
    Tsimpression impression(*this);
    ouvre(impression, "Incidence sur la prévoyance", "Incidence sur la prévoyance", g ? 12 : 7);
    SautLignes(3);
    impression.LimiteBasPage = kLimiteTableauxMm;
    SautLignes(1);
    impression.AppliqueStyle("TITRE GRAPHE");
    paragraphe(impression, g ? "Garanties relatives à la rémunération" : "Garanties relatives au salaire", 2);
    impression.AppliqueStyle("TEXTE2");
    if (g)
        reference(impression,
                  "L'hypothèse de référence est celle dont les prestations de prévoyance maximales sont obtenues avec une "
                  "rémunération majorée de la totalité du bénéfice attribuable au gérant.",
                  "Le référentiel de référence est la rémunération actuelle ainsi que les prestations retraite et "
                  "prévoyance relatives à cette rémunération.",
                  2);
    else
        reference(impression,
                  "L'hypothèse de référence est celle dont les prestations de prévoyance maximales sont obtenues avec un "
                  "salaire majoré de la totalité du bénéfice attribuable au dirigeant.",
                  "Le référentiel de référence est le salaire actuel ainsi que les prestations retraite et prévoyance "
                  "relatives à ce salaire.",
                  2);
    etiquettes(impression, "70,10,30/g,g,g", "70,10,30/g,g,d",
               {{g ? " -  Rémunération" : " -  Salaire brut", montantPoint("SALBRUT")},
                {" -  Bénéfice distribuable avant I.S. ", montantPoint("BENEFICE")}});
    SautLignes(1);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(1);

    impression.LimiteBasPage = kLimiteTableauxMm;
    ReportTable table;
    // Header and body share their nine widths, 155 in all, and differ only in alignment. The
    // header's closing row regroups them as 20+20+20+20+60+15: the first two columns become one
    // cell, as do columns 6 to 8. A changed width has to be carried into that row too.
    const std::string neuf = "10,10,20,20,20,20,20,20,15/c,c,c,c,c,c,c,c,c";
    const std::string corps = "10,10,20,20,20,20,20,20,15/c,c,d,d,d,d,d,d,d";
    const std::vector<std::string> codes = {"", "", "1G", "", "", "1G", "", "", "1G"};
    entetes(table,
            {
                {"THG", "", true, {"1H", "1H", "1HG", "1H", "1H", "1HG", "1H", "1H", "1HG"}, neuf, repete(" ", 9)},
                {"TMG", "", true, codes, neuf, {"%", "%", "Complément", "Dividendes", g ? "Nouvelle" : "Nouveau", "I.J.", "Rente inv.", "Capital décès", "Financement"}},
                {"TMG", "", true, codes, neuf,
                 g ? std::vector<std::string>{"Rem.", "Div.", "rémunération", "perçus", "rémunération", "minorées",
                                              "minorée", "minoré", "personnel"}
                   : std::vector<std::string>{"Sal.", "Div.", "salaire", "perçus", "salaire", "minorées", "minorée",
                                              "minoré", "personnel"}},
                {"TMG", "", true, {"1B", "1GB", "1B", "1DB", "1B", "1GB"}, "20,20,20,20,60,15/c,c,c,c,c,c", {}},
                {"TBG", corps, false, {}, corps, {}},
            });
    scenarios(table, corps, 9, false, [&](int c, int r) { return valeurScenario("TAB3", c, r); });
    table.draw(impression);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(3);
    // Holds the pay word with its article for the first half of the sentence; the second half
    // follows "complément" and needs the bare word, so it is chosen again there.
    const std::string paye = g ? "la rémunération" : "le salaire";
    impression.EcritTexte("Ce tableau met en évidence les augmentations de garanties lorsque le bénéfice distribué "
                          "majore "
                          + paye
                          + " ou au contraire la baisse des garanties de prévoyance lorsque l'optimisation propose une "
                            "diminution du complément "
                          + (g ? "rémunération" : "salaire") + " et une augmentation des dividendes.");
    if (g) {
        SautLignes(2);
        impression.EcritTexte(
            "Bien entendu, lorsque le régime de prévoyance professionnel est forfaitaire l'incidence est nulle.");
    }
    newPageFlag = true;
}

void TIMPRepartition::ChapitreSynthese()
{
    const bool g = gerant();
    const bool nouveau = nouveauStyle();
    Tsimpression impression(*this);
    ouvre(impression, kSynthese, kSynthese, g ? 13 : 8);
    SautLignes(2);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(1);
    paragraphe(impression,
               std::string("L'option surlignée est celle qui permet au ") + (g ? "gérant" : "dirigeant")
                   + " de percevoir le revenu maximum en préservant sa couverture sociale, soit par le régime "
                     "obligatoire, soit par des choix personnels pour sa retraite, ou sa prévoyance.",
               2);
    impression.LimiteBasPage = kLimiteTableauxMm;
    ReportTable table;
    // The widths agree at 165 in both layouts, with groups starting at 20, 80 and 140, that is at
    // detail columns 3, 6 and 9.
    const std::string quatre = "20,60,60,25/c,c,c,c", detail = "10,10,20,20,20,20,20,20,25/c,c,c,c,c,c,c,c,c";
    const std::vector<std::string> codes = {"", "", "1G", "", "", "1G", "", "", "1G"};
    std::vector<Entete> lignes = {
        {"THG", "", true, {"1H", "1HG", "1HG", "1HG"}, quatre, repete(" ", 4)},
        {"TMG", "", true, {"", "1G", "1GD", "1"}, quatre, {" ", "Rémunération", "Financement", " "}},
        {"TMG", "", true, {"", "1G", "1GD", "1"}, quatre, {}},
    };
    // The column titles take a different form in each document. The manager's run over two rows
    // that exist only in the older styles; the director's fit in one row for both, followed by a
    // blank row that only the newer styles print. The closing row added afterwards is common, so
    // it must stay last.
    if (g) {
        lignes.push_back({"", "", true, codes, detail, {"%", "%", "complément", "Dividendes", "Revenu", "Cotisations", "Cotisations", "cotisations", "Résultat"}});
        lignes.push_back({"", "", true, codes, detail, {"Rem.", "Div.", "rémunération", "perçus", "net", "retraite", "prévoyance", "Madelin", "optimisé"}});
    } else {
        lignes.push_back({"TMG", "", true, codes, detail, {"% Sal.", "% Div.", "comp. salaire", "Div. perçus", "Revenu net", "Cot. retraite", "Cot. prév.", "Cumul", "Résultat optimisé"}});
        lignes.push_back({"TMG", detail, false, {}, detail, {}});
    }
    lignes.push_back({"TBG", "", true, {"1B", "1GB", "1GDB", "1B"}, quatre, {}});
    entetes(table, lignes);
    scenarios(table, "10,10,20,20,20,20,20,20,25/c,c,d,d,d,d,d,d,d,d,d", 9, true,
              [&](int c, int r) { return valeurScenario("TAB4", c, r); });
    table.draw(impression);

    impression.AppliqueStyle("TEXTE2");
    SautLignes(4);
    impression.AppliqueStyle("TITRE GRAPHE");
    paragraphe(impression, "Le revenu optimisé", 1);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(1);

    ReportTable masses;
    // The five columns of the body fit under two header cells: 45+20+10+45+20 is 140, or 70+70,
    // and the director's 35+20+10+35+20 is 120, or 60+60. The gap of 10 lies astride the middle,
    // from 65 to 75 in the manager's table.
    const std::string deux = g ? "70,70/c,c" : "60,60/c,c";
    const std::string l2 = g ? "45,20,10,45,20/g,d,c,g,d" : "35,20,10,35,20/g,d,c,g,d";
    entetes(masses,
            {
                {"THG", "", true, {"1HGD", "1HGD"}, deux, {" ", " "}},
                {"TMG", "", true, {"1GD", "1GD"}, deux, {"Masse financière utilisée", "Masse financière utilisée"}},
                {"TMG", "", true, {"1G", "1GD"}, deux, {g ? "pour la rémunération" : "pour le salaire", "pour les dividendes"}},
                {"TMG", "", true, {"1BG", "1BGD"}, deux, {" ", " "}},
                {"TBG", l2, false, {}, l2, {}},
            });
    // Adds one row with pay on the left and dividends on the right. The style text applies to the
    // older styles only; the newer ones replace it with "L1/". The m1 and m2 arguments are names
    // of stored values, not amounts. The names used below end in "_2", the optimised scenario.
    auto ligne = [&](const std::string& style, const std::string& g1, const std::string& m1, const std::string& g2,
                     const std::string& m2) {
        masses.line((nouveau ? std::string("L1/") : style) + l2, {g1, montant(m1), "", g2, montant(m2)});
    };
    masses.line("LV6/" + l2);
    ligne("(L)(G90)(T9)()(RTF_NOIR)/", g ? "Complément rémunération" : "Complément salaire", "PRIME_2",
          "Dividendes perçus", "DIVPERS_2");
    ligne("(L)(G94)(T9)()(RTF_NOIR)/", g ? "Charges entreprise" : "Charges patronales", "CHARGEPATPRIME_2",
          "I.S payé par l'entreprise", "ISF_2");
    masses.line("LV6/" + l2);
    ligne("(L)(G94)(TG9)()(RTF_NOIR)/", g ? "Total rémunération" : "Total salaire", "MASSESALAIRE_2", "Total dividendes",
          "MASSEDIV_2");
    masses.line("EFH/" + l2).line("FHG/" + l2);
    // The profit to split belongs to both halves, so this row drops the five-column layout for
    // three cells with the amount in the middle. The totals still match: 60+20+60 is 140 and
    // 50+20+50 is 120.
    masses.line(std::string("FMG/") + (g ? "60,20,60/g,d,d" : "50,20,50/g,d,d"),
                {"Bénéfice (avant I.S) à répartir", montant("MASSE1_2"), ""});
    masses.line("FBG/" + l2, {}, "").draw(impression);
    newPageFlag = true;
}

// Compares the three scenarios in two tables, benefits then budget. The local lambdas hold what
// the tables share: entete the heading, ligne one row in the current style, scenarios3 the three
// amounts of a value. Nothing is added up here; each subtotal is a stored value of its own.
void TIMPRepartition::ChapitreSynthesePrestations()
{
    const bool g = gerant();
    const bool nouveau = nouveauStyle();
    Tsimpression impression(*this);
    ouvre(impression, kSynthese, kSynthese, g ? 14 : 9);
    SautLignes(4);
    impression.LimiteBasPage = kLimiteTableauxMm;
    impression.AppliqueStyle("TEXTE2");
    SautLignes(4);

    const std::string paye = g ? "rémunération" : "salaire";
    // The three scenarios' heading: the whole profit as pay, the optimised
    // split, the whole profit as dividends.
    auto entete = [&](ReportTable& table, const std::string& largeurs, const std::string& optimise,
                      const std::string& dividendes) {
        // Heading and body take the same widths from the caller, so the columns line up whichever
        // label width is passed; four widths are expected, the label and the three scenarios.
        const std::string h = largeurs + "/c,c,c,c", corps = largeurs + "/g,d,d,d";
        const std::vector<std::string> codes = {"", "1G", "1G", "1G"};
        entetes(table, {
                           {"THG", "", true, {"1H", "1HG", "1HG", "1HG"}, h, repete(" ", 4)},
                           {"TMG", "", true, codes, h, {" ", "Totalité", "Répartition", "Totalité"}},
                           {"TMG", "", true, codes, h, {" ", "en", paye + " / dividendes", "en"}},
                           {"TMG", "", true, codes, h, {" ", paye, optimise, dividendes}},
                           {"TMG", "", true, {"1B", "1GB", "1GB", "1GB"}, h, {}},
                           {"TBG", corps, false, {}, corps, {}},
                       });
    };
    // One cell definition for each of the four cells of a row; a row with more columns, such as
    // the separation below, needs its own string.
    const std::string ligneAncienne = "(L)(G90)(T9)()(RTF_NOIR),(L)(G90)(T9)()(RTF_NOIR),(L)(G90)(T9)()(RTF_NOIR),"
                                      "(L)(G90)(T9)()(RTF_NOIR)/";
    auto ligne = [&](ReportTable& table, const std::string& l3, const std::string& libelle,
                     const std::array<std::string, 3>& valeurs) {
        table.line((nouveau ? std::string("L1/") : ligneAncienne) + l3, {libelle, valeurs[0], valeurs[1], valeurs[2]});
    };
    // The suffix gives the scenario and the array order the column: PRIME yields PRIME_1 (whole
    // profit as pay), PRIME_2 (optimised split) and PRIME_3 (whole profit as dividends). A value
    // of 0 prints as "0 €" rather than an empty cell.
    auto scenarios3 = [](const std::string& nom) {
        return std::array<std::string, 3>{montant(nom + "_1"), montant(nom + "_2"), montant(nom + "_3")};
    };

    impression.AppliqueStyle("TITRE GRAPHE");
    paragraphe(impression, g ? "Incidence sur les prestations" : "D'un point de vue prestations", 1);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(1);
    const std::string l3a = "60,30,30,30/g,d,d,d";
    ReportTable incidence;
    // The director's dividend heading carries the "(*)" explained by the note under this table.
    // The manager's document prints no such note, so its heading has no mark.
    entete(incidence, "60,30,30,30", "optimisée", g ? "dividendes" : "dividendes (*)");
    incidence.line("LV6/" + l3a);
    // Label and base name of each row, in printed order; the loop below adds the scenario
    // suffixes, so a new row needs its three stored values and one entry here.
    const std::pair<const char*, const char*> prestations[] = {
        {g ? "Complément de rémunération" : "Complément de salaire", "PRIME"},
        {"Dividendes distribués", "DIVPERS"},
        {"Revenu immédiat disponible", "REVNET"},
        {"Rente acquise", "RETRAITE"},
        {"Garantie décès", "DC"},
        {"Rente invalidité catégorie 1", "INV1"},
        {"Rente invalidité catégorie 2", "INV2"},
        {"Rente invalidité catégorie 3", "INV3"},
        {"I.J.", "IJ"},
    };
    for (const auto& [libelle, nom] : prestations)
        ligne(incidence, l3a, libelle, scenarios3(nom));
    for (const char* l : {"EFH/", "FHG/", "FMG/"})
        incidence.line(l + l3a);
    incidence.line("FBG/" + l3a, {}, "").draw(impression);

    impression.AppliqueStyle("TEXTE2");
    SautLignes(4);
    if (!g)
        paragraphe(impression,
                   "(*) Les dividendes ne générant aucune prestation, il s'agit des garanties actuelles. ", 5);

    impression.AppliqueStyle("TITRE GRAPHE");
    paragraphe(impression, g ? "Incidence budgétaire" : "D'un point de vue budgétaire", 1);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(1);
    // The label column is wider for the manager, and l3, l4 and the totals row all depend on it:
    // 70+3×30, 70+6×15 and 130+30 each make 160, against 150 for the director.
    const std::string largeur = g ? "70" : "60";
    const std::string l3 = largeur + ",30,30,30/g,d,d,d";
    const std::string l4 = largeur + ",15,15,15,15,15,15/g,d,d,d,d,d,d";
    ReportTable budget;
    entete(budget, largeur + ",30,30,30", "optimisée", "dividendes");
    // Sets off each subtotal from the rows above it. Every amount column of 30 is cut into two
    // halves of 15, and in the older styles only the second half has the "1B" code, so the border
    // stays under the figures. That makes seven cells, the label and three pairs, all left empty.
    auto separation = [&] {
        budget.line((nouveau ? std::string("L1/")
                             : std::string("(L)(G90)(T3)()(RTF_NOIR),(L)(G90)(T3)(1)(RTF_NOIR),(L)(G90)(T3)(1B)(RTF_NOIR),"
                                           "(L)(G90)(T3)(1)(RTF_NOIR),(L)(G90)(T3)(1B)(RTF_NOIR),(L)(G90)(T3)(1)(RTF_NOIR),"
                                           "(L)(G90)(T3)(1B)(RTF_NOIR)/"))
                        + l4,
                    ReportTable::Cells(7));
    };
    budget.line("LV6/" + l3);
    // Current pay comes before any split of the profit, so the same amount stands in all three
    // columns and has no scenario suffix.
    const std::string brut = montant("SALBRUT");
    ligne(budget, l3, g ? "   Rémunération " : "   Salaire brut", {brut, brut, brut});
    ligne(budget, l3, g ? "+ Complément de rémunération" : "+ Complément de salaire", scenarios3("PRIME"));
    // The director's rows go from gross to net salary, so the employee charges must come before
    // the SALNET subtotal. The manager's go from pay and supplement straight to the new pay.
    if (!g)
        ligne(budget, l3, "- Charges salariales", scenarios3("CHARGESAL"));
    separation();
    ligne(budget, l3, g ? "  Nouvelle rémunération" : "  Salaire net", scenarios3("SALNET"));
    ligne(budget, l3, g ? "+Dividendes distribués" : "+ Dividendes distribués", scenarios3("DIVPERS"));
    ligne(budget, l3,
          g ? "- Impôt généré par la rémunération majorée des div." : "- Impôt généré par le salaire majoré des div.",
          scenarios3("FISCAL"));
    separation();
    // The row order follows the signs in the labels: pay, plus dividends, minus tax, leads to
    // REVNET; taking away personal funding leads to OPT. Moving a row across a separation would
    // put it under the wrong subtotal.
    ligne(budget, l3, " Rémunération annuelle", scenarios3("REVNET"));
    ligne(budget, l3, "- Financement personnel", scenarios3("COT"));
    separation();
    ligne(budget, l3, " Rémunération annuelle réelle", scenarios3("OPT"));
    budget.line((nouveau ? "L1/" : "EFH/") + l3);
    // Its fourth cell written again, blank as the others.
    budget.line("FHG/" + l3, {" ", " ", " ", " "});
    // A single amount spans the whole table here, so the three label and scenario columns before
    // the last merge into one: 70+30+30 is 130 for the manager and 60+30+30 is 120 for the
    // director. The last column keeps its width of 30.
    const std::string totaux = std::string("FMG/") + (g ? "130,30/g,d" : "120,30/g,d");
    budget.line(totaux, {g ? "Masse financière totale (rémunération + complément + dividendes)" : "Masse financière totale (salaire + complément + dividendes)", montant("MASSE_1")});
    // Only the optimised scenario's rate is printed, hence the "_2", while the total above is
    // taken from the first scenario's value.
    budget.line(totaux, {"Taux d'efficacité", pourcent("TAUXEFF_2")});
    budget.line("FBG/" + l3, {}, "").draw(impression);
    newPageFlag = true;
}
