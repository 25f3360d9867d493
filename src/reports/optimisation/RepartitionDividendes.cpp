/*
 * Builds the chapters of a study that splits a company's profit between pay and dividends: the
 * parameters, the profit split and the income tax effect. Each chapter creates a Tsimpression,
 * opens its page through ouvre(), then writes paragraphs and fills ReportTables that reach the
 * page only when draw() is called. Figures are read from the print dictionary and formatted here,
 * not computed. Two switches run through everything: gerant() selects wording, columns and widths,
 * and nouveauStyle() selects how table rows are coded. entetes() and scenarios() hide the second
 * switch from the scenario tables.
 */
#include "reports/optimisation/RepartitionDividendes.h"

#include "print/ReportTable.h"
#include "print/ThemeCouleur.h"
#include "print/Tsimpression.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/FormatFrancais.h"

#include <utility>

namespace {

// The slash belongs to the constant, so a layout can be appended directly, as in kLigneVide +
// corps.
const char* const kLigneVide = "LV6/";
// No table row starts below this (in mm).
constexpr float kLimiteTableauxMm = 240;

} // namespace

// Indexes go to the dictionary as text: ("TAB01", 3, 2) asks for prefix TAB01 with "3" and "2".
// Scenario cells count from 1; index 0 is reserved for special entries, column 0 of TAB4 for the
// recommended mark and row 0 for the present situation.
std::string TIMPRepartition::cellule(const std::string& prefixe, int colonne, int ligne)
{
    return LitVariableCode("", prefixe, std::to_string(colonne), std::to_string(ligne));
}

std::string TIMPRepartition::valeurScenario(const std::string& prefixe, int colonne, int ligne)
{
    const std::string v = cellule(prefixe, colonne, ligne);
    // The first two columns of a scenario table are the percentages of pay and dividends, so they
    // skip the thousands formatting that amounts get from column 3 on.
    return colonne <= 2 ? ChiffresImprimes(v) : MilliersDecimalesImprimes(v);
}

std::string TIMPRepartition::montant(const std::string& nom)
{
    // A nil amount prints "0 €", never a lone " €".
    const std::string valeur = LitVariable(nom);
    // The grouped text decides the path: when it is empty, the raw value is formatted again by the
    // other function, and no euro sign is added here, so that function has to supply its own.
    const std::string groupe = MilliersDecimalesImprimes(valeur);
    return groupe.empty() ? FormatMontantTextePhrase(valeur, true) : groupe + " €";
}

// For amounts that end a label line like a sentence; the figures of the company block use
// montant() so that no full stop follows them.
std::string TIMPRepartition::montantPoint(const std::string& nom)
{
    return montant(nom) + ".";
}

std::string TIMPRepartition::pourcent(const std::string& nom)
{
    return ChiffresImprimes(LitVariable(nom)) + " %";
}

// Builds the old-style row prefix, one bracketed group per code, then a slash and the layout.
// Codes {"", "1G"} with layout "20,45/c,c" give two groups parted by a comma, the first with an
// empty pair of brackets, followed by "/20,45/c,c".
std::string TIMPRepartition::enteteAncien(const std::vector<std::string>& codes, const std::string& layout)
{
    std::string s;
    for (const std::string& code : codes) {
        // Tests the text built so far, not the code: an empty code still produces a group, so the
        // comma after it is kept and later codes stay on their own columns.
        if (!s.empty())
            s += ",";
        s += "(T)(G90)(AG7)(" + code + ")(" + ThemeCouleur.Nom + ")";
    }
    return s + "/" + layout;
}

std::string TIMPRepartition::famille() const
{
    return gerant() ? "Répartition rémunération / dividendes" : "Répartition salaire / dividendes";
}

// The gérant variant keeps the old row codes even when StyleImpression2015 is set; only the other
// variant follows that setting.
bool TIMPRepartition::nouveauStyle() const
{
    return !gerant() && StyleImpression2015;
}

