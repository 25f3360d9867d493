#pragma once

#include "print/ReportFrame.h"

#include <memory>
#include <string>
#include <vector>

class Tsimpression;
namespace platform::page {
class Picture;
} // namespace platform::page

// "IWPIMPFIN": the financial analysis of the company over up to three fiscal
// years. Item positions are the fixed layout the finance study stores: items
// 4 to 6 the balance sheets of years 1 to 3, 7 to 9 the income statements,
// 10 to 21 the other chapters; the items of years without data count as "N".
// Chapter numbers: 3 + y and 6 + y for the yearly chapters (used even when
// not printed), then 10, 11... as printed.
class TIMPFIN : public ReportFrame {
public:
    using ReportFrame::ReportFrame;

    void Imprimer(const std::string& selection) override { LanceImpression(selection); }
    void LanceImpression(const std::string& selection);
    // The report heading always; the divider page when item 3 is "O".
    void Intercalaire(const std::vector<std::string>& items);
    // The text of the "INTERCALAIRE" command for these items.
    std::string texteIntercalaire(const std::vector<std::string>& items);

    void ChapitreBilan(const std::string& y);
    void ChapitreCompteResultat(const std::string& y);
    void ChapitreSoldesIntermediaires();
    void ChapitreSoldesIntermediairesCoutsFacteurs();
    void ChapitreBilanFonctionnelActif();
    void ChapitreBilanFonctionnelPassif();
    void ChapitreGraphiquesFonctionnels();
    void ChapitreBilanLiquiditeActif();
    void ChapitreBilanLiquiditePassif();
    void ChapitreGraphiquesLiquidite();
    void ChapitreChiffresCles();
    void ChapitreRatiosLiquidite();
    void ChapitreRatiosFonctionnels();
    void ChapitreRatiosExploitation();

    // Years of balance sheets and of income statements (0 to 3), read at
    // the start of each print run.
    int AnneesBilan = 0;
    int AnneesResultat = 0;

protected:
    Settings settings() override;

private:
    void chapitreAnnuel(const std::string& y, bool bilan);
    void soldes(bool coutsFacteurs);
    void bilanFonctionnel(bool actif);
    void bilanLiquidite(bool actif);
    void graphiques(bool liquidite);
    void ratios(const std::string& p, const std::string& titre);
    // The chart of that file; none for a missing or unreadable file, with
    // one message per print.
    std::shared_ptr<const platform::page::Picture> graphe(const std::string& fichier);
    // A chart centred at the current line, `hauteur` mm high, the next line
    // under it.
    void dessineGraphe(Tsimpression& impression, const platform::page::Picture& image, float largeur, float hauteur);
};
