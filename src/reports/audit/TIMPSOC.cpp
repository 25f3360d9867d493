/*
 * Prints the company section from dossier variables and fixed texts. settings() registers the four
 * chapters as callbacks under items 3 to 6 and also works out pleinAudit_, which
 * ChapitreEntreprise reads to decide which parts to print, so it has to run first. Each chapter
 * creates its own Tsimpression, opens its page with openChapter, writes text and tables, and ends
 * by raising newPageFlag. The agreement chapter hands its body to the load and print methods that
 * work on regles_, between an allocate and a free call.
 */
#include "reports/audit/TIMPSOC.h"

#include "print/ThemeCouleur.h"
#include "print/Tsimpression.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/FormatFrancais.h"
#include "services/RowNumber.h"

#include <array>
#include <string>
#include <vector>

namespace {

// An empty text writes nothing (the interpreter would end the line for it).
void ecrit(Tsimpression& impression, const std::string& texte)
{
    if (!texte.empty())
        impression.EcritTexte(texte);
}

// Judges the text after SupprimeEspaces, so a field filled with spaces counts as blank here, while
// ecrit and the "caplib" test look at the raw text.
bool vide(const std::string& texte)
{
    return SupprimeEspaces(texte).empty();
}

using Cellules = std::array<std::string, 3>;

// A three-column table: first row "TB/", then "LB/", closing row "FB/".
void tableauTroisColonnes(Tsimpression& impression, const std::string& colonnes, const std::vector<Cellules>& lignes)
{
    // The row at index 0 takes the "TB/" style whatever it holds, so a caller that wants its data
    // in "LB/" rows has to put a filler row first, as the list of partners does. An empty list
    // would leave just the closing row.
    impression.NouveauTableau();
    impression.PlacementTableau = 3;
    for (size_t i = 0; i < lignes.size(); ++i) {
        // The row has to be defined before its cells are written, because EcritCellule receives a
        // column number but no row. Columns count from 1, the array from 0.
        impression.DefinitColonnes((i == 0 ? "TB/" : "LB/") + colonnes, " ");
        for (int c = 0; c < 3; ++c)
            impression.EcritCellule(c + 1, lignes[i][static_cast<size_t>(c)]);
    }
    impression.DefinitColonnes("FB/" + colonnes, " ");
}

// Both fields point to string literals, so nothing has to be freed. An empty anciennete marks a
// row that continues the text of the row above.
struct LigneBareme {
    const char* anciennete;
    const char* indemnite;
};

// One table of the legal minimum: the header row, the rows, an empty closing row.
void baremeLegal(Tsimpression& impression, const std::array<std::string, 3>& styles,
                 const std::vector<LigneBareme>& lignes)
{
    // `styles` holds the column definitions in a fixed order: header, ordinary row, closing row.
    // Swapping two of them would still compile and print the wrong borders.
    impression.NouveauTableau();
    impression.PlacementTableau = 3;
    impression.DefinitColonnes(styles[0], " ");
    impression.EcritCellule(1, "Ancienneté");
    impression.EcritCellule(2, "Indemnités");
    for (const LigneBareme& l : lignes) {
        impression.DefinitColonnes(styles[1], " ");
        impression.EcritCellule(1, l.anciennete);
        impression.EcritCellule(2, l.indemnite);
    }
    impression.DefinitColonnes(styles[2], " ");
}

// The suffix completes three variable names, MEDMOIS, MEDMONTANT and MEDANNEE: "OR" reads
// MEDMOISOR, MEDMONTANTOR and MEDANNEEOR. The table's order is the printing order.
struct Medaille {
    const char* suffixe;
    const char* titre;
};
constexpr Medaille kMedailles[] = {{"ARGENT", "Médaille d'argent "}, {"VERMEIL", "Médaille de vermeil"}, {"OR", "Médaille d'or"}, {"GRANDOR", "Médaille de grand or"}};

} // namespace

ReportFrame::Settings TIMPSOC::settings()
{
    // Kept in a member because the chapters run later, through the callbacks below, and have no
    // other access to this decision.
    pleinAudit_ = CodeLogiciel != "IFC";
    Settings s;
    s.title = "L'ENTREPRISE";
    s.defaultSelection = Selection20;
    s.divider = false;
    // The callbacks capture `this`, so the report object must outlive the Settings it returns.
    s.chapters.emplace_back(3, 0, [this] { ChapitreEntreprise(); });
    s.chapters.emplace_back(4, 0, [this] { ChapitreConventionCollective(); });
    s.chapters.emplace_back(5, 0, [this] { ChapitreMinimumLegal(); });
    s.chapters.emplace_back(6, 0, [this] { ChapitreParametresGratification(); });
    return s;
}

