/*
 * Runs a paged selection window and turns its answers into database rows that the print then works
 * from. Each turn of the loop opens a page from the stored flags and the ticks in memory, waits
 * for an answer, reads everything back and closes the page, so nothing survives in the window
 * itself. Flags go to OPTIMP page by page, while the ticks stay in one selection object until the
 * print writes them to INTERFA. Those rows also restore some of the ticks at the next run. The
 * persons must be loaded before any tick is set, since a tick is known by its position in their
 * lists.
 */
#include "studies/ImpressionsEtude.h"

#include "ifc/ApercuIFC.h"
#include "ifc/ValorisationsImpression.h"
#include "print/EcrituresImpression.h"
#include "print/ReportFrame.h"
#include "print/TChxCouleur.h"
#include "print/TFenAttente.h"
#include "services/ChampsFenetre.h"
#include "services/CleSimulation.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/ParamDTA.h"
#include "services/WinDev.h"
#include "services/dossier/Interfa.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "studies/DocumentsEtude.h"
#include "studies/EtudeSociale.h"
#include "studies/OptionsEtude.h"

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Must stay below 10: the page takes one character of CODTRI, and the group letter is read right
// after it.
constexpr int kPages = 8;

// The tables into which the study's computations write the figures its
// documents read back: the key figures and ratios, the persons' pensions,
// their recommended contracts. A read-only company computes them into
// private copies, so that it prints what the same company writable prints.
constexpr std::array<const char*, 3> kTablesCalculees = {"RESULTAT", "PROFCLI", "RETSURCO"};

// The page-8 fields of the liability choices 0 to 20, spelled as the page
// spells them.
constexpr std::array<const char*, 21> kChampsPassif = {
    "passif", "passifgen", "passifFiscalite", "passifTable", "passifpourcentage",
    "passifIndemnite", "passifQualite,1", "passifQualite,2", "passifQualite,3", "passifmedaille",
    "passifQualite2,1", "passifQualite2,2", "passifQualite2,3", "passifrecapitulatif", "Eifcg3",
    "Eifcg3Engagement,1", "Eifcg3Qualite,1", "Eifcg3Qualite,2", "Eifcg3Qualite,3", "Eifcg3Plan",
    "passifFiscaliteEnt"};
// Entry of the company-tax chapter, given to the liability row last.
constexpr size_t kFiscaliteEntreprise = 20;

std::string champ(const std::string& nom)
{
    std::string valeur;
    RecupereChamp(nom, -1, valeur);
    return valeur;
}

// A position of a list, as the lists want it: two characters.
std::string position(size_t p)
{
    return EntierEnChaineCourte(static_cast<int32_t>(p), 2);
}

std::string categorie(int c)
{
    return std::to_string(c);
}

// An OPTIMP row of a page: CODTRI is "E", the page, the group letter, the
// item and the sub-item (two digits each).
struct LigneOption {
    std::string motClef;
    std::string codtri;
    std::string drapeau;

    // lignesPage keeps only codes of 7 characters, so these fixed positions exist. "E4B0200" is a
    // switch, "E4B0203" a chapter row below it.
    bool interrupteur() const { return codtri.substr(5, 2) == "00"; }
    // The window field of a switch row: the group switch, or one option of
    // the group's multi-option switch.
    std::string champ() const
    {
        const std::string groupe = codtri.substr(2, 1);
        const std::string item = codtri.substr(3, 2);
        // "E4B0000" gives "INTERRB00", the group switch; "E4B0200" gives "INTERRB,02", its second
        // option.
        return item == "00" ? "INTERR" + groupe + "00" : "INTERR" + groupe + "," + item;
    }
};

// The rows of a page in CODTRI order.
std::vector<LigneOption> lignesPage(int page)
{
    // The rows are copied out before anyone uses them, because ecritDrapeau moves the position in
    // OPTIMP and would upset a walk still under way. The walk stops at the first code that does
    // not start with the page's prefix.
    const std::string debut = "E" + std::to_string(page);
    std::vector<LigneOption> lignes;
    for (HLitRecherche("OPTIMP", "CODTRI", debut); !HEnDehors(); HLitSuivant("OPTIMP", "CODTRI")) {
        const std::string codtri = OPTIMP.text(optimp::CODTRI);
        if (codtri.compare(0, debut.size(), debut) != 0)
            break;
        if (codtri.size() == 7)
            lignes.push_back({OPTIMP.text(optimp::MOTCLEF), codtri, OPTIMP.text(optimp::SELECTION)});
    }
    return lignes;
}

