/*
 * Fills named print variables, all under one prefix, for a staff turnover grid and for mortality
 * tables. Each table comes in two forms: the Prepare functions write under a prefix given by the
 * caller, while the Imp functions take their own key, register a print under it and then write.
 * Mortality rows are read from the MORTALIT file into a vector, then laid out three ages to a row
 * through a callback, so both forms share the layout and differ in cell format. Turnover shares
 * its headings, but its rates come from the SOCIETE buffer in one form and from window fields in
 * the other.
 */
#include "ifc/TablesRapportIFC.h"

#include "services/ChampsFenetre.h"
#include "services/CleSimulation.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/FormatFrancais.h"
#include "services/RowNumber.h"
#include "services/tables/ChampsIFC.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <array>
#include <functional>
#include <vector>

namespace {

const std::string kTable = "TD1416";
const std::string kSelection = "O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,";

struct AgeSurvivants {
    double age;
    double survivants;
};

// The rows of the table for one sex, in key order.
std::vector<AgeSurvivants> lignesMortalite(const std::string& sexe)
{
    std::vector<AgeSurvivants> lignes;
    // Without a sex letter the prefix would be the bare table name, which the keys of both sexes
    // begin with.
    if (sexe.empty())
        return lignes;
    const std::string debut = kTable + sexe;
    for (HLitRecherche("MORTALIT", "SIGLE", debut); !HEnDehors(); HLitSuivant("MORTALIT", "SIGLE")) {
        // Keys come in SIGLE order, so the first one that does not start with, say, "TD1416M" ends
        // the table.
        if (MORTALIT.keyText(1).compare(0, debut.size(), debut) != 0)
            break;
        lignes.push_back({static_cast<double>(PartieEntiere(MORTALIT.text(mortalit::AGE))),
                          MORTALIT.real(mortalit::SURVIVANTS)});
    }
    return lignes;
}

// Writes the rows three ages at a time through `ecrit`(first column, row,
// age or null); a last group of one or two ages gets null for the missing
// ones. Returns the rows written.
int ecritGroupes(const std::vector<AgeSurvivants>& lignes,
                 const std::function<void(int, int, const AgeSurvivants*)>& ecrit)
{
    int r = 0;
    for (size_t i = 0; i < lignes.size(); i += 3) {
        // Rows count from 1. Seven ages start groups at i = 0, 3 and 6, giving three rows, the
        // last with one age and two nulls.
        ++r;
        for (int k = 0; k < 3; ++k) {
            const size_t j = i + static_cast<size_t>(k);
            // Each age takes two columns, so k = 0, 1, 2 gives first columns 1, 3 and 5; the
            // callback writes the survivors in the next one.
            ecrit(2 * k + 1, r, j < lignes.size() ? &lignes[j] : nullptr);
        }
    }
    return r;
}

// A figure right-aligned on `largeur` characters, 0 written as a figure too
// (not as blanks): a rate or an age of 0 is a value of the table.
std::string chiffre(int largeur, int decimales, double valeur)
{
    if (valeur != 0)
        return ReelEnChaine(-largeur, decimales, valeur);
    const std::string zero = ReelEnChaine(1, decimales, 0.0);
    // Sizes are unsigned: the test keeps a zero longer than the width from wrapping round to a
    // huge padding. A four-character zero on a width of 5 gets one space.
    return std::string(zero.size() < static_cast<size_t>(largeur) ? static_cast<size_t>(largeur) - zero.size() : 0,
                       ' ')
        + zero;
}

} // namespace

namespace {

// The heading, the bands and the category labels of the turnover table.
void ecritCadreTurnover(const std::string& prefixe)
{
    EcritVariable(prefixe, "TUOVLG1", "POURCENTAGES DE TURN-OVER");
    EcritVariable(prefixe, "TUOVLG2",
                  "Le turn-over indique la proportion de salariés susceptibles de quitter l'entreprise durant "
                  "l'année. Il en résulte la probabilité pour un salarié d'être présent dans l'entreprise au "
                  "moment de la retraite. Cette probabilité abaisse le niveau d'engagement de la société.");
    EcritVariable(prefixe, "TUOVCOL1" + rowNumber(1), "Tranche d'âge");
    static const std::array<const char*, 6> bandes = {"< 20 ans", "20-29 ans", "30-39 ans",
                                                      "40-49 ans", "50-59 ans", "60 ans et +"};
    // Row 1 holds the heading and row 2 the bands, from column 2 on because column 1 is for the
    // category labels.
    for (int c = 2; c <= 7; ++c)
        EcritVariable(prefixe, "TUOVCOL" + std::to_string(c) + rowNumber(2), bandes[static_cast<size_t>(c - 2)]);
    static const std::array<const char*, 3> categories = {"Cadres", "Articles 36", "Non cadres"};
    // Categories 1 to 3 fall on rows 3 to 5; both writers of rates use the same cat + 2, so the
    // offsets must change together.
    for (int cat = 1; cat <= 3; ++cat)
        EcritVariable(prefixe, "TUOVCOL1" + rowNumber(cat + 2), categories[static_cast<size_t>(cat - 1)]);
}

} // namespace

