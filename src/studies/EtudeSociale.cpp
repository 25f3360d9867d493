/*
 * Queues the documents of the full social study in a fixed order, from the options ticked and from
 * rows of INTERFA that name persons or hold choices. Most sections follow one path: take a prefix,
 * let a preparer fill it, let the study catch up with the documents made, then name the section.
 * Preparers called through section() receive the prefix alone, so the current category and person
 * must be set in the globals beforehand. Staff valuations are shared through one
 * ValorisationsImpression.
 */
#include "studies/EtudeSociale.h"

#include "ifc/DonneesSocieteIFC.h"
#include "ifc/ImpMedailles.h"
#include "ifc/RapportsPassifIFC.h"
#include "ifc/TableauxIFC.h"
#include "ifc/TablesRapportIFC.h"
#include "ifc/ValorisationIFC.h"
#include "ifc/ValorisationMedailles.h"
#include "ifc/ValorisationsImpression.h"
#include "payroll/EtatSalarie.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "studies/DocumentCCA.h"
#include "studies/DocumentEvaluation.h"
#include "studies/DocumentPERE.h"
#include "studies/DocumentsEtude.h"
#include "studies/DocumentFinances.h"
#include "studies/OptionsEtude.h"
#include "studies/PerteExploitation.h"
#include "studies/PrevoyanceGlobale.h"
#include "studies/PrevoyancePersonnelle.h"
#include "studies/RetraiteDirigeant.h"
#include "studies/RetraiteSalaries.h"

#include <optional>
#include <string>
#include <vector>

namespace {

// For the reports queued here without a choice of their own: every rubric is on.
constexpr const char* kToutesRubriques = "O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,";

// The items of the INTERFA choice row of `code` (1-based: slot 0 unused);
// false when there is no such row.
bool choix(const std::string& code, std::vector<std::string>& items)
{
    // The row reached is compared with the code asked for, spaces removed, so landing on another
    // row counts as no row. `items` is then left unchanged.
    HLitRecherche("INTERFA", "CODINT", code);
    if (HEnDehors() || SupprimeEspaces(INTERFA.text(interfa::CODE)) != code)
        return false;
    std::vector<std::string> lus(64);
    DecoupeCaractere(INTERFA.longText(), lus, ",", 64);
    // The empty first element shifts the 64 pieces by one, so that the first piece of the text is
    // items[1] and the numbers match those documented for "PASSIF".
    items.assign(1, std::string());
    items.insert(items.end(), lus.begin(), lus.end());
    return true;
}

// A chapter flag of a choice row: "O" or "N" (a missing item is "N").
std::string drapeau(const std::vector<std::string>& items, size_t i)
{
    // Only an exact "O" counts; an empty or different text becomes "N".
    return i < items.size() && items[i] == "O" ? "O" : "N";
}

// Unlike drapeau(), passes the items on as they are, and an absent one as empty. The two commas
// are there in either case, so the places hold.
std::string trois(const std::vector<std::string>& items, size_t premier)
{
    auto item = [&](size_t i) { return i < items.size() ? items[i] : std::string(); };
    return item(premier) + "," + item(premier + 1) + "," + item(premier + 2);
}

void section(EtudeEnCours& etude, void (*preparateur)(const std::string&))
{
    // The prefix is copied first because suitDocuments() may move the study's key on, while the
    // name must go to the prefix that the preparer filled.
    const std::string p = etude.prefixe();
    preparateur(p);
    etude.suitDocuments();
    etude.nomme(p);
}

// Items of the "PASSIF" row: 1 the tick; chapters 2 general, 3 tax, 4
// mortality table, 5 turnover, 6 indemnities, 10 medals, 14 recapitulation,
// 15 company tax; 7 to 9 the IFC categories, 11 to 13 the medal categories.
void passifSocial(EtudeEnCours& etude, const std::vector<std::string>& items, ValorisationsImpression& valorisations)
{
    ChapitresPassif chapitres;
    // The indemnity and medal chapters list the persons of their categories:
    // with none, only their titles would print.
    const bool indemnites = CategorieRetenue(trois(items, 7));
    const bool medailles = CategorieRetenue(trois(items, 11));
    // Overrules the tick of items 6 and 10 when their category group is empty. The text and the
    // booleans below both use it and so agree.
    const auto demande = [&](size_t i) {
        return (i == 6 && !indemnites) || (i == 10 && !medailles) ? std::string("N") : drapeau(items, i);
    };
    // No comma at the end, since each flag brings its own in front. Item 15 goes third to suit the
    // report's order: with only 2 and 15 ticked, the text is "O,O,O,O,N,O,N,N,N,N,N".
    chapitres.selection = "O,O,O";
    for (size_t i : {2, 3, 15, 4, 5, 6, 10, 14})
        chapitres.selection += "," + demande(i);
    chapitres.mortalite = demande(4) == "O";
    chapitres.turnover = demande(5) == "O";
    chapitres.indemnites = demande(6) == "O";
    chapitres.medailles = demande(10) == "O";
    chapitres.recapitulatif = demande(14) == "O";
    // The leading comma stands for an empty first item, as in ",O,N,O".
    chapitres.categoriesPassif = chapitres.categoriesIFC = "," + trois(items, 7);
    chapitres.categoriesMedailles = "," + trois(items, 11);
    DocumentPassifSocial(etude, chapitres, valorisations);
}

// The payslip statements of the persons ticked by category.
void bulletins(EtudeEnCours& etude)
{
    std::string a = "0.00";
    std::string b = "0.00";
    for (int c = 1; c <= 3; ++c) {
        const std::string categorie = std::to_string(c);
        // Three options per category: for category 2, "2" opens the section, "2E" asks for the
        // existing statement and "2S" for the simulated one, which the "IFC" edition never gets.
        if (OptionEtudeCochee({FamilleOptions::EBULPAI, categorie}))
            DocumentsEtatsCharges(etude, c, "EBULPAI" + categorie, OptionEtudeCochee({FamilleOptions::EBULPAI, categorie + "E"}),
                                  OptionEtudeCochee({FamilleOptions::EBULPAI, categorie + "S"}) && CodeLogiciel != "IFC", a, b);
    }
}

} // namespace

