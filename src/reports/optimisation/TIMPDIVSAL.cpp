/*
 * Builds the chapter table of the salary and dividends report. The flags 4 to 10 are tied to
 * inherited chapter methods, since this class adds none of its own. The lambdas hold this, so the
 * settings must not be used once the report is gone.
 */
#include "reports/optimisation/TIMPDIVSAL.h"

ReportFrame::Settings TIMPDIVSAL::settings()
{
    Settings s;
    s.title = famille();
    s.defaultSelection = Selection20;
    s.dividerHeading = "Page de garde";
    s.dividerTitle = " " + famille();
    s.dividerLine = " ";
    s.chapters.emplace_back(4, 0, [this] { ChapitreParametres(); }).listedAs("Paramètres de la répartition");
    s.chapters.emplace_back(5, 0, [this] { ChapitreRepartitionBenefice(); }).listedAs("Répartition du bénéfice distribuable");
    s.chapters.emplace_back(6, 0, [this] { ChapitreIncidenceIR(); }).listedAs("Incidence sur l'I.R ");
    s.chapters.emplace_back(7, 0, [this] { ChapitreRevenuNet(); }).listedAs("Revenu net immédiat");
    s.chapters.emplace_back(8, 0, [this] { ChapitreIncidenceRetraite(); }).listedAs("Incidence sur la retraite");
    s.chapters.emplace_back(9, 0, [this] { ChapitreIncidencePrevoyance(); }).listedAs("Incidence sur la prévoyance");
    s.chapters.emplace_back(10, 0, [this] { ChapitreSynthese(); }).listedAs("Synthèse de la répartition");
    // Takes its item from itemPrestations, given the synthesis's own 10, and has no listedAs
    // label.
    s.chapters.emplace_back(itemPrestations(10), 0, [this] { ChapitreSynthesePrestations(); });
    return s;
}