// Writes the flag of the row of `motClef` with the state "E".
void ecritDrapeau(const std::string& motClef, const std::string& drapeau)
{
    HLitRecherche("OPTIMP", "MOTCLEF", motClef);
    // The row found must carry exactly this key, compared after cleaning; otherwise nothing is
    // written. Callers therefore pass the key cleaned in the same way.
    if (HEnDehors() || NettoieChaine(OPTIMP.text(optimp::MOTCLEF), 2) != motClef)
        return;
    OPTIMP.setText(optimp::SELECTION, drapeau);
    OPTIMP.setText(optimp::MARQUE, "E");
    HModifie("OPTIMP");
}

// One run of the wizard: the choices, the flag carried from switch to
// chapter rows, the page shown.
class AssistantEtude {
public:
    void lance();

private:
    void reinitialise();
    void restaureCoches();
    void affichePage(int page);
    void afficheListes(int page);
    void litPage(int page);
    void litListes(int page);
    // The positions (from 1) selected in a list, rank by rank until -1, at
    // most one a line.
    std::vector<int> selectionnees(const std::string& liste, size_t lignes) const;
    void marque(const std::string& liste, std::vector<bool>& coches) const;
    void imprime(EcrituresImpression& ecritures);
    void ecritRangees() const;

    SelectionEtude selection_;
    std::string porte_; // the carried flag
};

// Each run starts with every page's flags at "N" and a new selection. The selection has to be
// replaced before the persons are loaded, because ChargePersonnesEtude appends to the lists it is
// given.
void AssistantEtude::reinitialise()
{
    TransactionHF unite;
    for (int page = 1; page <= kPages; ++page)
        for (const LigneOption& l : lignesPage(page))
            ecritDrapeau(NettoieChaine(l.motClef, 2), "N");
    unite.valide();
    selection_ = SelectionEtude();
    ChargePersonnesEtude(selection_);
}

// Puts back the ticks kept in the "III" rows of the company, matching by person code or associate
// key and not by stored position, so a person who has left is skipped and a new one shifts
// nothing. Synthesis, PERE and liability rows match no branch here and set no tick.
void AssistantEtude::restaureCoches()
{
    const std::string motClef = "III" + CodeSocieteCourante;
    for (HLitRecherche("INTERFA", "CODMOT", motClef);
         !HEnDehors() && INTERFA.text(interfa::MOTCLEF).compare(0, motClef.size(), motClef) == 0;
         HLitSuivant("INTERFA", "CODMOT")) {
        const std::string texte = INTERFA.longText();
        // The key is the text before the first comma; without a comma it is the whole text.
        const std::string v = texte.substr(0, texte.find(','));
        const std::string code = SupprimeEspaces(INTERFA.text(interfa::CODE));
        const auto marqueCategorie = [&](const std::string& debut, std::array<std::vector<bool>, 3>& coches) {
            // The length must be that of the prefix plus one digit. This keeps "EBULPAIZ2", a
            // synthesis row, from being taken for an "EBULPAI" row.
            if (code.size() != debut.size() + 1 || code.compare(0, debut.size(), debut) != 0)
                return;
            const int c = code.back() - '0';
            if (c < 1 || c > 3)
                return;
            // personnes is indexed by category 0 to 3 but the ticks by category less one:
            // "ERETRAITEP2" looks in personnes[2] and ticks coches[1].
            const std::vector<PersonneEtude>& personnes = selection_.personnes[static_cast<size_t>(c)];
            for (size_t i = 0; i < personnes.size(); ++i)
                if (personnes[i].Code == v)
                    coches[static_cast<size_t>(c - 1)][i] = true;
        };
        if (code == "ECCA") {
            for (size_t i = 0; i < selection_.associes.size(); ++i)
                if (selection_.associes[i].Cle == v)
                    selection_.associesCoches[i] = true;
        } else if (code == "EHUMAINE") {
            // One index runs through both categories, as the ticks do: with 3 persons in category
            // 0, the first of category 1 is humaine[3].
            size_t i = 0;
            for (int c : {0, 1})
                for (const PersonneEtude& p : selection_.personnes[static_cast<size_t>(c)]) {
                    if (p.Code == v)
                        selection_.humaine[i] = true;
                    ++i;
                }
        } else if (code == "EPREVOYANP0") {
            const std::vector<PersonneEtude>& personnes = selection_.personnes[0];
            for (size_t i = 0; i < personnes.size(); ++i)
                if (personnes[i].Code == v)
                    selection_.prevoyanceNonSalaries[i] = true;
        } else {
            marqueCategorie("ERETRAITEP", selection_.retraite);
            marqueCategorie("EPREVOYANP", selection_.prevoyance);
            marqueCategorie("EBULPAI", selection_.bulletins);
        }
    }
}

