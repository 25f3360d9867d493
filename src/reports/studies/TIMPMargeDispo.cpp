#include "reports/studies/TIMPMargeDispo.h"

#include "print/Tsimpression.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/RowNumber.h"

#include <array>
#include <string>

namespace {

const char* const kTitre = "Marges disponibles";

} // namespace

ReportFrame::Settings TIMPMargeDispo::settings()
{
    Settings s;
    s.title = kTitre;
    s.dividerTitle = std::string(" ") + kTitre;
    s.dividerLine = LitVariable("NOMSOCIETE");
    s.chapters.emplace_back(4, 0, [this] { ChapitreMarges(); }).listedAs("  ");
    return s;
}

void TIMPMargeDispo::ChapitreMarges()
{
    Tsimpression impression(*this);
    openChapter(impression, std::string(kTitre) + "; ;ORANGE", kTitre);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(5);
    impression.NouveauTableau();
    impression.PlacementTableau = 3;

    impression.DefinitColonnes("THG/50,1,73,1,49,1/c,c,c,c,c,c", " ");
    const std::array<const char*, 6> groupes = {"", "", "Limites fiscales", "", "Limites sociales", ""};
    for (int c = 1; c <= 6; ++c)
        impression.EcritCellule(c, groupes[static_cast<size_t>(c - 1)]);
    const std::string entete = "50,25,25,25,25,25/c,c,c,c,c,c";
    for (const auto& titres : {std::array<const char*, 6>{"", "Globale en", "Globale", "en", "en", "en"},
                               std::array<const char*, 6>{"Nom", "entreprise", "individuelle", "prévoyance",
                                                          "retraite", "prévoyance"}}) {
        impression.DefinitColonnes("TMG/" + entete, " ");
        for (int c = 1; c <= 6; ++c)
            impression.EcritCellule(c, titres[static_cast<size_t>(c - 1)]);
    }
    if (StyleImpression2015)
        impression.DefinitColonnes("TMG/" + entete, " ");
    impression.DefinitColonnes("TBG", " \\ \\ ");
    impression.DefinitColonnes("TBAN6", " \\ \\ ");

    const std::string corps = "50,25,25,25,25,25/g,d,d,d,d,d";
    const int personnes = PartieEntiere(LitVariable("MRGDISPI"));
    for (int p = 1; p <= personnes; ++p) {
        impression.DefinitColonnes((StyleImpression2015 ? std::string("L1/") : ReportFrame::bodyRow(p)) + corps, " ");
        for (int c = 1; c <= 6; ++c)
            impression.EcritCellule(c, LitVariable("MRGDISPC" + std::to_string(c) + rowNumber(p)));
    }
    for (const char* ligne : {"EFH/", "FHG/", "FMG/", "FBG/"})
        impression.DefinitColonnes(ligne + corps, " ");
    newPageFlag = true;
}