// The older styles put a "*" in the theme colour before the title. That colour stays until another
// is set, hence the return to black after TEXTE2 is applied; the 2015 style needs neither step.
// TEXTE2 remains in force for the text that callers write next.
void TIMPSOC::titreSection(Tsimpression& impression, const std::string& texte)
{
    if (!StyleImpression2015) {
        impression.DefinitStyle("S::POLICE:01,TAILLE:13,GRAS");
        CouleurTexte(ThemeCouleur.Couleur);
        impression.EcritTexte("*   ");
    }
    impression.AppliqueStyle("TEXTE2");
    if (!StyleImpression2015)
        CouleurTexte(RTF_NOIR);
    impression.EcritTexte(texte);
}

void TIMPSOC::ChapitreEntreprise()
{
    Tsimpression impression(*this);
    AjouteTitre("IMP_L'ENTREPRISE");
    openChapter(impression, "L'Entreprise ;" + LitVariable("NOMSOCIETE") + " ;ORANGE", "L'Entreprise", 240, false, 1);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(9);

    titreSection(impression, "Le siège de la société ");
    impression.DefinitStyle("S::GRAS");
    ecrit(impression, LitVariable("NOMSOCIETE") + LitVariable("SIGLE"));
    impression.AppliqueStyle("TEXTE2");
    impression.EcritTexte(" est situé :");
    SautLignes(2);

    const std::string retrait(13, ' ');
    // The lines are gathered first so that a blank field leaves no gap in the address. The
    // postcode and town line is added unconditionally, so the list has between one and five lines.
    std::vector<std::string> adresse;
    for (const char* nom : {"ADR1", "ADR2"})
        if (!vide(LitVariable(nom)))
            adresse.push_back(retrait + LitVariable(nom));
    adresse.push_back(retrait + LitVariable("CODPTT") + " " + LitVariable("VILLE"));
    if (!vide(LitVariable("TELEPHONE")))
        adresse.push_back(retrait + "Tél : " + LitVariable("TELEPHONE"));
    if (!vide(LitVariable("TELECOPIE")))
        adresse.push_back(retrait + "Fax : " + LitVariable("TELECOPIE"));
    for (const std::string& ligne : adresse) {
        impression.EcritTexte(ligne);
        LigneSuivante();
    }
    SautLignes(2);

    if (pleinAudit_) {
        titreSection(impression, "La société a pour objet ");
        ecrit(impression, LitVariable("xobjet"));
        LigneSuivante();
        SautLignes(3);
    }

    titreSection(impression, "Caractéristiques administratives");
    LigneSuivante();
    std::vector<Cellules> lignes;
    // The 2003 code is a fallback: it prints when the 2008 code is blank. With both filled the
    // 2008 row alone appears, and with both blank there is no NAF row.
    if (vide(LitVariable("NAF2008")) && !vide(LitVariable("ape")))
        lignes.push_back({"Code NAF (2003)", ":", LitVariable("ape")});
    if (!vide(LitVariable("NAF2008")))
        lignes.push_back({"Code NAF (2008)", ":", LitVariable("NAF2008")});
    lignes.push_back({"N° de SIRET", ":", LitVariable("siret")});
    lignes.push_back({"Forme juridique", ":", LitVariable("libelle1")});
    if (pleinAudit_) {
        lignes.push_back({"Nature d'activité", ":", LitVariable("libelle2")});
        lignes.push_back({"", "", ""});
        // The called-up part decides for both rows: when "caplib" is empty, the capital is left
        // out too, even if "capital" has a value.
        if (!LitVariable("caplib").empty()) {
            lignes.push_back({"Capital", ":", LitVariable("capital")});
            lignes.push_back({"Dont appelé", ":", LitVariable("caplib")});
        }
        lignes.push_back({"Valeur de l'action/part", ":", LitVariable("valpart")});
    }
    tableauTroisColonnes(impression, "45,10,40/g,c,g,", lignes);
    SautLignes(3);
    impression.AppliqueStyle("TEXTE2");

    if (pleinAudit_) {
        titreSection(impression, "Les associés de l'entreprise sont : ");
        LigneSuivante();
        // The blank first row takes the "TB/" style in tableauTroisColonnes, so that the partners
        // themselves print as ordinary "LB/" rows.
        std::vector<Cellules> associes{{" ", " ", " "}};
        // Partners are read from row 0 up to nombre - 1 through rowNumber. A count of zero or less
        // skips the loop and leaves the blank row alone in the table.
        const int nombre = ChaineEnEntier(LitVariable("nombreelem"));
        for (int n = 0; n < nombre; ++n)
            associes.push_back({LitVariable("col1" + rowNumber(n)), " ",
                                "avec " + LitVariable("col2" + rowNumber(n)) + " des " + LitVariable("libelle111")});
        tableauTroisColonnes(impression, "45,10,50/g,c,g,", associes);
        impression.AppliqueStyle("TEXTE2");
        LigneSuivante();
    }

    titreSection(impression, "La convention collective est : ");
    impression.DefinitStyle("S::GRAS");
    ecrit(impression, LitVariable("CONVENTION"));
    newPageFlag = true;
}