// Adds the names of a page's lists and then selects the ticked ones. A list's names all go in
// before the first selection, since a selection is given as a position from 1, in the order of
// adding.
void AssistantEtude::afficheListes(int page)
{
    const auto ajoute = [](const std::string& liste, const std::string& texte) {
        ExecuteWinDev("Liste,Ajoute," + liste + "=" + texte);
    };
    const auto choisit = [](const std::string& liste, size_t p) {
        ExecuteWinDev("Liste,Select,+," + liste + "," + position(p));
    };
    if (page == 3) {
        for (const AssocieEtude& a : selection_.associes)
            ajoute("LISTE1", a.Libelle);
        for (size_t i = 0; i < selection_.associes.size(); ++i)
            if (selection_.associesCoches[i])
                choisit("LISTE1", i + 1);
        for (int c : {0, 1})
            for (const PersonneEtude& p : selection_.personnes[static_cast<size_t>(c)])
                ajoute("LISTE2", p.Nom);
        for (size_t i = 0; i < selection_.humaine.size(); ++i)
            if (selection_.humaine[i])
                choisit("LISTE2", i + 1);
        // Page 3 uses LISTE1 and LISTE2 for associates and for the human study, so it must not
        // reach the loop below, where the digit is a category.
        return;
    }
    if (page == 5) {
        // The self-employed, for their personal provident.
        for (const PersonneEtude& p : selection_.personnes[0])
            ajoute("LISTE0", p.Nom);
        for (size_t i = 0; i < selection_.prevoyanceNonSalaries.size(); ++i)
            if (selection_.prevoyanceNonSalaries[i])
                choisit("LISTE0", i + 1);
    }
    for (int c = 1; c <= 3; ++c) {
        const std::vector<PersonneEtude>& personnes = selection_.personnes[static_cast<size_t>(c)];
        const size_t k = static_cast<size_t>(c - 1);
        const std::string liste = "LISTE" + categorie(c);
        if (page == 4 || page == 5) {
            const std::vector<bool>& coches = page == 4 ? selection_.retraite[k] : selection_.prevoyance[k];
            for (const PersonneEtude& p : personnes)
                ajoute(liste, p.Nom);
            for (size_t i = 0; i < personnes.size(); ++i)
                if (coches[i])
                    choisit(liste, i + 1);
        } else if (page == 6) {
            for (const PersonneEtude& p : personnes) {
                ajoute(liste, p.Nom);
                // The page has a second list for each category, named with one more "1": category
                // 2 has LISTE2 and LISTE21. The second opens with every person selected, the first
                // with the payslip ticks.
                ajoute(liste + "1", p.Nom);
            }
            for (size_t i = 0; i < personnes.size(); ++i)
                if (selection_.bulletins[k][i])
                    choisit(liste, i + 1);
            for (size_t i = 0; i < personnes.size(); ++i)
                choisit(liste + "1", i + 1);
        } else if (page == 7) {
            // These lists open with the payslip ticks of page 6 and not with the PERE ticks. What
            // is selected when the page is left becomes the PERE choice, in litListes.
            for (const PersonneEtude& p : personnes)
                ajoute(liste + "1", p.Nom);
            for (size_t i = 0; i < personnes.size(); ++i)
                if (selection_.bulletins[k][i])
                    choisit(liste + "1", i + 1);
        }
    }
    if (page == 8)
        for (size_t i = 0; i < kChampsPassif.size(); ++i)
            AfficheChamp(kChampsPassif[i], selection_.passif[i]);
}

