#include "studies/ImpressionsIFC.h"
#include "ifc/ApercuIFC.h"
#include "ifc/ValorisationsImpression.h"

#include "print/EcrituresImpression.h"
#include "print/Numerotation.h"
#include "print/ReportFrame.h"
#include "print/SysVek.h"
#include "print/TFORM_imp.h"
#include "print/TFRM_numerotation.h"
#include "print/TFenAttente.h"
#include "print/ThemeCouleur.h"
#include "services/ChampsFenetre.h"
#include "services/CleSimulation.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/ParamDTA.h"
#include "services/WinDev.h"
#include "services/dossier/EtudeSociete.h"
#include "services/dossier/Interfa.h"
#include "services/dossier/RoutinesFenetres.h"
#include "services/dossier/Salaries.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "studies/ImpressionsEtude.h"
#include "studies/TableauxFinanciers.h"

#include <memory>

std::array<std::vector<SalarieCoche>, 3> ListesSalariesIFC;

namespace {

constexpr const char* kSectionIFC = "COCHAGE IMPRESION IFC";
constexpr const char* kSectionPassif = "COCHAGE IMPRESION PASSIF";

struct Cochage {
    const char* section;
    const char* cle;
    const char* champ;
    bool etude = false; // ticked before any tick is kept: the study the example prints
};

// In the order both routines handle them.
constexpr std::array<Cochage, 32> kCochages{{
    {kSectionIFC, "GENERALE", "GENERALE"},
    {kSectionIFC, "EPAGEGARDE", "EPAGEGARDE", true},
    {kSectionIFC, "EENTREPRISE", "EENTREPRISE", true},
    {kSectionIFC, "EHOMMES", "EHOMMES", true},
    {kSectionIFC, "EIFCG3", "EIFCG3", true},
    {kSectionIFC, "EIFCG3engagement", "EIFCG3engagement"},
    {kSectionIFC, "EIFCG3QUALITE1", "EIFCG3QUALITE,1", true},
    {kSectionIFC, "EIFCG3QUALITE2", "EIFCG3QUALITE,2", true},
    {kSectionIFC, "EIFCG3QUALITE3", "EIFCG3QUALITE,3", true},
    {kSectionIFC, "EIFCG3plan", "EIFCG3plan"},
    {kSectionPassif, "PASSIF", "PASSIF", true},
    {kSectionPassif, "PASSIFgen", "PASSIFgen", true},
    {kSectionPassif, "PASSIFtable", "PASSIFtable", true},
    {kSectionPassif, "PASSIFfiscalite", "PASSIFfiscalite", true},
    {kSectionPassif, "PASSIFfiscaliteEnt", "PASSIFfiscaliteEnt", true},
    {kSectionPassif, "PASSIFpourcentage", "PASSIFpourcentage", true},
    {kSectionPassif, "PASSIFindemnite", "PASSIFindemnite", true},
    {kSectionPassif, "PASSIFQUALITE1", "PASSIFQUALITE,1", true},
    {kSectionPassif, "PASSIFQUALITE2", "PASSIFQUALITE,2", true},
    {kSectionPassif, "PASSIFQUALITE3", "PASSIFQUALITE,3", true},
    {kSectionPassif, "PASSIFmedaille", "PASSIFmedaille", true},
    {kSectionPassif, "PASSIFQUALITE21", "PASSIFQUALITE2,1", true},
    {kSectionPassif, "PASSIFQUALITE22", "PASSIFQUALITE2,2", true},
    {kSectionPassif, "PASSIFQUALITE23", "PASSIFQUALITE2,3", true},
    {kSectionPassif, "PASSIFrecapitulatif", "PASSIFrecapitulatif", true},
    {kSectionIFC, "EBULPAIZ", "EBULPAIZ"},
    {kSectionIFC, "EBULPAIZQUALITE1", "EBULPAIZQUALITE,1"},
    {kSectionIFC, "EBULPAIZQUALITE2", "EBULPAIZQUALITE,2"},
    {kSectionIFC, "EBULPAIZQUALITE3", "EBULPAIZQUALITE,3"},
    // The medal sections, kept too: a print would otherwise drop them from
    // the next one (a settings file written without them leaves them off).
    {kSectionIFC, "EMED", "EMED", true},
    {kSectionIFC, "EMEDRECAP", "EMEDRECAP", true},
    {kSectionIFC, "EMEDRECAPIFC", "EMEDRECAPIFC", true},
}};

std::string champ(const std::string& nom)
{
    std::string valeur;
    RecupereChamp(nom, -1, valeur);
    return valeur;
}

void afficheNumerotation()
{
    AfficheChamp("LIBNUM", LitOptionsNumerotation() ? "Numérotation des impressions actives." : "Numérotation des impressions inactives.");
}

// The print style chosen in the window, kept in the parameter file.
void fixeStyleImpression()
{
    StyleImpression2015 = champ("NVIMP") == "O";
    TParamDTA param;
    param.Ecrit("IMPRESSIONS2015", StyleImpression2015 ? "1" : "2");
}

// One print: the ticks saved, the preparation, then the preview, again with a
// fresh study key while it asks for another rendering. The preparation and
// the fill write as one unit: a write that fails stops the print with one
// message, before the preview when the preparation met it. A valuation that
// gave no figure stops it likewise, its writes undone.
void imprime()
{
    fixeStyleImpression();
    ExecuteWinDev("Execute,HS.CLIC");
    auto attente = std::make_unique<TFenAttente>();
    attente->mode = "VISU";
    attente->show();
    attente->repaint();
    FenetreAttente = attente.get();
    LitSelectionsSalariesIFC();
    // One valuation of the staff for the whole print.
    ValorisationsImpression valorisations;
    EcrituresImpression ecritures;
    PrepareImpressionIFC(valorisations);
    if (!ecritures.ecrites()) {
        FenetreAttente = nullptr;
        attente->close();
        attente.reset();
        ExecuteWinDev("Execute,HS.CLIC");
        ecritures.signale();
        return;
    }
    const ProcRemplissage remplit = ecritures.remplissage([&valorisations](const std::string& cle) {
        ImpEtudeIFC(valorisations, cle);
        ArreteSansMontants(valorisations);
    });
    RelancerApercu = false;
    do {
        if (RelancerApercu) {
            attente = std::make_unique<TFenAttente>();
            attente->mode = "THEME";
            attente->show();
            attente->repaint();
            FenetreAttente = attente.get();
        }
        RelancerApercu = false;
        Visualiser(remplit, CleSimulation());
        FenetreAttente = nullptr;
        if (attente)
            attente->close();
        attente.reset();
        ExecuteWinDev("Execute,HS.CLIC");
    } while (RelancerApercu);
}

} // namespace

