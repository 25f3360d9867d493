#pragma once

#include "print/ReportFrame.h"

#include <array>
#include <string>
#include <vector>

// "IWPIFC": the social liability of the IFC study. A divider, then the
// explanatory chapters, the two actuarial tables and the liability chapters,
// each gated by its selection item (4 to 11).
//
// Selection memory: the first rendering of a print request remembers which
// chapters it printed; later renderings (the preview gives one item per page
// group printed) read their items as flags of those chapters in print order.
class TIMPIFC : public ReportFrame {
public:
    using ReportFrame::ReportFrame;

    void Imprimer(const std::string& selection) override;

    void ChapitreGeneralites();
    void ChapitreFiscaliteSalarie();
    void ChapitreFiscaliteEntreprise();
    void ChapitreTableMortalite();
    void ChapitreTurnOver();
    void ChapitreIndemnitesFinCarriere();
    void ChapitreMedailleTravail();
    void ChapitreRecapitulatif();

    // Entry 0 is the marker ("OK" once filled), entries 1 to 61 the chapter
    // items 4 to 64 of the first rendering.
    static std::array<std::string, 64> Memoire;
    // Before each new print request.
    static void VideMemoire();
    // The items after the memory was filled or applied.
    static std::vector<std::string> appliqueMemoire(std::vector<std::string> items);

    // Where the formula picture is looked for: beside the program, else among
    // the shipped print data.
    static std::string fichierFormule();
    static std::string NomFormule; // "IFC_FORMULE.JPG"

protected:
    Settings settings() override;
};