// Common start of a chapter. The entry, Code and number go to AjouteTitre joined by semicolons,
// and the page title is built the same way from the family name, so a semicolon inside entree or
// titre would shift the fields. It leaves TEXTE2 applied, and callers write body text straight
// after it.
void TIMPRepartition::ouvre(Tsimpression& impression, const std::string& entree, const std::string& titre, int numero)
{
    AjouteTitre(entree + ";" + Code + ";" + std::to_string(numero));
    impression.EntetePiedPage("1,1");
    impression.AppliqueStyle("TEXTE2");
    impression.ExecuteCommande("Titre", famille() + ";" + titre + ";ORANGE");
    impression.AppliqueStyle("TEXTE2");
}

// The line advance comes after the text, so lignes is the distance to whatever is written next;
// text that must continue on the same line uses EcritTexte directly.
void TIMPRepartition::paragraphe(Tsimpression& impression, const std::string& texte, int lignes)
{
    impression.EcritTexte(texte);
    SautLignes(lignes);
}

// BASE selects the sentence by exact comparison: anything other than "AUJOURDHUI", an empty value
// included, prints autre.
void TIMPRepartition::reference(Tsimpression& impression, const std::string& aujourdhui, const std::string& autre,
                                int lignes)
{
    paragraphe(impression, LitVariable("BASE") == "AUJOURDHUI" ? aujourdhui : autre, lignes);
}

// Adds heading rows for the style in force, in list order. An entry with an empty nomme is left
// out of the new style, and one with ancien false is left out of the old, so a single list can
// describe headings with different row counts.
void TIMPRepartition::entetes(ReportTable& table, const std::vector<Entete>& lignes) const
{
    const bool nouveau = nouveauStyle();
    for (const Entete& e : lignes) {
        // layoutNouveau is needed only where the two styles cut the row differently; left empty,
        // both share layout.
        if (nouveau && !e.nomme.empty())
            table.line(e.nomme + "/" + (e.layoutNouveau.empty() ? e.layout : e.layoutNouveau), e.cellules);
        else if (!nouveau && e.ancien)
            table.line(enteteAncien(e.codes, e.layout), e.cellules);
    }
}

// Draws a framed list of label and value pairs, one row per pair, between a top and a bottom row.
// Both layouts need three columns, since each row sends an empty middle cell as the gap between
// label and value. Frame and rows take separate layouts so that values can be aligned differently.
void TIMPRepartition::etiquettes(Tsimpression& impression, const std::string& cadre, const std::string& lignes,
                                 const std::vector<std::pair<std::string, std::string>>& valeurs)
{
    ReportTable table;
    table.line("TB/" + cadre, {}, "");
    for (const auto& [libelle, valeur] : valeurs)
        table.line("LB/" + lignes, {libelle, "", valeur});
    table.line("FB/" + cadre, {}, "").draw(impression);
}

// Appends the scenario rows and the closing rows to a table whose headings are already in place;
// the caller still has to draw it. texte is called during this function only, with columns 1 to
// colonnes and rows 1 to NBLIGNE. With three rows, the second recommended, the order is blank, row
// 1, blank, row 2, blank, row 3, the optional last blank, then the four closing rows.
void TIMPRepartition::scenarios(ReportTable& table, const std::string& corps, int colonnes, bool ligneFermante,
                                const std::function<std::string(int, int)>& texte) const
{
    const bool nouveau = nouveauStyle();
    // A blank row; with four empty cells around the recommended line.
    auto vide = [&](bool quatre) { table.line(kLigneVide + corps, quatre ? ReportTable::Cells(4) : ReportTable::Cells()); };
    vide(false);
    // With zero rows the loop is skipped, yet the blank and closing rows are still added, so the
    // table stays closed.
    const int lignes = ChaineEnEntier(LitVariable("NBLIGNE"));
    for (int r = 1; r <= lignes; ++r) {
        // The mark is read from TAB4 whatever prefix the table itself uses, so the same scenario
        // stands out in every table drawn through this function.
        const bool retenue = cellule("TAB4", 0, r) == "OK";
        if (retenue)
            vide(true);
        ReportTable::Cells cellules;
        for (int c = 1; c <= colonnes; ++c)
            cellules.push_back(texte(c, r));
        // In the old style odd and even rows take different G codes, and the recommended row swaps
        // T9 for TG9. The new style uses L1 for all rows, so there only the surrounding blank rows
        // set the recommended one apart. The std::string wrapper is required because two character
        // pointers cannot be joined with +.
        table.line(nouveau ? "L1/" + corps
                           : std::string(r % 2 ? "(L)(G90)(" : "(L)(G94)(") + (retenue ? "TG9" : "T9") + ")()(RTF_NOIR)/"
                           + corps,
                   std::move(cellules));
        if (retenue)
            vide(true);
    }
    if (ligneFermante)
        vide(false);
    for (const char* ligne : {"EFH/", "FHG/", "FMG/"})
        table.line(ligne + corps);
    table.line("FBG/" + corps, {}, "");
}

