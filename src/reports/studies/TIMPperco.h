#pragma once

#include "print/ComparaisonRente.h"
#include "print/ReportFrame.h"

#include <string>

// "IWPERCO": a participant's collective retirement savings plan: the plan
// year by year, the exit as a capital in yearly withdrawals, the annuity
// and its two comparisons with a zero-rate annuity, and the tax-code text
// on annuities. The capital chapter takes item 5 when "SORTIEENCAPITAL" is
// true, and the annuity chapters (only when "TOUTENRENTE" is true) then move
// one item further.
class TIMPperco : public ReportFrame {
public:
    using ReportFrame::ReportFrame;

    void ChapitreEvolutionPlan();
    void ChapitreSortieCapital();
    void ChapitreEvolutionRente();
    void ChapitreRenteTauxZeroAnnuels();
    void ChapitreRenteTauxZeroCumules();
    void ChapitreArticle1586CGI();

    // A stored flag: a number (true when not zero) or "True"/"False" in any
    // letter case; any other text, the empty one included, is false.
    static bool booleen(const std::string& texte);

    // The yearly or cumulated comparison of the stored ages, "DEBUT" to 99.
    PageComparaisonRente pageComparaison(bool cumuls);

protected:
    Settings settings() override;

private:
    // The outline number of a chapter after the plan's: one above the last.
    int numeroSuivant() const { return CompteurChapitres + (planImprime_ ? 0 : 1); }
    void ouvre(Tsimpression& impression, const std::string& titre, const std::string& libelle);
    void personne(Tsimpression& impression);
    void comparaison(bool cumuls);

    bool planImprime_ = false;
};
