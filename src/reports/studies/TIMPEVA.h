#pragma once

#include "print/ReportFrame.h"

#include <string>
#include <vector>

// "IWPIMPEVA": the company valuation. A divider, then a chapter per method
// the study prepared (its presence value "HYP", "PAT", "RND", "PRD", "MXT",
// "CFW", "PER", "GWL" or "SYN" set), each gated by its selection item (4 to
// 13); the net assets take two chapters (items 5 and 6) and one divider line.
// Every figure and sentence is read as finished text.
class TIMPEVA : public ReportFrame {
public:
    using ReportFrame::ReportFrame;

    // An empty selection: the request's own (the default one when none is
    // stored) with "N" at the methods not prepared; a given one as the
    // preview rebuilt it, read through the selection memory of the document
    // prefix.
    void Imprimer(const std::string& selection) override;

    void ChapitreHypothese();
    void ChapitreEvaluationPatrimoniale();
    void ChapitreRepartitionAssocies();
    void ChapitreValeurRendement();
    void ChapitreValeurProductivite();
    void ChapitreCombinaisonRendement();
    void ChapitreCashFlows();
    void ChapitreValeurComparaison();
    void ChapitreGoodwill();
    void ChapitreSynthese();

    // The selection items and the presence value of each chapter.
    struct Presence {
        int item;
        const char* valeur;
    };
    static const std::vector<Presence> Presences;
    // The items with "N" at each chapter whose presence value is empty.
    static std::vector<std::string> selectionPreparee(std::vector<std::string> items);

protected:
    Settings settings() override;

private:
    // Yield, productivity and combination: one sentence, two fractions.
    void chapitreFractions(const std::string& x, const std::string& titre, const std::string& colonnes,
                           const char* regle);
};