// Lays out four label blocks, for the simulation, the person, their taxation and the company, then
// the introductory text. Blocks whose content depends on gerant() are first collected in a vector,
// because etiquettes() draws its whole frame at once and cannot be extended afterwards.
void TIMPRepartition::ChapitreParametres()
{
    const bool g = gerant();
    const std::string qui = g ? "gérant" : "dirigeant";
    Tsimpression impression(*this);
    ouvre(impression, "Paramètres de la répartition", "Paramètres de la répartition", 2);
    SautLignes(2);
    impression.LimiteBasPage = kLimiteTableauxMm;
    SautLignes(1);
    impression.AppliqueStyle("TITRE GRAPHE");
    paragraphe(impression, "Informations relatives à la simulation", 2);
    // One string serves as both frame and row layout, 75 + 10 + 75 = 160 mm wide, with the 10 mm
    // column as the gap.
    const std::string l75 = "75,10,75/g,g,g";
    etiquettes(impression, l75, l75, {{" -  Année (n) de la simulation", LitVariable("DATESIMUL")}});
    impression.AppliqueStyle("TEXTE2");
    SautLignes(1);
    if (g)
        reference(impression,
                  "L'hypothèse de référence est celle dont les prestations sociales maximales sont obtenues avec une "
                  "rémunération majorée de la totalité du bénéfice attribuable au gérant.",
                  "Le référentiel de référence est la rémunération actuelle ainsi que les prestations retraite et "
                  "prévoyance relatives à cette rémunération.",
                  5);
    else
        reference(impression,
                  "L'hypothèse de référence est celle dont les prestations sociales maximales sont obtenues avec un "
                  "salaire majoré de la totalité du bénéfice attribuable au dirigeant.",
                  "Le référentiel est le salaire actuel ainsi que les prestations retraite et prévoyance relatives à "
                  "ce salaire.",
                  5);

    impression.AppliqueStyle("TITRE GRAPHE");
    paragraphe(impression, "Informations relatives au " + qui, 2);
    // Read once because both the form of address and the family situation depend on it.
    const std::string sexe = LitVariable("SEXE");
    // Holds the lines common to both variants. No space is added after ACTIONPART, so its text has
    // to bring any separator needed before "Participations".
    std::vector<std::pair<std::string, std::string>> personne = {
        {" -  Nom du " + qui, Civilite(sexe, true, false) + " " + LitVariable("NOMCLI")},
        {" -  Situation de famille", SituationFamille(LitVariable("SITFAM"), sexe)},
        {" -  " + LitVariable("ACTIONPART") + "Participations détenues", pourcent("PARTSOC") + "."},
    };
    if (g) {
        // CHARGEPAT is printed in both variants under different labels; employee charges from
        // CHARGESAL appear only in the other branch.
        personne.insert(personne.end(), {{" -  Rémunération annuelle brute actuelle", montantPoint("SALBRUT")}, {" -  Charges entreprise actuelles", montantPoint("CHARGEPAT")}});
    } else {
        personne.insert(personne.end(), {{" -  Salaire annuel brut actuel", montantPoint("SALBRUT")}, {" -  Charges salariales actuelles", montantPoint("CHARGESAL")}, {" -  Charges patronales actuelles", montantPoint("CHARGEPAT")}});
    }
    // Appended after the branch so that dividends close the list in both variants.
    personne.emplace_back(" -  Dividendes perçus à l'année (n-1)", montantPoint("DIVPERS"));
    etiquettes(impression, l75, l75, personne);

    impression.AppliqueStyle("TEXTE2");
    SautLignes(5);
    impression.AppliqueStyle("TITRE GRAPHE");
    paragraphe(impression, "Informations relatives à la fiscalité du " + qui, 2);
    std::vector<std::pair<std::string, std::string>> fiscalite = {
        {" -  Revenu net imposable au sens de l'IR", montantPoint("RNI")},
        {" -  Nombre de parts", ChiffresImprimes(LitVariable("NBPART"))},
    };
    if (g) {
        fiscalite.insert(fiscalite.end(), {{" -  Impôt forfaitaire", montantPoint("IMPFORFAIT")}, {" -  Réductions d'impôt", montantPoint("IMPREDUC")}, {" -  Avoirs fiscaux", montantPoint("IMPAVOIR")}});
        etiquettes(impression, l75, l75, fiscalite);
    } else {
        // The longer label of this line is why the block below uses an 85 mm first column, for 170
        // mm in all instead of 160.
        fiscalite.emplace_back(" -  Retenir le PFU pour les dividendes distribués", LitVariable("OPT_PRELIB"));
        etiquettes(impression, "85,10,75/g,g,g", "85,10,75/g,g,g", fiscalite);
    }

    impression.AppliqueStyle("TEXTE2");
    SautLignes(2);
    impression.SautDePage(true, 0);
    SautLignes(3);
    impression.AppliqueStyle("TITRE GRAPHE");
    paragraphe(impression, "Informations relatives à l'entreprise", 2);
    // The block is set out like an addition: frame and rows have the same widths, but the rows
    // align the last column to the right so that the figures stack above the underscore rule. No
    // sum is made here; the total is the dictionary's own MASSE, so it agrees with the lines above
    // only if the dictionary does.
    const std::string paye = g ? "rémunération" : "salaire";
    etiquettes(impression, "100,10,25/g,g,g", "100,10,25/g,g,d",
               {{" -  Bénéfice distribuable à ventiler (avant I.S) entre " + paye + " et dividendes", montant("BUDGET")},
                {g ? " -  Budget actuel (rémunération + charges entreprise) consacré au gérant"
                   : " -  Budget actuel (salaire + charges patronales) consacré au dirigeant",
                 montant("BUDSAL")},
                {"", ""},
                {"", "____________"},
                {" -  Nouvelle masse financière que l'entreprise peut consacrer au " + qui, montant("MASSE")}});

    impression.AppliqueStyle("TEXTE2");
    SautLignes(3);
    if (g) {
        paragraphe(impression,
                   "Les gérants s'interrogent souvent sur l'affectation des bénéfices de leur entreprise. Ont-ils "
                   "intérêt à augmenter leur rémunération ou est-il plus judicieux de s'octroyer des dividendes ?",
                   2);
        paragraphe(impression, "L'objet de ce module est donc d'essayer d'apporter une réponse à cette problématique.", 3);
    } else {
        // Each entry pairs a text with the lines to advance after it. The array is rebuilt on
        // every call because one entry embeds the current KGPERCO; making it static would freeze
        // the first value read. The two empty entries at the end only add spacing.
        const std::pair<std::string, int> textes[] = {
            {"Les dirigeants s'interrogent souvent sur l'affectation des bénéfices de leur entreprise. Ont-ils "
             "intérêt à augmenter leur rémunération ou est-il plus judicieux de s'octroyer des dividendes ?",
             2},
            {"L'objet de ce module est donc d'essayer d'apporter une réponse à cette problématique.", 1},
            {std::string("PEE et PERCO sont volontairement écartés de la simulation - ")
                 + "bien qu'ils soient les meilleurs outils d'optimisation - car ils sont ouverts à l'ensemble des "
                   "salariés et favorisent une dilution en opposition avec l'exigence d'optimisation personnelle du "
                   "dirigeant.",
             2},
            {"Il en va de même pour le régime supplémentaire codifié à l'article 83 du CGI pour deux raisons :", 1},
            {"   - le régime s'adressant à une catégorie objective de personnel, on retrouve le phénomène de "
             "dilution à l'instar des PEE et PERCO ;",
             1},
            {"   - les limites fiscales et sociales sont rapidement atteintes surtout lorsque l'abondement PERCO "
             "absorbe déjà "
                 + LitVariable("KGPERCO") + ".",
             2},
            {"Néanmoins, il est bien entendu que les contrats A83 existants sont pris en compte.", 4},
            {"Il paraît évident que lorsque le but recherché est d'obtenir une rémunération maximale immédiate, la "
             "solution de la distribution ",
             1},
            {"sous forme de dividendes est la meilleure des stratégies. ", 3},
            {"Il semble toutefois plus judicieux de trouver un compromis entre la rémunération immédiate et une "
             "rémunération différée à la retraite. ",
             1},
            {"C'est ce que préconise le logiciel. Outre une augmentation de la rémunération, il propose un "
             "accroissement des garanties de prévoyance",
             1},
            {"et un complément de rente, acquis une fois pour toutes à la retraite.", 1},
            {"", 1},
            {"", 2},
        };
        for (const auto& [texte, lignes] : textes)
            paragraphe(impression, texte, lignes);
    }
    newPageFlag = true;
}