void LanceImpressions()
{
    if (!LitSociete())
        return;
    ChargeThemeCouleurs();
    ConstruitTableCouleursRTF();
    const std::string categorie = CategorieCourante;
    // The finance work tables live for the print selection only.
    AlloueTablesFinancieres();
    if (CodeLogiciel == "IFC")
        ChoixImpressionsIFC();
    else
        ChoixImpressionsEtude();
    LibereTablesFinancieres();
    CategorieCourante = categorie;
}

void ChoixImpressionsIFC()
{
    ExecuteWinDev(CodeDistributeur == "MAISONLESTRANGE" ? "Ouvre,pageimpression" : "Ouvre,pageimpressionIFC");
    AfficheChamp("NVIMP", StyleImpression2015 ? "O" : "N");
    SocieteNumerotation = std::make_unique<TDetailSociete>();
    AfficheImageDistributeur();
    AfficheImageEditeur();
    ExecuteWinDev("Execute,ACTIVEOPTION.CLIC");
    RemplitListesSalariesIFC();
    std::string reponse;
    do {
        ReportFrame::VideMemoire();
        afficheNumerotation();
        ExecuteWinDev("Ecran,Saisie");
        reponse = Gauche(ReponseWinDev, 3);
        if (reponse == "OPT") {
            TFRM_numerotation dialogue;
            dialogue.Execute();
            afficheNumerotation();
        } else if (reponse == "TF0") {
            imprime();
            reponse = "ESC";
        }
    } while (reponse != "ESC");
    ExecuteWinDev("ferme");
}

void RemplitListesSalariesIFC()
{
    RestaureCochagesIFC();
    SupprimeLignesInterfa("III");
    const std::string societe = CodeSocieteCourante;
    for (std::vector<SalarieCoche>& liste : ListesSalariesIFC)
        liste.clear();
    // One walk of the company for the three lists, each filled in CLISOC
    // order with the persons in the company at the working date: one hired
    // later is no staff of the study and has no statement to print.
    const std::string aujourdhui = DateDuJour(0);
    for (HLitRecherche("CLISOC", "CODSOC", societe); !HEnDehors() && CLISOC.text(clisoc::CODSOC) == societe;
         HLitSuivant("CLISOC", "CODSOC")) {
        const std::string categorie = CLISOC.text(clisoc::CATEGORIE);
        if ((categorie != "1" && categorie != "2" && categorie != "3")
            || !PresentALaDate(CLISOC.text(clisoc::DateEntreprise), aujourdhui))
            continue;
        ListesSalariesIFC[static_cast<size_t>(categorie[0] - '1')].push_back(
            {NettoieChaine(CLISOC.text(clisoc::NOM), 2), NettoieChaine(CLISOC.text(clisoc::PRENOM), 2),
             CLISOC.text(clisoc::CODCLI), 0});
    }
    for (int c = 1; c <= 3; ++c)
        for (const SalarieCoche& s : ListesSalariesIFC[static_cast<size_t>(c - 1)])
            ExecuteWinDev("Liste,Ajoute,LISTE" + std::to_string(c) + "=" + s.Nom + " " + s.Prenom);
}

void LitSelectionsSalariesIFC()
{
    for (int c = 1; c <= 3; ++c) {
        std::vector<SalarieCoche>& liste = ListesSalariesIFC[static_cast<size_t>(c - 1)];
        int reponse = 0;
        for (int rang = 1; rang <= static_cast<int>(liste.size()) && reponse >= 0; ++rang) {
            AfficheChamp("IndiceTableau", std::to_string(c));
            AfficheChamp("Valretour", std::to_string(rang));
            ExecuteWinDev("EXECUTE,BTN1.CLIC");
            reponse = PartieEntiere(champ("Valretour"));
            // A position outside the list is not the window's to give.
            if (reponse >= 1 && reponse <= static_cast<int>(liste.size()))
                liste[static_cast<size_t>(reponse - 1)].Coche = 1;
        }
    }
    EnregistreCochagesIFC();
}

void RestaureCochagesIFC()
{
    const IniFile reglages = SysVek();
    // No tick kept yet (a new installation, or no print so far): the whole
    // study, as the example prints it, rather than nothing at all.
    const bool aucune = !reglages.sectionExiste(kSectionIFC) && !reglages.sectionExiste(kSectionPassif);
    for (const Cochage& c : kCochages)
        AfficheChamp(c.champ, reglages.lit(c.section, c.cle, aucune && c.etude ? "O" : "N"));
}

void EnregistreCochagesIFC()
{
    IniFile reglages = SysVek();
    for (const Cochage& c : kCochages)
        reglages.ecrit(c.section, c.cle, champ(c.champ));
}
