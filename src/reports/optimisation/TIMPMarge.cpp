/*
 * Prints one chapter on the contribution margins of a self-employed manager, in three blocks: his
 * details in a box, a table of margins, and the deduction limits as fixed text. ChapitreMarges()
 * runs the helpers in that order and sets the styles and spacing between them. The helpers work on
 * the same Tsimpression, and limites() also takes the report itself to move down the page. The
 * amounts and margins are read by name, not worked out here.
 */
#include "reports/optimisation/TIMPMarge.h"

#include "print/ReportTable.h"
#include "print/Tsimpression.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/FormatFrancais.h"
#include "services/DictionnaireImpression.h"

#include <array>
#include <string>
#include <utility>

namespace {

const char* const kTitre = "Marges disponibles";
const char* const kEuro = " €";
// No table row starts below this (in mm).
constexpr float kLimiteTableauxMm = 240;

// A text and the line after it.
void paragraphe(TIMPMarge& document, Tsimpression& impression, const std::string& texte)
{
    impression.EcritTexte(texte);
    document.LigneSuivante();
}

void informationsGerant(Tsimpression& impression)
{
    const std::string c = "75,10,75/g,g,g";
    // The box opens with "TB/", has an "LB/" definition before each row and ends with "FB/", all
    // on the same three columns.
    impression.DefinitColonnes("TB/" + c, "");
    // An amount left out is nil: its figure prints, never the unit alone.
    auto montant = [](const char* nom) {
        // Both an empty text and one made only of spaces count as nil: "   " prints "0 €". The
        // space before the sign is part of kEuro.
        const std::string chiffre = MilliersDecimalesImprimes(LitVariable(nom));
        return (chiffre.find_first_not_of(' ') == std::string::npos ? std::string("0") : chiffre) + kEuro;
    };
    // All the values are read and formatted while this array is built, before the first row is
    // written.
    const std::pair<const char*, std::string> lignes[] = {
        {" -  Nom", LitVariable("CIVILITE") + " " + LitVariable("PRENOM") + " " + LitVariable("NOM")},
        {" -  Rémunération", montant("REMUNERATION")},
        {" -  Cotisation retraite existante", montant("COTISATION_1")},
        {" -  Abondement PERCO de l'année", montant("PERCO")},
        {" -  Cotisation prévoyance existante", montant("COTISATION_2")},
        {" -  Cotisation perte d'emploi existante", montant("COTISATION_3")},
    };
    for (const auto& [libelle, valeur] : lignes) {
        impression.DefinitColonnes("LB/" + c, " ");
        impression.EcritCellule(1, libelle);
        impression.EcritCellule(2, "");
        impression.EcritCellule(3, valeur);
    }
    impression.DefinitColonnes("FB/" + c, "");
}

// Existing values only, or existing and simulated side by side when "SIMUL"
// is "O" (read again at each use, as stored).
void synthese(Tsimpression& impression)
{
    auto simulation = [] { return LitVariable("SIMUL") == "O"; };
    const std::string entete = "70,30,30,30/c,c,c,c";
    // Both layouts are 160 wide: 70 and three columns of 30, or 70 and six of 15. Each pair of
    // existing and simulated columns therefore sits exactly under its heading of 30.
    const std::string six = "70,15,15,15,15,15,15/g,d,d,d,d,d,d";
    // The body must follow the last heading row: seven columns with a simulation, four without.
    const std::string corps = simulation() ? six : "70,30,30,30/g,d,d,d";

    ReportTable table;
    table.title(entete).heading(entete, {"", "Retraite", "Prévoyance", "Perte d'emploi"});
    if (simulation())
        table.heading(six, {"", "Exis.", "Simul.", "Exis.", "Simul.", "Exis.", "Simul."});
    table.heading2015(simulation() ? six : entete).bands();

    struct Ligne {
        const char* style;
        const char* libelle;
        const char* nom; // + "_1" to "_3"; "S" in front for the simulation
    };
    const Ligne lignes[] = {
        {"(L)(G94)(T9)()(RTF_NOIR)/", "Marge maximale", "LIMITE"},
        {"(L)(G90)(T9)()(RTF_NOIR)/", "Cotisation", "Cotisation"},
        {"(L)(G90)(T9)()(RTF_NOIR)/", "Marge disponible", "MARGES"},
    };
    for (const Ligne& l : lignes) {
        // With a simulation the cells alternate: for "LIMITE" they are the label, then LIMITE_1,
        // SLIMITE_1, LIMITE_2, SLIMITE_2, LIMITE_3 and SLIMITE_3. Without one, the "S" names are
        // not read and four cells remain.
        ReportTable::Cells cellules = {l.libelle};
        const bool s = simulation();
        for (int k = 1; k <= 3; ++k) {
            const std::string suffixe = std::string(l.nom) + "_" + std::to_string(k);
            cellules.push_back(LitVariable(suffixe));
            if (s)
                cellules.push_back(LitVariable("S" + suffixe));
        }
        // The 2015 set uses "L1" for the three rows. The other set takes each row's own style,
        // where only the first has "G94". Both prefixes end in a slash, as the column list follows
        // directly.
        table.line((StyleImpression2015 ? std::string("L1/") : std::string(l.style)) + corps, std::move(cellules));
    }
    // One cell per column again: four, or seven once the simulated columns are there.
    ReportTable::Cells total(4, " ");
    if (simulation())
        total.resize(7);
    table.closing(corps, std::move(total)).draw(impression);
}

void limites(TIMPMarge& document, Tsimpression& impression)
{
    auto titre = [&](const char* texte) {
        // Headings and body lines each set their own style before writing, so they can be mixed in
        // any order without one taking the other's look.
        impression.DefinitStyle("TEXTE4", "GRAS");
        paragraphe(document, impression, texte);
        document.LigneSuivante();
    };
    auto ligne = [&](const std::string& texte) {
        // Set again for each line, because titre() leaves "TEXTE4" in force.
        impression.AppliqueStyle("TEXTE2");
        paragraphe(document, impression, texte);
    };
    titre("Retraite");
    ligne(std::string("    - 10 % de la fraction du bénéfice imposable retenu dans la limite de huit fois le montant")
          + " annuel du plafond mentionné à l'article L. 241-3 du code de la sécurité sociale, "
          + "auxquels s'ajoutent 15 % supplémentaires sur la fraction de ce bénéfice comprise entre une "
          + "fois et huit fois le montant annuel précité,");
    ligne(std::string("    - ou 10 % du montant annuel du PSS du code de ") + "la Sécurité Sociale.");
    document.SautLignes(3);
    titre("Prévoyance");
    ligne("7 % de PSS plus 3,75 % du bénéfice imposable dans la limite de 3 % de huit PSS.");
    document.SautLignes(2);
    titre("Perte d'emploi");
    // These are four separate paragraphs, so that each alternative and the "ou" between them
    // starts on its own line.
    for (const char* texte : {"Le plus favorable des deux :", "- 2,50 % de PSS", "ou",
                              "- 1,875 % du bénéfice imposable dans la limite de huit PSS."})
        ligne(texte);
}

} // namespace

