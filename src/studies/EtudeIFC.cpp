/*
 * Queues the documents of the IFC study, one section after another, according to the ticks read
 * from the screen's fields. The sections draw their prefixes from a single EtudeEnCours, and those
 * that value staff share one ValorisationsImpression, so their order is the order of the study.
 * The medal sections at the end depend on work tables, category switches and valuations that are
 * set up just before them.
 */
#include "studies/ImpressionsIFC.h"

#include "ifc/DonneesSocieteIFC.h"
#include "ifc/ImpMedailles.h"
#include "ifc/RapportsPassifIFC.h"
#include "ifc/TablesRapportIFC.h"
#include "ifc/TableauxIFC.h"
#include "ifc/ValorisationIFC.h"
#include "ifc/ValorisationMedailles.h"
#include "ifc/ValorisationsImpression.h"
#include "services/ChampsFenetre.h"
#include "services/CleSimulation.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/ParamDTA.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "studies/DocumentsEtude.h"

#include <string>
#include <vector>

namespace {

// The order matters: passifSocial writes one flag per entry, in this order, behind three fixed
// flags. Moving an entry shifts the flags of the report.
constexpr std::array<const char*, 8> kChapitresPassif = {"passifgen", "passiffiscalite", "passiffiscaliteEnt",
                                                         "passiftable", "passifpourcentage", "passifindemnite",
                                                         "passifmedaille", "passifrecapitulatif"};

// The text starts empty, so a call that leaves it untouched reads as "not ticked" in coche().
std::string champ(const std::string& nom)
{
    std::string valeur;
    RecupereChamp(nom, -1, valeur);
    return valeur;
}

bool coche(const std::string& nom)
{
    return champ(nom) == "O";
}

// The three category switches of a section, as "p,O,N,O".
std::string avecCategories(const std::string& prefixe, const std::string& switchCategorie)
{
    // An empty prefix still leaves the leading comma: ",O,N,O". The switches thus stay items 2 to
    // 4 with or without a prefix.
    std::string argument = prefixe;
    for (int c = 1; c <= 3; ++c)
        argument += "," + champ(switchCategorie + "," + std::to_string(c));
    return argument;
}

// Sets a global that other steps may read or change, which is why each recap section calls it
// again before it values or prints.
void toutesCategories()
{
    QualitesRetenues[1] = QualitesRetenues[2] = QualitesRetenues[3] = "O";
}

void styleImpression()
{
    // Any answer other than "O" or "N" leaves both the flag in memory and the stored parameter as
    // they were.
    if (champ("NVIMP") == "O") {
        StyleImpression2015 = true;
        TParamDTA().Ecrit("IMPRESSIONS2015", "1");
    }
    if (champ("NVIMP") == "N") {
        StyleImpression2015 = false;
        TParamDTA().Ecrit("IMPRESSIONS2015", "2");
    }
}

void passifSocial(EtudeEnCours& etude, ValorisationsImpression& valorisations)
{
    ChapitresPassif chapitres;
    chapitres.categoriesPassif = avecCategories("", "PASSIFQualite");
    // The indemnity and medal chapters list the persons of their categories:
    // with none, only their titles would print.
    const bool indemnites = CategorieRetenue(chapitres.categoriesPassif);
    const bool medailles = CategorieRetenue(avecCategories("", "PASSIFQUALITE2"));
    // The text flags and the booleans below both go through this test, so a chapter left out of
    // the selection is not prepared either.
    const auto demande = [&](const std::string& chapitre) {
        if ((chapitre == "passifindemnite" && !indemnites) || (chapitre == "passifmedaille" && !medailles))
            return false;
        return coche(chapitre);
    };
    // With only "passifgen" and "passiftable" ticked the result is "O,O,O,O,N,N,O,N,N,N,N": eleven
    // items, with no comma after the last.
    chapitres.selection = "O,O,O,";
    for (size_t i = 0; i < kChapitresPassif.size(); ++i)
        chapitres.selection += std::string(demande(kChapitresPassif[i]) ? "O" : "N")
            + (i + 1 < kChapitresPassif.size() ? "," : "");
    chapitres.mortalite = demande("passiftable");
    chapitres.turnover = demande("passifpourcentage");
    chapitres.indemnites = demande("passifindemnite");
    chapitres.medailles = demande("passifmedaille");
    chapitres.recapitulatif = demande("passifrecapitulatif");
    DocumentPassifSocial(etude, chapitres, valorisations);
}

// The payslip statements of the selected persons.
void bulletins(EtudeEnCours& etude)
{
    // One pair serves the calls of all three categories, hence its place outside the loop.
    std::string a = "0.00";
    std::string b = "0.00";
    for (int c = 1; c <= 3; ++c)
        if (coche("EBULPAIQUALITE," + std::to_string(c)))
            DocumentsEtatsCharges(etude, c, "EBULPAI" + std::to_string(c), true, CodeLogiciel != "IFC", a, b);
}

} // namespace