void TIMPSOC::ChapitreConventionCollective()
{
    Tsimpression impression(*this);
    openChapter(impression, "L'Entreprise ; La convention collective;ORANGE", "La convention collective", 240, false,
                2);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(9);
    impression.AppliqueStyle("TITRE GRAPHE");
    ecrit(impression, LitVariable("CONVENTION"));
    // The order matters: loading fills regles_, avecMois_ and the two flags that the printing
    // reads, and freeing empties regles_, so it has to come after the printing.
    AlloueTablesConvention();
    ChargeConventionIFC(LitVariable("NOCONVENTION"));
    ImprimeDispositionsConvention(impression);
    LibereTablesConvention();
    newPageFlag = true;
}

// The scales are literal texts, not computed from the rules used elsewhere, so a change in the law
// has to be typed in here. The severance rows appear twice, under "Mise à la retraite" and under
// "Licenciement", and both copies must be kept alike.
void TIMPSOC::ChapitreMinimumLegal()
{
    Tsimpression impression(*this);
    openChapter(impression, "L'Entreprise ; Minimum légal;ORANGE", "Minimum légal", 240, false, 3);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(10);
    impression.AppliqueStyle("TEXTE4");
    impression.EcritTexte("TOUTES LES CATÉGORIES");
    SautLignes(3);

    const std::string colonnes = "50,50/g,g";
    const std::string theme = ThemeCouleur.Nom;
    // Three definitions in the order baremeLegal expects: header, row, closing row. The theme's
    // name enters the older set alone.
    const std::array<std::string, 3> styles = StyleImpression2015
        ? std::array<std::string, 3>{"(T)(K100)(TGC#BLANC#9)()()\\" + colonnes, "(L)(B)(TC#RTF_G#9)()()\\" + colonnes,
                                     "(F)(B)(TC#RTF_G#9)()()\\" + colonnes}
        : std::array<std::string, 3>{"(T)(G90)(TG9)(1B)(" + theme + ")\\" + colonnes,
                                     "(L)(G100)(T9)(1GD)(" + theme + ")\\" + colonnes, "(F)(G100)(T9)(1H)(" + theme + ")\\" + colonnes};

    // The employer may retire a person from the age of the automatic full
    // rate with his consent, from 70 without it.
    impression.EcritTexte("      Mise à la retraite : dès 67 ans avec l'accord du salarié, dès 70 ans sans son accord");
    LigneSuivante();
    // The two bands join at ten years: 10 x 0.25 = 2.5 months, which is the fixed part of the
    // second band. Fifteen years give 2.5 + 5 x 0.333 = 4.165 months.
    baremeLegal(impression, styles,
                {{"de 8 mois à 10 ans", "0,25 mois par année"}, {"au-delà de 10 ans", "2,5 mois + 0,333 mois par année"}, {"", "à partir de la 11e année."}});
    // Leaves the table's style, so that the next heading prints in TEXTE4 like the first one.
    impression.AppliqueStyle("TEXTE4");
    LigneSuivante();

    impression.EcritTexte("      Départ volontaire");
    LigneSuivante();
    baremeLegal(impression, styles,
                {{"de 10 à 15 ans", "0,5 mois"}, {"de 15 à 20 ans", "1 mois"}, {"de 20 à 30 ans", "1,5 mois"}, {"au-delà de 30 ans", "2 mois"}});
    impression.AppliqueStyle("TEXTE4");
    LigneSuivante();

    impression.EcritTexte("      Licenciement");
    baremeLegal(impression, styles,
                {{"de 8 mois à 10 ans", "0,25 mois par année"}, {"au-delà de 10 ans", "2,5 mois + 0,333 mois par année"}, {"", "à partir de la 11e année."}});
    impression.AppliqueStyle("TEXTE2");
    LigneSuivante();
    newPageFlag = true;
}