// The standard chapter reads TAB02 and passes false for madelin, which keeps the explanatory notes
// of the gérant variant.
void TIMPRepartition::ChapitreRepartitionBenefice()
{
    repartitionBenefice("TAB02", "Répartition du bénéfice", "Répartition du bénéfice", 3, false);
}

// Shared body for a profit split table: the caller chooses the dictionary prefix, the titles and
// the chapter number. Headings, then scenario rows, then draw() must stay in that order, since
// rows are stacked as they are added.
void TIMPRepartition::repartitionBenefice(const std::string& prefixe, const std::string& entree,
                                          const std::string& titre, int numero, bool madelin)
{
    const bool g = gerant();
    Tsimpression impression(*this);
    ouvre(impression, entree, titre, numero);
    SautLignes(4);
    paragraphe(impression,
               g ? "Le tableau ci-dessous permet d'expliquer la ventilation entre dividendes et rémunération."
                 : "Le tableau ci-dessous permet d'expliquer la ventilation entre dividendes et salaire.",
               2);
    impression.LimiteBasPage = kLimiteTableauxMm;
    ReportTable table;
    // All layouts of one variant must add up to the same width, or the heading groups drift off
    // the columns below. For the gérant, 20+45+70+20, 20+45+25+45+20 and the nine detail widths
    // each give 155; otherwise the total is 165. Groups also match inside: 45 spans three columns
    // of 15, and 70 spans 25+20+25.
    const std::string quatre = g ? "20,45,70,20/c,c,c,c" : "20,45,80,20/c,c,c,c";
    const std::string cinq = g ? "20,45,25,45,20/c,c,c,c,c" : "20,45,40,40,20/c,c,c,c,c";
    const std::string detail
        = g ? "10,10,15,15,15,25,20,25,20/c,c,c,c,c,c,c,c" : "10,10,15,15,15,20,20,20,20,20/c,c,c,c,c,c,c,c,c";
    const std::string corps
        = g ? "10,10,15,15,15,25,20,25,20/c,c,d,d,d,d,d,d,d,d" : "10,10,15,15,15,20,20,20,20,20/c,c,d,d,d,d,d,d,d,d,d";
    // Both arms name the vector type because a bare braced list cannot be an operand of the
    // conditional operator.
    const std::vector<std::string> codesDetail = g ? std::vector<std::string>{"", "", "1G", "", "", "1G", "", "", "1G"}
                                                   : std::vector<std::string>{"", "", "1G", "", "", "1G", "", "", "", "1G"};
    // The two title lists are the upper and lower halves of the same headings, so entry n of one
    // must stay above entry n of the other; "Charges" over "salariales" is one heading.
    const std::vector<std::string> titres1
        = g ? std::vector<std::string>{"%", "%", "Bénéfice", "I.S.", "Dividendes", "Complément", "Cotisations",
                                       "Complément", "Masse"}
            : std::vector<std::string>{"%", "%", "Bénéfice", "I.S.", "Dividendes", "Complément", "Charges", "Charges",
                                       "Complément", "Masse"};
    const std::vector<std::string> titres2
        = g ? std::vector<std::string>{"Rem.", "Div.", "avant I.S", "", "perçus", "rémunération brute", "entreprise",
                                       "rémunération nette", "ventilée"}
            : std::vector<std::string>{"Sal.", "Div.", "avant I.S", "", "perçus", "salaire brut", "salariales",
                                       "patronales", "salaire net", "ventilée"};
    // The fourth entry is cut into four cells in the new style and five in the old. The last is
    // flagged false, so it appears in the new style only.
    entetes(table,
            {
                {"THG", "", true, {"1H", "1HG", "1HG", "1HG"}, quatre, {" ", " ", " ", " "}},
                {"TMG", "", true, {"", "1G", "1GD", "1"}, quatre, {" ", "Masse pour les dividendes", g ? "Masse pour la rémunération" : "Masse pour le salaire", " "}},
                {"TMG", "", true, {"", "1G", "1GD", "1"}, quatre, {" ", " ", " ", " "}},
                {"TMG", quatre, true, {"", "1G", "1G", "1", "1G"}, cinq, {}},
                {"TMG", "", true, codesDetail, detail, titres1},
                {"TMG", "", true, codesDetail, detail, titres2},
                {"TMG", "", true, {"", "1G", "1G", "1", "1G"}, cinq, {}},
                {"TBG", corps, false, {}, corps, {}},
            });
    // Nine columns for the gérant and ten otherwise, because the salaried variant splits charges
    // into an employee and an employer column. Capturing prefixe by reference holds because
    // scenarios() calls the lambda before it returns.
    scenarios(table, corps, g ? 9 : 10, true, [&](int c, int r) { return valeurScenario(prefixe, c, r); });
    table.draw(impression);

    // The notes belong to the gérant variant alone, and a caller passing madelin as true drops
    // them while keeping the table.
    if (g && !madelin) {
        // Writes a bold run inside a sentence and restores TEXTE2, so the next EcritTexte is plain
        // again. It makes no line advance, which lets runs follow one another; the fragments
        // therefore carry their own spaces at the joins.
        auto gras = [&](const std::string& texte) {
            impression.DefinitStyle("TEXTE2", "GRAS");
            impression.EcritTexte(texte);
            impression.AppliqueStyle("TEXTE2");
        };
        impression.AppliqueStyle("TEXTE2");
        SautLignes(2);
        paragraphe(impression,
                   "Dans la première ligne la totalité du bénéfice net d'I.S. est affectée à la rémunération, ensuite, "
                   "les dividendes sont distribués par tranche",
                   1);
        paragraphe(impression, "de 5 %, la rémunération diminuant en conséquence.", 1);
        impression.EcritTexte("Depuis le 1er janvier 2013, la part de ces dividendes perçus par le TNS (gérant "
                              "majoritaire de SARL, associé unique d'EURL, associé de SNC)");
        gras(" qui exerce son activité dans une société ");
        impression.EcritTexte("relevant de l'IS, est assujettie à cotisations sociales, ");
        gras("pour la fraction supérieure à 10 %");
        paragraphe(impression,
                   " du capital social, des primes d'émission et des sommes versées en compte courant qu'il détient.", 2);
        impression.EcritTexte(
            "Les dividendes perçus par les dirigeants relevant du régime social des salariés (gérants minoritaires de "
            "SARL, présidents de SAS ou de SA., ...) ne sont pas considérés comme une rémunération, mais comme des "
            "revenus de capitaux mobiliers et à ce titre ne sont pas soumis à cotisations sociales. Ils supportent "
            "néanmoins des ");
        gras("prélèvements sociaux retenus à la source, d'un taux global de 15,5 %.");
        impression.AppliqueStyle("TEXTE2");
        SautLignes(1);
    }
    newPageFlag = true;
}