void ImpEtudeSociale(const std::string& argument)
{
    ValorisationsImpression valorisations;
    ImpEtudeSociale(valorisations, argument);
}

void ImpEtudeSociale(ValorisationsImpression& valorisations, const std::string& argument)
{
    using enum OptionEtude;
    // Held until the function returns, so it spans all the sections.
    const MemoLecturesHF lectures;
    EtudeEnCours etude = OuvreEtude(argument);

    if (OptionEtudeCochee(EPAGEGARDE)) {
        ImpPageGarde(etude.prefixe());
        etude.suitDocuments();
    }
    if (OptionEtudeCochee(EENTREPRISE))
        DocumentEntreprise(etude, valorisations);
    if (OptionEtudeCochee(EHOMMES)) {
        const std::string p = etude.prefixe();
        ImpHommes(p, valorisations.personnel());
        etude.nomme(p);
    }
    if (OptionEtudeCochee(EFINANCES))
        section(etude, ImpFinances);
    if (OptionEtudeCochee(EEVALUATION))
        section(etude, ImpEvaluation);
    if (OptionEtudeCochee(ECCA))
        section(etude, ImpCCA);
    if (OptionEtudeCochee(EPERTEEXP))
        section(etude, ImpPerteExploitation);
    if (OptionEtudeCochee(EPAGESOCIAL)) {
        const std::string p = etude.prefixe();
        AjouteImpression("IWPSOCIAL", p, kToutesRubriques);
        etude.nomme(p);
    }

    for (const char* c : {"1", "2", "3"})
        if (OptionEtudeCochee({FamilleOptions::ERETRAITEG, c})) {
            // Must be set before section(), which hands over only the prefix.
            CategorieCourante = c;
            section(etude, ImpRetraiteSalaries);
        }
    for (const char* c : {"1", "2", "3"}) {
        const std::string code = std::string("ERETRAITEP") + c;
        if (!OptionEtudeCochee({FamilleOptions::ERETRAITEP, c}))
            continue;
        CategorieCourante = c;
        // The tick opens the category, but the rows of "ERETRAITEP" plus its number decide the
        // documents: one per person, none when there are no rows.
        for (const std::string& personne : PersonnesInterfa(code)) {
            CodePersonneCourante = personne;
            section(etude, ImpRetraiteDirigeant);
        }
    }
    for (const char* c : {"1", "2", "3"})
        if (OptionEtudeCochee({FamilleOptions::EPREVOYANG, c})) {
            CategorieCourante = c;
            // The simulated variant goes under the counter after the
            // prefix: the next document starts past both.
            const std::string p = etude.prefixe(2);
            ImpPrevoyanceGlobale(p);
            etude.suitDocuments();
            // A key still on p means that no variant moved it. One more prefix is then drawn, so
            // that the number kept for the variant is not given to the next section.
            if (etude.cle == p)
                etude.prefixe();
            etude.nomme(p);
        }
    // Category "0" exists for this section alone; the other loops start at 1.
    for (const char* c : {"0", "1", "2", "3"}) {
        const std::string code = std::string("EPREVOYANP") + c;
        if (!OptionEtudeCochee({FamilleOptions::EPREVOYANP, c}))
            continue;
        for (const std::string& personne : PersonnesInterfa(code)) {
            CodePersonneCourante = personne;
            CategorieCourante = c;
            section(etude, ImpPrevoyancePersonnelle);
        }
    }

    // The charges summary holds every category: the first ticked one
    // prepares it.
    if (OptionEtudeCochee(EBULPAIZ))
        for (int c = 1; c <= 3; ++c) {
            // Unticked categories are passed over until the first ticked one, so a summary option
            // with no category prepares nothing.
            if (!OptionEtudeCochee({FamilleOptions::EBULPAIZ, std::to_string(c)}))
                continue;
            DocumentsSynthese(etude, c);
            break;
        }
    if (OptionEtudeCochee(EPERE)) {
        // Built at the first person found and reused for the rest: five persons over the three
        // rows cost one reading, and no person costs none.
        std::optional<ContexteEtats> run;
        for (int e = 1; e <= 3; ++e)
            for (const std::string& personne : PersonnesInterfa("EPERE" + std::to_string(e))) {
                const std::string p = etude.prefixe();
                if (!run)
                    run.emplace(ContexteEtats::lu(valorisations.personnel()));
                // The person travels in the argument, as item 2, rather than through
                // CodePersonneCourante.
                ImpPERE(p + "," + personne, &*run);
                etude.suitDocuments();
            }
    }

    std::vector<std::string> choixPassif;
    // This section and the next depend on a choice row in INTERFA, not on an option.
    if (choix("PASSIF", choixPassif))
        passifSocial(etude, choixPassif, valorisations);
    std::vector<std::string> choixIFC;
    if (choix("EIFCG3", choixIFC)) {
        const std::string p = etude.prefixe();
        AjouteImpression("IWPIFC2", p, kToutesRubriques);
        // In this row the categories are items 1 to 3, whereas "PASSIF" holds its own from item 7.
        PrepareIFCPassif(valorisations, p + "," + trois(choixIFC, 1));
        etude.nomme(p);
    }
    bulletins(etude);
}
