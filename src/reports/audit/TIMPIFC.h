#pragma once

#include "print/ReportFrame.h"

#include <string>
#include <vector>

// "IWPIFC": the social liability of the IFC study. A divider, then the
// explanatory chapters, the two actuarial tables and the liability chapters,
// each gated by its selection item (4 to 11).
//
// It goes through the frame's selection memory.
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

    static constexpr const char* NomFormule = "IFC_FORMULE.JPG";
    // The formula picture: NomFormule beside the program, else among the
    // shipped print data; empty when missing.
    virtual std::string fichierFormule() const;

protected:
    Settings settings() override;
};
