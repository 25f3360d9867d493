#pragma once

#include "print/ReportFrame.h"

#include <string>

// "IWPPGARDE": the cover page of a study, item 3 of the selection. Two
// layouts by StyleImpression2015: the study's title beside the logo of
// "IMAGE2", the company and the adviser; or the older page with the logo of
// "IMAGE", the coloured squares, "L'ENTREPRISE" and the grid picture.
class TIMPPGARDE : public ReportFrame {
public:
    using ReportFrame::ReportFrame;
    // The cover page's footer writes nothing.
    void PiedPage(int genre) override;
    void ImprimePageDeGarde();

    static constexpr const char* NomGrille = "grille1.bmp";
    // The picture of the older layout: NomGrille beside the program, else
    // among the shipped print files; empty when missing.
    virtual std::string fichierGrille() const;

protected:
    Settings settings() override;

private:
    void page2015(Tsimpression& impression);
    void pageClassique(Tsimpression& impression);
};