void AssistantEtude::affichePage(int page)
{
    ExecuteWinDev("Ouvre,ImpLst" + std::to_string(page));
    AfficheChamp("TITRE", "Sommaire " + std::to_string(page) + "/8");
    // Chapter rows have no field of their own; litPage gives them the flag of the switch before
    // them.
    for (const LigneOption& l : lignesPage(page))
        if (l.interrupteur())
            AfficheChamp(l.champ(), l.drapeau);
    if (page == 1)
        AfficheChamp("INT_VERSIONIMPRESSIONS", StyleImpression2015 ? "N" : "O");
    afficheListes(page);
}

// Stores the flags of the open page. The rows are taken in CODTRI order because each chapter row
// receives the flag left by the switch rows before it, so another order would give chapters the
// wrong flag. It must run while the page is still open, as the switches are read from its fields.
void AssistantEtude::litPage(int page)
{
    TransactionHF unite;
    for (const LigneOption& l : lignesPage(page)) {
        const std::string motClef = NettoieChaine(l.motClef, 2);
        std::string drapeau;
        if (l.interrupteur()) {
            drapeau = Gauche(champ(l.champ()), 1);
            if (motClef == MotClefOption(OptionEtude::EIFCG2).texte() || motClef == MotClefOption(OptionEtude::EIFCG3).texte())
                porte_ = drapeau != porte_ ? "O" : drapeau;
            else
                porte_ = drapeau;
        } else {
            drapeau = porte_;
        }
        ecritDrapeau(motClef, drapeau);
    }
    unite.valide();
}

std::vector<int> AssistantEtude::selectionnees(const std::string& liste, size_t lignes) const
{
    std::vector<int> positions;
    // Each turn asks for the position of the next selected line. An answer below 1 ends the list,
    // and the bound ends the loop even if no such answer comes; an empty list asks nothing.
    for (int rang = 1; static_cast<size_t>(rang) <= lignes; ++rang) {
        ExecuteWinDev("Liste,Select,?," + liste + "," + EntierEnChaineCourte(rang, 2));
        if (ValeurRetourWinDev < 1)
            break;
        positions.push_back(ValeurRetourWinDev);
    }
    return positions;
}

// Only sets ticks. The caller clears them first, or a line the user has deselected would stay
// ticked.
void AssistantEtude::marque(const std::string& liste, std::vector<bool>& coches) const
{
    for (int p : selectionnees(liste, coches.size()))
        // A position outside the list is not the window's to give.
        if (p <= static_cast<int>(coches.size()))
            coches[static_cast<size_t>(p - 1)] = true;
}

// Replaces the ticks of the open page by what its lists show, so that moving back and forth keeps
// the last state seen. Pages 1 and 2 have no lists and change nothing.
void AssistantEtude::litListes(int page)
{
    const auto efface = [](std::vector<bool>& coches) { std::fill(coches.begin(), coches.end(), false); };
    if (page == 3) {
        efface(selection_.associesCoches);
        efface(selection_.humaine);
        marque("LISTE1", selection_.associesCoches);
        marque("LISTE2", selection_.humaine);
    } else if (page == 4 || page == 5) {
        for (int c = 1; c <= 3; ++c) {
            std::vector<bool>& coches = (page == 4 ? selection_.retraite : selection_.prevoyance)[static_cast<size_t>(c - 1)];
            efface(coches);
            marque("LISTE" + categorie(c), coches);
        }
        if (page == 5) {
            efface(selection_.prevoyanceNonSalaries);
            marque("LISTE0", selection_.prevoyanceNonSalaries);
        }
    } else if (page == 6) {
        // Payslips, synthesis and PERE share one table.
        for (int c = 1; c <= 3; ++c) {
            const size_t k = static_cast<size_t>(c - 1);
            efface(selection_.bulletins[k]);
            // Leaving page 6 also empties the PERE ticks, which only page 7 fills again.
            efface(selection_.pere[k]);
            selection_.synthese[k] = false;
        }
        for (int c = 1; c <= 3; ++c) {
            const size_t k = static_cast<size_t>(c - 1);
            marque("LISTE" + categorie(c), selection_.bulletins[k]);
            selection_.synthese[k] = champ("INTERRZ,0" + categorie(c)) == "O";
        }
    } else if (page == 7) {
        for (int c = 1; c <= 3; ++c)
            marque("LISTE" + categorie(c) + "1", selection_.pere[static_cast<size_t>(c - 1)]);
    } else if (page == 8) {
        // One character per choice is kept, in the order of kChampsPassif; ecritRangees picks the
        // choices by those same positions.
        for (size_t i = 0; i < kChampsPassif.size(); ++i)
            selection_.passif[i] = Gauche(champ(kChampsPassif[i]), 1);
    }
}