ReportFrame::Settings TIMPMarge::settings()
{
    Settings s;
    s.title = std::string("Impression ") + kTitre;
    s.dividerTitle = std::string(" ") + kTitre;
    s.dividerLine = " ";
    // The only chapter, under item 4; its list label is just two spaces.
    s.chapters.emplace_back(4, 0, [this] { ChapitreMarges(); }).listedAs("  ");
    return s;
}

void TIMPMarge::ChapitreMarges()
{
    Tsimpression impression(*this);
    openChapter(impression, std::string(kTitre) + " ; ;ORANGE", kTitre);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(4);
    // The limit is set before any table starts, so it covers both the details box and the
    // synthesis.
    impression.LimiteBasPage = kLimiteTableauxMm;
    impression.NouveauTableau();
    impression.PlacementTableau = 3;
    LigneSuivante();
    impression.AppliqueStyle("TITRE GRAPHE");
    paragraphe(*this, impression, "Informations relatives au gérant");
    LigneSuivante();
    informationsGerant(impression);

    // "TEXTE2" is put back before the gap and "TITRE GRAPHE" after it, so the blank lines are made
    // under the body style, not the heading's.
    impression.AppliqueStyle("TEXTE2");
    SautLignes(4);
    impression.AppliqueStyle("TITRE GRAPHE");
    paragraphe(*this, impression, "Synthèse des marges");
    LigneSuivante();
    synthese(impression);

    impression.AppliqueStyle("TEXTE2");
    SautLignes(5);
    impression.AppliqueStyle("TITRE GRAPHE");
    paragraphe(*this, impression, "Les TNS");
    LigneSuivante();
    limites(*this, impression);
    newPageFlag = true;
}
