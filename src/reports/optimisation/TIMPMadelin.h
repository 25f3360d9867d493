#pragma once

#include "print/ComparaisonRente.h"
#include "print/ReportFrame.h"

#include <string>
#include <vector>

class Tsimpression;

// "IWIMPSIMMAD": a self-employed manager's Madelin contract: the parameters
// and the margin left, the contract and the annuity year by year, and the
// annuity against a zero-rate one, yearly and cumulated, each with its chart.
// Items 4 to 8; the chapters are numbered 2 to 6 whatever prints. Tables
// "TAB01" to "TAB04": column c of row i under the name + c + i.
class TIMPMadelin : public ReportFrame {
public:
    using ReportFrame::ReportFrame;

    void ChapitreParametresMarge();
    void ChapitreEvolutionContrat();
    void ChapitreEvolutionRentes();
    void ChapitreComparaisonArrerages();
    void ChapitreComparaisonCumul();

    // The comparison page of "TAB03" (yearly) or "TAB04" (cumulated), rows 1
    // to "FIN2".
    PageComparaisonRente pageComparaison(bool cumuls);

protected:
    Settings settings() override;

private:
    void ouvre(Tsimpression& impression, const std::string& entree, int numero, const std::string& titre);
    void personne(Tsimpression& impression);
    // A boxed list of label : value lines; a line without label is empty.
    void listeEncadree(Tsimpression& impression, const std::vector<std::pair<std::string, std::string>>& lignes);
    // A yearly table of `table`, rows 1 to the value of `fin`, under its
    // header rows.
    void evolution(Tsimpression& impression, const std::string& table, const std::string& fin, int colonnes,
                   const std::vector<std::vector<std::string>>& entetes);
    void comparaison(bool cumuls);
};