// Rewrites the "III" rows from the selection. The old rows go first, so that a section or person
// no longer chosen leaves none behind. Persons are written only for sections whose option is
// ticked, each with the position from 1 in its list and a text starting with its code and a comma,
// the form restaureCoches reads.
void AssistantEtude::ecritRangees() const
{
    const std::string motClef = "III" + CodeSocieteCourante;
    SupprimeLignesInterfa("III");
    TransactionHF unite;
    AjouteLigneInterfa(motClef, "", 0, 0, "1,");
    if (OptionEtudeCochee(OptionEtude::ECCA))
        for (size_t i = 0; i < selection_.associes.size(); ++i)
            if (selection_.associesCoches[i])
                AjouteLigneInterfa(motClef, "ECCA", 0, static_cast<int32_t>(i + 1), selection_.associes[i].Cle + ",");
    if (OptionEtudeCochee(OptionEtude::EHUMAINE)) {
        size_t i = 0;
        for (int c : {0, 1})
            for (const PersonneEtude& p : selection_.personnes[static_cast<size_t>(c)]) {
                if (selection_.humaine[i])
                    AjouteLigneInterfa(motClef, "EHUMAINE", 0, static_cast<int32_t>(i + 1), p.Code + ",");
                ++i;
            }
    }
    struct Section {
        OptionEtude option;
        const char* code; // of its rows, completed by the category
        // A reference to the wizard's own ticks, which outlive this local list.
        const std::array<std::vector<bool>, 3>& coches;
    };
    for (const Section& s : {Section{OptionEtude::ERETRAITEP, "ERETRAITEP", selection_.retraite},
                             Section{OptionEtude::EPREVOYANP, "EPREVOYANP", selection_.prevoyance},
                             Section{OptionEtude::EBULPAI, "EBULPAI", selection_.bulletins}}) {
        if (!OptionEtudeCochee(s.option))
            continue;
        // The self-employed have their own tick list and the code ending in 0. The loop below
        // starts at category 1 and would not write them.
        if (std::string(s.code) == "EPREVOYANP") {
            const std::vector<PersonneEtude>& personnes = selection_.personnes[0];
            for (size_t j = 0; j < personnes.size(); ++j)
                if (selection_.prevoyanceNonSalaries[j])
                    AjouteLigneInterfa(motClef, "EPREVOYANP0", 0, static_cast<int32_t>(j + 1), personnes[j].Code + ",");
        }
        for (int c = 1; c <= 3; ++c) {
            const std::vector<PersonneEtude>& personnes = selection_.personnes[static_cast<size_t>(c)];
            for (size_t j = 0; j < personnes.size(); ++j)
                if (s.coches[static_cast<size_t>(c - 1)][j])
                    AjouteLigneInterfa(motClef, s.code + categorie(c), c, static_cast<int32_t>(j + 1),
                                       personnes[j].Code + ",");
        }
    }
    if (OptionEtudeCochee(OptionEtude::EBULPAIZ))
        for (int c = 1; c <= 3; ++c)
            if (selection_.synthese[static_cast<size_t>(c - 1)])
                AjouteLigneInterfa(motClef, "EBULPAIZ" + categorie(c), c, 0, ",");
    if (OptionEtudeCochee(OptionEtude::EPERE))
        for (int c = 1; c <= 3; ++c) {
            const std::vector<PersonneEtude>& personnes = selection_.personnes[static_cast<size_t>(c)];
            for (size_t j = 0; j < personnes.size(); ++j)
                if (selection_.pere[static_cast<size_t>(c - 1)][j])
                    AjouteLigneInterfa(motClef, "EPERE" + categorie(c), c, static_cast<int32_t>(j + 1),
                                       personnes[j].Code + ",");
        }
    // Entry 14 is the Eifcg3 switch and entries 16 to 18 its three categories. Entries 15 and 19
    // are not part of the row.
    if (selection_.passif[14] == "O")
        AjouteLigneInterfa(motClef, "EIFCG3", 1, 1,
                           selection_.passif[16] + "," + selection_.passif[17] + "," + selection_.passif[18] + ",");
    if (selection_.passif[0] == "O") {
        std::string texte;
        // The text holds 15 choices: entries 0 to 13 in page order, then entry 20. Entries 14 to
        // 19 belong to the Eifcg3 group and are passed over, so a reader finds the company-tax
        // choice in fifteenth place.
        for (size_t i = 0; i <= 13; ++i)
            texte += selection_.passif[i] + ",";
        texte += selection_.passif[kFiscaliteEntreprise] + ",";
        AjouteLigneInterfa(motClef, "passif", 1, 1, texte);
    }
    unite.valide();
}

