/*
 * Prints a single chapter that lists, medal by medal, the years of service required and the
 * gratification. settings() registers the chapter, which later walks a fixed table of medals and
 * completes the value store names with each suffix. Nothing is kept between medals, so the print
 * order is simply the table order.
 */
#include "reports/audit/TIMPMED.h"

#include "print/Tsimpression.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/FormatFrancais.h"

#include <string>

namespace {

struct Medaille {
    const char* suffixe;
    const char* titre;
};
// Suffixes are part of the stored names and must match them: "OR" reads MEDMOISOR, MEDMONTANTOR
// and MEDANNEEOR.
constexpr Medaille kMedailles[] = {{"ARGENT", "Médaille d'argent"}, {"VERMEIL", "Médaille de vermeil"}, {"OR", "Médaille d'or"}, {"GRANDOR", "Médaille de grand or"}};

} // namespace

ReportFrame::Settings TIMPMED::settings()
{
    Settings s;
    s.title = "Médailles du travail";
    s.defaultSelection = Selection20;
    s.dividerTitle = " Médailles du travail";
    s.dividerLine = LitVariable("NOMSOCIETE");
    s.chapters.emplace_back(4, 0, [this] { ChapitreGratifications(); }).listedAs("Paramètres des gratifications");
    return s;
}

void TIMPMED::ChapitreGratifications()
{
    Tsimpression impression(*this);
    openChapter(impression, "Médailles du travail;Paramètres des gratifications;ORANGE", "Médaille", 240, false, 2);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(3);
    impression.EcritTexte("Paramètres des gratifications pour les médailles du travail");
    SautLignes(3);
    for (const Medaille& m : kMedailles) {
        const std::string texteMois = LitVariable(std::string("MEDMOIS") + m.suffixe);
        const std::string texteMontant = LitVariable(std::string("MEDMONTANT") + m.suffixe);
        const double mois = ChaineEnReel(texteMois);
        // Both must be zero or negative to skip the medal: 0 months with an amount of 500 still
        // prints.
        if (mois <= 0 && ChaineEnReel(texteMontant) <= 0)
            continue;
        impression.DefinitStyle("TEXTE2", "GRAS");
        impression.EcritTexte(m.titre);
        LigneSuivante();
        impression.AppliqueStyle("TEXTE2");
        impression.EcritTexte(
            "    • Nombre d'années de service requis : " + LitVariable(std::string("MEDANNEE") + m.suffixe));
        LigneSuivante();
        // Months win when both are set: 2 months and 500 print the months only.
        impression.EcritTexte(
            "    • Gratification : "
            + (mois > 0 ? NombreImprime(mois, 3) + " mois" : ChiffresImprimes(texteMontant) + " €"));
        SautLignes(3);
    }
    newPageFlag = true;
}