// TAB05 feeds the one-row table of the present situation and TAB01 the scenario table.
void TIMPRepartition::ChapitreIncidenceIR()
{
    incidenceIR("TAB05", "TAB01", "Incidence sur l'I.R", "Incidence sur l'I.R", 4);
}

// Draws two tables in turn: the situation before any distribution, then the tax for each scenario,
// followed by three numbered notes that explain the (1), (2) and (3) in its headings.
void TIMPRepartition::incidenceIR(const std::string& situation, const std::string& prefixe, const std::string& entree,
                                  const std::string& titre, int numero)
{
    const bool g = gerant();
    const std::string paye = g ? "la rémunération" : "le salaire";
    Tsimpression impression(*this);
    ouvre(impression, entree, titre, numero);
    SautLignes(1);
    impression.AppliqueStyle("TEXTE2");
    paragraphe(impression,
               g ? "L'impôt est calculé en tenant compte de la rémunération actuelle et éventuellement des dividendes "
                   "déjà perçus, sans prendre en compte les revenus du foyer fiscal."
                 : "L'impôt est calculé en tenant compte du salaire actuel et éventuellement des dividendes déjà "
                   "perçus, sans prendre en compte les revenus du foyer fiscal.",
               2);

    // The present situation, row 0 of the table.
    impression.LimiteBasPage = kLimiteTableauxMm;
    ReportTable present;
    // The single-cell band must equal the sum of the six columns: 6 x 25 = 150 for the gérant, and
    // 152 otherwise because the third column is 27.
    const std::string largeurs = g ? "25,25,25,25,25,25" : "25,25,27,25,25,25";
    const std::string centre = largeurs + "/c,c,c,c,c,c", droite = largeurs + "/d,d,d,d,d,d";
    const std::string bande = g ? "150/c" : "152/c";
    const std::vector<std::string> six(6, "1GD");
    // The top row spans one band in the old style but uses the six-column layout in the new one.
    entetes(present,
            {
                {"THG", droite, true, {"1GDH"}, bande, {" "}},
                {"TMG", "", true, {"1GD"}, bande, {"Situation actuelle avant distribution du bénéfice"}},
                {"TMG", "", true, {"1GD"}, bande, {" "}},
                {"TMG", "", true, six, centre, {" ", " ", " ", " ", " ", " "}},
                {"TMG", "", true, {"1G", "1G", "1G", "1G", "1G", "1GD"}, centre, {g ? "Rem. actuelle" : "Salaire actuel", g ? "Revenu imposable" : "Salaire imposable", "Dividendes perçus", "Montant impôt", "Montant P.S", "I.R relatif"}},
                {"TMG", "", true, {"1GB", "1GB", "1GB", "1GB", "1GB", "1BGD"}, centre, {}},
                {"TBG", droite, false, {}, droite, {}},
            });
    present.line(kLigneVide + droite);
    ReportTable::Cells actuelle;
    // valeurScenario() would not suit this row: its first two columns are amounts here, not
    // percentages, so all six get the thousands formatting.
    for (int c = 1; c <= 6; ++c)
        actuelle.push_back(MilliersDecimalesImprimes(cellule(situation, c, 0)));
    // The old-style code is the one scenarios() builds for a recommended even row, so the present
    // situation looks like a highlighted line.
    present.line((nouveauStyle() ? "L1/" : "(L)(G94)(TG9)()(RTF_NOIR)/") + droite, std::move(actuelle));
    for (const char* ligne : {"EFH/", "FHG/", "FMG/"})
        present.line(ligne + droite);
    present.line("FBG/" + droite, {}, "").draw(impression);

    impression.AppliqueStyle("TEXTE2");
    SautLignes(3);
    paragraphe(impression,
               "Le tableau ci-dessous permet d'expliquer l'I.R généré par " + paye
                   + " et les dividendes, sans tenir compte des autres revenus du foyer.",
               3);

    impression.LimiteBasPage = kLimiteTableauxMm;
    ReportTable table;
    // Every layout of this table totals 170. The 80 under "Impôt" splits into two groups of 40,
    // without and with the company's income, and each of those into a tax and a "ps" column of 20.
    const std::string cinq = "20,40,80,15,15/c,c,c,c,c";
    const std::string groupes = "20,40,40,40,15,15/c,c,c,c,c,c";
    const std::string detail = "10,10,20,20,20,20,20,20,15,15/c,c,c,c,c,c,c,c,c,c";
    const std::string corps = "10,10,20,20,20,20,20,20,15,15/c,c,d,d,d,d,d,d,d,d,d,d";
    const std::vector<std::string> codesDetail = {"", "", "1G", "", "1G", "", "1G", "", "1G"};
    const std::vector<std::string> codesGroupes = {"", "1G", "1G", "1G", "1G"};
    entetes(table,
            {
                {"THG", "", true, {"1H", "1HG", "1HG", "1HG"}, cinq, {" ", " ", " ", " ", " "}},
                {"TMG", "", true, {"", "1G", "1GD", "1"}, cinq, {" ", "Revenus imposables", "Impôt", " ", " "}},
                {"TMG", "", true, {"", "1G", "1GD", "1"}, cinq, {" ", " ", " ", " ", " "}},
                {"TMG", "", true, codesGroupes, groupes, {"", "", "Sans tenir compte des", "En tenant compte des", "", ""}},
                {"TMG", "", true, codesGroupes, groupes, {"", "", "revenus de l'entreprise", "revenus de l'entreprise", "", ""}},
                {"TMG", "", true, codesGroupes, groupes, {}},
                {"TMG", "", true, codesDetail, detail, {"%", "%", g ? "Rémunération" : "Salaire", "Dividendes", "Mtt", "Mtt", "Mtt", "Mtt", "I.R", "Coût"}},
                {"TMG", "", true, codesDetail, detail, {g ? "Rem." : "Sal.", "Div.", "Imposable (1)", "perçus", "impôt", "ps", "impôt", "ps", "relatif (2)", "fiscal (3)"}},
                {"TMG", "", true, codesGroupes, groupes, {}},
                {"TBG", corps, false, {}, corps, {}},
            });
    // Both variants have ten columns here, so gerant() changes only the heading words and not the
    // column count.
    scenarios(table, corps, 10, true, [&](int c, int r) { return valeurScenario(prefixe, c, r); });
    table.draw(impression);

    impression.AppliqueStyle("TEXTE2");
    SautLignes(3);
    // Row 0 holds the salaried wording and row 1 the gérant's. Adjacent literals join into one
    // note, so the commas matter: losing one would merge two notes and leave a null pointer in the
    // last slot, which cannot be turned into the string paragraphe() takes.
    const char* const notes[2][3] = {
        {" (1) Le salaire imposable est égal au salaire net, majoré de la CSG non déductible et de la C.R.D.S.",
         " (2) I.R consécutif aux seuls revenus de l'Entreprise (salaire + complément + dividendes).",
         " (3) Il s'agit de la différence d'impôt sur le revenu entre le complément de salaire, majoré des "
         "dividendes et le salaire actuel avant toute distribution de bénéfice."},
        {" (1) La rémunération imposable est égale à la rémunération nette, majorée de la CSG non déductible et de "
         "la CRDS.",
         " (2) I.R consécutif aux seuls revenus de l'Entreprise (rémunération + complément + dividendes).",
         " (3) Il s'agit de la différence d'impôt sur le revenu entre le complément de la rémunération, majorée des "
         "dividendes et la rémunération actuelle avant toute distribution de bénéfice."},
    };
    for (const char* note : notes[g ? 1 : 0])
        paragraphe(impression, note, 1);
    newPageFlag = true;
}