// The print's writes, from the last page's choices on, are one unit
// (`ecritures`): a write that fails stops the print with one message, before
// the preview when the choices or the preparation met it.
void AssistantEtude::imprime(EcrituresImpression& ecritures)
{
    // The social divider goes with any of the social sections.
    std::string drapeau;
    using enum OptionEtude;
    for (const OptionEtude m : {ERETRAITEG, ERETRAITEP, EPREVOYANG, EPREVOYANP, EIFCG, EBULPAI}) {
        drapeau = DrapeauOptionEtude(m);
        // Keeps the first flag that is not "N". If all six are "N", the last one read is "N" and
        // the divider is off too.
        if (drapeau != "N")
            break;
    }
    ecritDrapeau(MotClefOption(EPAGESOCIAL).texte(), drapeau);
    // The flags and rows are written before the preparation and the preview, which come after the
    // choices are complete.
    ecritRangees();

    auto attente = std::make_unique<TFenAttente>();
    attente->mode = "VISU";
    attente->show();
    attente->repaint();
    // A plain pointer to a window owned here. Each way out below resets it before the window is
    // destroyed, or it would point to a window that is gone.
    FenetreAttente = attente.get();
    // One valuation of the staff for the whole print.
    ValorisationsImpression valorisations;
    PrepareImpressionEtude(valorisations, selection_);
    if (!ecritures.ecrites()) {
        // The waiting window is closed before the message is shown.
        FenetreAttente = nullptr;
        attente->close();
        ecritures.signale();
        return;
    }
    ReportFrame::VideMemoire();
    VisualiserRelance(
        ecritures.remplissage([&valorisations](const std::string& cle) {
            // The valuation is captured by reference and serves each filling; it lives in this
            // function until the preview call has returned.
            ImpEtudeSociale(valorisations, cle);
            ArreteSansMontants(valorisations);
        }),
        CleSimulation());
    FenetreAttente = nullptr;
    attente->close();
}

