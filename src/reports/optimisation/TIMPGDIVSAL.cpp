/*
 * Sets out the chapters of the self-employed manager's report and supplies the three that print
 * after Madelin contributions. settings() ties the items to chapter methods through lambdas that
 * hold this, so it must not be used once the report is gone. The Madelin chapters have no layout
 * of their own: they call inherited routines with other table names, titles and numbers.
 */
#include "reports/optimisation/TIMPGDIVSAL.h"

ReportFrame::Settings TIMPGDIVSAL::settings()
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
    s.chapters.emplace_back(9, 0, [this] { ChapitreMargesFinancement(); }).listedAs("Marge et financement");
    s.chapters.emplace_back(10, 0, [this] { ChapitreRepartitionBeneficeMadelin(); })
        .listedAs("Répartition du bénéfice (Madelin)");
    s.chapters.emplace_back(11, 0, [this] { ChapitreIncidenceIRMadelin(); }).listedAs("Incidence sur l'I.R (Madelin)");
    s.chapters.emplace_back(12, 0, [this] { ChapitreRevenuNetMadelin(); }).listedAs("Revenu net immédiat (Madelin)");
    s.chapters.emplace_back(13, 0, [this] { ChapitreIncidencePrevoyance(); }).listedAs("Incidence sur la prévoyance");
    s.chapters.emplace_back(14, 0, [this] { ChapitreSynthese(); }).listedAs("Synthèse de la répartition");
    // The argument repeats the synthesis's item from the line above: if that 14 changes, this one
    // must follow.
    s.chapters.emplace_back(itemPrestations(14), 0, [this] { ChapitreSynthesePrestations(); });
    return s;
}

void TIMPGDIVSAL::ChapitreRepartitionBeneficeMadelin()
{
    // The 9 is one below the item, 10, that settings() gives this chapter. The next two keep the
    // same gap: 10 for item 11 and 11 for item 12.
    repartitionBenefice("MTAB02", "Répartition du bénéfice après Madelin", "Répartition du bénéfice après Madelin", 9,
                        true);
}

void TIMPGDIVSAL::ChapitreIncidenceIRMadelin()
{
    incidenceIR("MTAB05", "MTAB01", "Incidence sur l'I.R après Madelin", "Incidence sur l'I.R après Madelin", 10);
}

void TIMPGDIVSAL::ChapitreRevenuNetMadelin()
{
    revenuNet("MTAB1", "Revenus net immédiats après Madelin", "Revenus net immédiats après Madelin", 11);
}