void ImpEtudeIFC(const std::string& argument)
{
    ValorisationsImpression valorisations;
    ImpEtudeIFC(valorisations, argument);
}

void ImpEtudeIFC(ValorisationsImpression& valorisations, const std::string& argument)
{
    const MemoLecturesHF lectures;
    EtudeEnCours etude = OuvreEtude(argument);
    // Comes before the first section, so that the whole study is prepared under one style.
    styleImpression();

    if (coche("EPAGEGARDE"))
        ImpPageGarde(etude.prefixe());
    if (coche("EENTREPRISE"))
        DocumentEntreprise(etude, valorisations);
    if (coche("EHOMMES")) {
        // Kept in a variable because the content and the final naming must use the same prefix.
        const std::string p = etude.prefixe();
        ImpHommes(p, valorisations.personnel());
        etude.nomme(p);
    }
    if (coche("PASSIF"))
        passifSocial(etude, valorisations);
    if (coche("EIFCG3")) {
        const std::string p = etude.prefixe();
        AjouteImpression("IWPIFC2", p, "O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,");
        // The categories follow the prefix in one argument, as "p,O,N,O".
        PrepareIFCPassif(valorisations, avecCategories(p, "EIFCG3Qualite"));
        etude.nomme(p);
    }
    if (coche("EBULPAIZ"))
        // One summary: it holds every category, so the first ticked one
        // prepares it and the others add nothing.
        for (int c = 1; c <= 3; ++c) {
            // With categories 2 and 3 ticked, only 2 reaches DocumentsSynthese; with none ticked,
            // no summary is prepared.
            if (!coche("EBULPAIZQUALITE," + std::to_string(c)))
                continue;
            DocumentsSynthese(etude, c);
            break;
        }
    bulletins(etude);

    // The tables live from here to LibereTableauxIFC at the end. A return added in between would
    // skip that release.
    AlloueTableauxIFC();
    toutesCategories();
    valorisations.entreesIFC();
    // The medal sections are queued as documents of their own ("SEUL").
    if (coche("EMED")) {
        const std::string p = etude.prefixe();
        ImpMedailles(p + ",SEUL");
        etude.nomme(p);
    }
    if (coche("EMEDRECAP")) {
        toutesCategories();
        // The valuation must precede the recap, which receives it through the shared object.
        valorisations.medailles();
        const std::string p = etude.prefixe();
        // The empty items hold places: "SEUL" is item 5 here, but item 2 for ImpMedailles.
        ImpRecapMedailles(valorisations, p + ",,,,SEUL");
        etude.nomme(p);
    }
    if (coche("EMEDRECAPIFC")) {
        toutesCategories();
        // Valued for the medal recap just above, which only read the rows.
        if (!coche("EMEDRECAP"))
            valorisations.medailles();
        const std::string p = etude.prefixe();
        ImpRecapIFCMedailles(valorisations, p + ",,,,SEUL");
        etude.nomme(p);
    }
    LibereTableauxIFC();
}