void AssistantEtude::lance()
{
    reinitialise();
    // Comes after reinitialise, which gives the tick lists their size; the ticks are set by index
    // into them.
    restaureCoches();
    ExecuteWinDev("Ouvre,Implst0");
    AfficheChamp("NOM", NomSocieteEtude());
    int page = 1;
    std::string reponse;
    // Made before the print's unit, gone after it and after the preview,
    // which fills the study again at each rendering.
    std::optional<CopiesPriveesHF> copies;
    std::optional<EcrituresImpression> ecritures;
    do {
        affichePage(page);
        ExecuteWinDev("Ecran,Saisie");
        reponse = Gauche(ReponseWinDev, 3);
        // The choices read back below are the print's first writes.
        if (reponse == "TF0") {
            // The private copies come first so that the print's writes, opened on the next line,
            // find them in place.
            copies.emplace(std::vector<std::string>(kTablesCalculees.begin(), kTablesCalculees.end()));
            ecritures.emplace();
        }
        if (reponse == "PRS") {
            ChoisitThemeCouleurs();
        } else if (reponse == "UPD") {
            StyleImpression2015 = champ("INT_VERSIONIMPRESSIONS") == "N";
            // The style is also kept in the parameter file: "1" for the 2015 style, "2" for the
            // other.
            TParamDTA().Ecrit("IMPRESSIONS2015", StyleImpression2015 ? "1" : "2");
            AfficheChamp("INT_VERSIONIMPRESSIONS", StyleImpression2015 ? "N" : "O");
        }
        // Runs after every answer, including "PRS", "UPD" and "ESC". The page is closed below and
        // rebuilt on the next turn, so choices not read here would be lost. It also has to precede
        // the change of page, as the fields belong to the page still open.
        litPage(page);
        litListes(page);
        // "PRE" on page 1 and "SUI" on page 8 change nothing, and the same page is opened again.
        if (reponse == "PRE" && page > 1)
            --page;
        else if (reponse == "SUI" && page < kPages)
            ++page;
        ExecuteWinDev("ferme");
    } while (reponse != "TF0" && reponse != "ESC");
    // The unit exists whenever the loop ends on "TF0", as the same answer created it.
    if (reponse == "TF0")
        imprime(*ecritures);
    // Closes the frame opened before the loop; the pages were closed one by one inside it.
    ExecuteWinDev("ferme");
}

} // namespace

SelectionEtude::SelectionEtude()
{
    passif.fill("N");
}

// Expects a new selection, since persons and associates are appended. One walk of the company's
// CLISOC rows fills both lists, then the ticks are sized to match. A person may appear in both:
// being an associate does not remove him from his category.
void ChargePersonnesEtude(SelectionEtude& selection)
{
    const std::string societe = CodeSocieteCourante;
    for (HLitRecherche("CLISOC", "CODSOC", societe); !HEnDehors() && CLISOC.text(clisoc::CODSOC) == societe;
         HLitSuivant("CLISOC", "CODSOC")) {
        const int c = CategorieEtude(CLISOC.text(clisoc::CATEGORIE));
        const std::string nom = NettoieChaine(CLISOC.text(clisoc::NOM), 2) + " " + NettoieChaine(CLISOC.text(clisoc::PRENOM), 2);
        selection.personnes[static_cast<size_t>(c)].push_back({CLISOC.text(clisoc::CODCLI), nom});
        double comptes = 0;
        for (int i = 1; i <= 4; ++i)
            comptes += static_cast<float>(CLISOC.real(clisoc::Montants2, i));
        // The sum of the four accounts is rounded before the test: 0.40 rounds to 0 and the
        // associate is not offered, 0.50 rounds to 1 and he is.
        if (CLISOC.text(clisoc::Associe) == "O" && std::lround(comptes) > 0)
            selection.associes.push_back(
                {CLISOC.keyText(1), nom + " " + ReelEnChaine(-8, 0, comptes)});
    }
    // The ticks are sized only now that the lists are complete. The code that reads or sets a tick
    // by a person's index relies on the two lengths being equal.
    selection.associesCoches.assign(selection.associes.size(), false);
    selection.humaine.assign(selection.personnes[0].size() + selection.personnes[1].size(), false);
    selection.prevoyanceNonSalaries.assign(selection.personnes[0].size(), false);
    for (size_t k = 0; k < 3; ++k)
        for (std::array<std::vector<bool>, 3>* coches :
             {&selection.retraite, &selection.prevoyance, &selection.bulletins, &selection.pere})
            (*coches)[k].assign(selection.personnes[k + 1].size(), false);
}

void ChoixImpressionsEtude()
{
    AssistantEtude().lance();
}

void ChoisitThemeCouleurs()
{
    runColorThemeDialog();
}
