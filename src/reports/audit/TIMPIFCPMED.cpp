#include "reports/audit/TIMPIFCPMED.h"

#include "print/Tsimpression.h"
#include "reports/audit/PhraseCategories.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/RowNumber.h"

#include <array>
#include <string>

namespace {

const std::string kLargeurs = "40,20,20,20,20,20,20"; // 160 mm
const std::string kEntete = kLargeurs + "/c,c,c,c,c,c,c";
const std::string kCorps = kLargeurs + "/g,d,d,d,d,d,d";

constexpr std::array<std::array<const char*, 7>, 3> kTitres = {{
    {" ", "Indemnité de", "Médaille", "Médaille de", "Médaille d'or", "Médaille de", "Total du"},
    {"Nom", "fin de", "d'argent", "vermeil", "", "grand or", "passif (IFC+"},
    {"", "carrière", "", "", "", "", "Médailles)"},
}};

} // namespace

ReportFrame::Settings TIMPIFCPMED::settings()
{
    Settings s;
    s.title = "Récapitulatif du passif (IFC + Médailles)";
    s.defaultSelection = Selection20;
    s.dividerTitle = " Récapitulatif du passif (IFC + Médailles)";
    s.dividerLine = LitVariable("NOMSOCIETE");
    s.chapters.emplace_back(4, 0, [this] { ChapitreRecapitulatifPassif(); }).listedAs("Récapitulatif");
    return s;
}

void TIMPIFCPMED::ChapitreRecapitulatifPassif()
{
    Tsimpression impression(*this);
    openChapter(impression, "Récapitulatif du passif (IFC + Médailles);" + LitVariable("NOMSOCIETE") + ";ORANGE",
                "Récapitulatif", 240, true, 2);
    ecritRecapitulatif(*this, impression, false);
    newPageFlag = true;
}

void TIMPIFCPMED::ecritRecapitulatif(Timp_rtf_document& document, Tsimpression& impression, bool ligneVide2015)
{
    impression.AppliqueStyle("TEXTE2");
    document.SautLignes(3);
    impression.EcritTexte(PhraseCategories(
        "Récapitulatif du passif (IFC + Médailles) au ", "EMEDRECAPIFCDATESIMULE", "EMEDRECAPIFCQUALITE"));
    document.SautLignes(3);

    impression.NouveauTableau();
    impression.PlacementTableau = 3;
    const char* const lignesEntete[] = {"THG/", "TMG/", "TMG/"};
    for (size_t l = 0; l < kTitres.size(); ++l) {
        impression.DefinitColonnes(lignesEntete[l] + kEntete, " ");
        for (int c = 1; c <= 7; ++c)
            impression.EcritCellule(c, kTitres[l][static_cast<size_t>(c - 1)]);
    }
    if (ligneVide2015 && StyleImpression2015)
        impression.DefinitColonnes("TMG/" + kEntete, " ");
    impression.DefinitColonnes("TBG", " ");
    impression.DefinitColonnes("TBAN6", " ");

    // Lines without a name are left out; the shading counts printed lines.
    const int nombre = ChaineEnEntier(LitVariable("EMEDRECAPIFCI_Passif"));
    int imprimees = 0;
    for (int i = 1; i <= nombre; ++i) {
        const std::string ligne = rowNumber(i, 4);
        if (NettoieChaine(LitVariable("EMEDRECAPIFCCOL1" + ligne), 3).empty())
            continue;
        impression.DefinitColonnes((StyleImpression2015 ? std::string("L1/") : bodyRow(imprimees)) + kCorps, " ");
        for (int c = 1; c <= 7; ++c)
            impression.EcritCellule(c, LitVariable("EMEDRECAPIFCCOL" + std::to_string(c) + ligne));
        ++imprimees;
    }

    impression.DefinitColonnes("EFH/" + kCorps, " ");
    impression.DefinitColonnes("FHG/" + kCorps, " ");
    impression.DefinitColonnes("FMG/" + kCorps, " ");
    for (int j = 1; j <= 6; ++j)
        impression.EcritCellule(j + 1, LitVariable("EMEDRECAPIFCTOTAL" + rowNumber(j, 4)));
    impression.DefinitColonnes("FBG/" + kCorps, " ");
    document.SautLignes(6);
}