void TIMPSOC::ChapitreParametresGratification()
{
    Tsimpression impression(*this);
    // Under the section of the document that holds it, as its other pages.
    openChapter(impression, "L'Entreprise ; Option de départ et Paramètres de gratification;ORANGE",
                "Paramètres de gratification", 240, false, 1);
    impression.AppliqueStyle("TITRE GRAPHE");
    SautLignes(7);
    impression.EcritTexte("Option de départ");
    LigneSuivante();
    impression.AppliqueStyle("TEXTE2");
    SautLignes(4);
    ecrit(impression, LitVariable("MEDACTU"));
    SautLignes(2);
    impression.EcritTexte("L'option de départ choisie pour l'étude est : ");
    LigneSuivante();
    impression.DefinitStyle("S::POLICE:02,TAILLE:09,GRAS");
    // The no-break spaces keep the guillemets on the same line as the option's text.
    impression.EcritTexte("«\u00A0" + LitVariable("MEDOPTION") + "\u00A0»");
    LigneSuivante();
    // Brings back the plain text style after a bold passage. Black is set after the style, for the
    // older styles alone, as in titreSection.
    auto texteNoir = [&] {
        impression.AppliqueStyle("TEXTE2");
        if (!StyleImpression2015)
            CouleurTexte(RTF_NOIR);
    };
    // The persons whose departure age was typed by hand.
    const int manuels = ChaineEnEntier(LitVariable("DEPARTSMANUELS"));
    // The names are numbered from 1 (DEPARTMANUEL1, DEPARTMANUEL2), unlike the partners, which
    // start at row 0. Without any manual age the whole passage is skipped.
    if (manuels > 0) {
        LigneSuivante();
        texteNoir();
        impression.EcritTexte(manuels == 1 ? "Elle ne s'applique pas au salarié dont l'âge de départ a été saisi manuellement :"
                                           : "Elle ne s'applique pas aux salariés dont l'âge de départ a été saisi "
                                             "manuellement :");
        LigneSuivante();
        for (int n = 1; n <= manuels; ++n) {
            impression.EcritTexte("    • " + LitVariable("DEPARTMANUEL" + std::to_string(n)));
            LigneSuivante();
        }
    }
    SautLignes(4);

    impression.AppliqueStyle("TITRE GRAPHE");
    impression.EcritTexte("Paramètres des gratifications pour les médailles du travail");
    LigneSuivante();
    impression.AppliqueStyle("TEXTE2");
    SautLignes(3);

    // Stays true until one medal has something to print, which decides on the closing sentence
    // after the loop.
    bool aucune = true;
    for (const Medaille& m : kMedailles) {
        const std::string mois = LitVariable(std::string("MEDMOIS") + m.suffixe);
        const std::string montant = LitVariable(std::string("MEDMONTANT") + m.suffixe);
        // A medal is left out when neither its months nor its amount is above zero; one of the two
        // is enough to print it.
        if (ChaineEnReel(mois) <= 0 && ChaineEnReel(montant) <= 0)
            continue;
        aucune = false;
        impression.DefinitStyle("TEXTE2", "GRAS");
        impression.EcritTexte(m.titre);
        LigneSuivante();
        texteNoir();
        impression.EcritTexte(
            "    • Nombre d'années de service requis : " + LitVariable(std::string("MEDANNEE") + m.suffixe));
        LigneSuivante();
        // Months win over the amount when both are set: with 1.5 months and 500 €, the months are
        // printed and the amount is not shown.
        impression.EcritTexte(
            "    • Gratification : "
            + (ChaineEnReel(mois) > 0 ? NombreImprime(ChaineEnReel(mois), 3) + " mois" : ChiffresImprimes(montant) + " €"));
        SautLignes(3);
    }
    if (aucune) {
        texteNoir();
        impression.EcritTexte("Aucun paramètre de gratification pour les médailles du travail n'est défini.");
        LigneSuivante();
        SautLignes(3);
    }
    impression.NouveauTableau();
    impression.PlacementTableau = 1;
    newPageFlag = true;
}