void PrepareTurnover(const std::string& prefixe)
{
    ecritCadreTurnover(prefixe);
    for (int cat = 1; cat <= 3; ++cat) {
        for (int c = 2; c <= 7; ++c) {
            const double taux = SOCIETE.real(societe::TauxTurnover, (cat - 1) * societe::kBandesTurnover + c);
            // The buffer holds a fraction: 0.05 is written as 5 with two decimals.
            EcritVariable(prefixe, "TUOVCOL" + std::to_string(c) + rowNumber(cat + 2), chiffre(5, 2, taux * 100));
        }
    }
}

void PrepareMortalite(const std::string& prefixe)
{
    EcritVariable(prefixe, "MORTLG1",
                  "Les tables de mortalité déterminent, année par année, le nombre de personnes toujours en vie "
                  "sur une population initiale de 100 000 et de ce fait, déduit la probabilité pour un salarié "
                  "d'atteindre l'âge de la retraite. Cette probabilité abaisse le niveau d'engagement de la "
                  "société.");
    // The letter both selects the rows and ends each variable name, which keeps the two tables
    // apart under one prefix.
    for (const std::string sexe : {"M", "F"}) {
        const auto lignes = lignesMortalite(sexe);
        const int r = ecritGroupes(lignes, [&](int c, int ligne, const AgeSurvivants* a) {
            const std::string fin = sexe + rowNumber(ligne);
            // Missing ages are still written, as empty text, so every cell of the last row has a
            // value.
            EcritVariable(prefixe, "MORTCOL" + std::to_string(c) + fin, a ? chiffre(3, 0, a->age) : "");
            EcritVariable(prefixe, "MORTCOL" + std::to_string(c + 1) + fin, a ? chiffre(6, 0, a->survivants) : "");
        });
        // Three rows written give 4; a table with no rows gives 1.
        EcritVariableEntier(prefixe, "MORTNB1" + sexe, r + 1);
    }
}

void ImpTableMortalite(const std::string& sexe)
{
    // The print and its variables must share this key, so it is taken once and reused.
    const std::string prefixe = CleSimulation();
    AjouteImpression("IWIMPMORT", prefixe, kSelection);
    EcritVariable(prefixe, "MORTSEXE", sexe == "M" ? "Masculine" : "Féminine");
    EcritVariable(prefixe, "MORTLG1",
                  "Les tables de mortalité déterminent, année par année, le nombre de personnes toujours en vie, "
                  "sur une population initiale de 100 000 et de ce fait déduit la probabilité, pour un salarié, "
                  "d'atteindre l'âge de la retraite. Cette probabilité abaisse le niveau d'engagement de la "
                  "société.");
    const auto lignes = lignesMortalite(sexe);
    const int r = ecritGroupes(lignes, [&](int c, int ligne, const AgeSurvivants* a) {
        // No sex letter in these names, unlike in PrepareMortalite: a print holds one table only.
        const std::string age = "MORTCOL" + std::to_string(c) + rowNumber(ligne);
        const std::string survivants = "MORTCOL" + std::to_string(c + 1) + rowNumber(ligne);
        if (!a) {
            EcritVariable(prefixe, age, "");
            EcritVariable(prefixe, survivants, "");
            return;
        }
        EcritVariableEntier(prefixe, age, static_cast<int32_t>(a->age));
        EcritVariable(prefixe, survivants, FormatMontant(false, a->survivants));
    });
    EcritVariableEntier(prefixe, "MORTNB1", r + 1);
}

void ImpTurnover(const std::string&)
{
    const std::string prefixe = CleSimulation();
    AjouteImpression("IWIMPTURN", prefixe, kSelection);
    ecritCadreTurnover(prefixe);
    // The order must follow the category labels of ecritCadreTurnover, since cat indexes both. The
    // trailing comma is part of the name, ready for the band number.
    static const std::array<const char*, 3> champs = {"TXCAD,", "TXART36,", "TXNCAD,"};
    for (int cat = 1; cat <= 3; ++cat)
        for (int c = 2; c <= 7; ++c) {
            std::string texte;
            // Bands count from 1 in the window but from column 2 in the print: c = 2 reads
            // "TXCAD,1" and c = 7 reads "TXCAD,6".
            RecupereChamp(champs[static_cast<size_t>(cat - 1)] + std::to_string(c - 1), -1, texte);
            EcritVariable(prefixe, "TUOVCOL" + std::to_string(c) + rowNumber(cat + 2),
                          FormatPourcentage(texte, false, 2));
        }
    // Number of the last row written: heading, bands and three categories.
    EcritVariableEntier(prefixe, "TUOVNB1", 5);
}
