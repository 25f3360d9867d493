/*
 * Gives each printed study document its own prefix and calls the preparers that fill it. A study
 * is opened from the callback's argument, then its key is advanced once per document, and the
 * company name is written under the resulting prefix. Persons and their amounts come from INTERFA
 * rows, while the current person and the retained categories are passed to the preparers through
 * shared variables. Those must be set just before the calls that depend on them.
 */
#include "studies/DocumentsEtude.h"

#include "ifc/DonneesSocieteIFC.h"
#include "ifc/ImpMedailles.h"
#include "ifc/RapportsPassifIFC.h"
#include "ifc/TableauxIFC.h"
#include "ifc/TablesRapportIFC.h"
#include "ifc/ValorisationIFC.h"
#include "ifc/ValorisationMedailles.h"
#include "ifc/ValorisationsImpression.h"
#include "payroll/ImpEtatCharges.h"
#include "services/CleSimulation.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/WinDev.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <algorithm>

// Changes the key itself, so two calls give two different prefixes. Callers keep the result in a
// local for every value of the same document.
std::string EtudeEnCours::prefixe(int pas)
{
    return IncrementeCle(cle, pas);
}

void EtudeEnCours::suitDocuments()
{
    // The first 9 characters identify the study and the rest is the counter. If the key's counter
    // is 3 and the queue holds 7 under the same head, the key moves on by 4 and the next prefix
    // takes 8.
    const std::string tete = Gauche(cle, 9);
    const int32_t courant = ChaineEnEntier(FinChaine(cle, 10));
    int32_t dernier = courant;
    PremiereImpression();
    for (std::string l = ImpressionSuivante(); !l.empty(); l = ImpressionSuivante()) {
        // The prefix is what follows the first comma. An entry without a comma is taken whole,
        // because npos + 1 wraps to 0.
        const std::string prefixe = l.substr(l.find(',') + 1);
        if (prefixe.size() > 9 && Gauche(prefixe, 9) == tete)
            dernier = std::max(dernier, ChaineEnEntier(FinChaine(prefixe, 10)));
    }
    // The queue has a single reading position, so it is put back to the start for the next reader.
    PremiereImpression();
    if (dernier > courant)
        IncrementeCle(cle, dernier - courant);
}

void EtudeEnCours::nomme(const std::string& prefixe) const
{
    EcritVariable(prefixe, "NOMSOCIETE", nomSociete);
}

std::string NomSocieteEtude()
{
    const std::string code = CompleteChaine(CodeSocieteCourante, 8);
    HLitRecherche("SOCIETE", "CODSOC", code);
    if (HEnDehors() || SOCIETE.keyText(1) != code)
        return {};
    return NettoieChaine(SOCIETE.text(societe::NOMSOCIETE), 2);
}

std::string LibelleUnite = "€";

bool AjouteDocument(const std::string& code, const std::string& prefixe, std::initializer_list<bool> chapitres)
{
    constexpr size_t kItems = 34;
    // An empty chapter list also ends here, since none_of is true on an empty range.
    if (std::none_of(chapitres.begin(), chapitres.end(), [](bool c) { return c; }))
        return false;
    std::string selection = "O,O,O,";
    for (const bool c : chapitres)
        selection += c ? "O," : "N,";
    // Five chapters fill items 4 to 8, and 26 more "O" bring the list to 34. From 31 chapters on,
    // nothing is added.
    for (size_t i = 3 + chapitres.size(); i < kItems; ++i)
        selection += "O,";
    AjouteImpression(code, prefixe, selection);
    return true;
}

int CategorieEtude(const std::string& categorie)
{
    // The whole text is compared, so "12" or "1" with a trailing blank gives 0. Only then is the
    // single digit turned into its number.
    return categorie == "1" || categorie == "2" || categorie == "3" ? categorie[0] - '0' : 0;
}

std::vector<std::string> PersonnesInterfa(const std::string& code)
{
    std::vector<std::string> personnes;
    // The row's code has its blanks removed but `code` is used as given, so it must come without
    // blanks to match.
    for (HLitRecherche("INTERFA", "CODINT", code);
         !HEnDehors() && SupprimeEspaces(INTERFA.text(interfa::CODE)) == code; HLitSuivant("INTERFA", "CODINT")) {
        const std::string texte = INTERFA.longText();
        personnes.push_back(NettoieChaine(Gauche(texte.substr(0, texte.find(',')), 9), 2));
    }
    return personnes;
}

// Leaves `a` and `b` untouched when it returns false.
bool MontantsEtatSalarie(const std::string& personne, std::string& a, std::string& b)
{
    const std::string motClef = "BSE" + personne;
    HLitRecherche("INTERFA", "CODINT", std::string(14, ' ') + motClef);
    // Twelve characters are "BSE" plus the 9 of the person code, which keeps a search that stops
    // on another person's row from being accepted.
    if (HEnDehors() || Gauche(INTERFA.text(interfa::MOTCLEF), 12) != Gauche(motClef, 12))
        return false;
    std::vector<std::string> items(8);
    DecoupeCaractere(INTERFA.longText(), items, ",", 8);
    a = ReelEnChaine(1, 2, ChaineEnReel(items[2]));
    b = ReelEnChaine(1, 2, ChaineEnReel(items[3]));
    return true;
}

EtudeEnCours OuvreEtude(const std::string& argument)
{
    EtudeEnCours etude;
    etude.nomSociete = NomSocieteEtude();
    std::vector<std::string> items(64);
    DecoupeCaractere(argument, items, ",", 64);
    // This key is the starting point and not yet a prefix: the first call to prefixe() returns the
    // one after it.
    etude.cle = items[0];
    return etude;
}

void DocumentEntreprise(EtudeEnCours& etude, ValorisationsImpression& valorisations)
{
    const std::string p = etude.prefixe();
    ImpSociete(p);
    PrepareCapitalSocial(p, valorisations);
    ImpMedailles(p);
    ImpDepartsManuels(p, valorisations);
    etude.nomme(p);
}

void DocumentsSynthese(EtudeEnCours& etude, int categorie)
{
    std::string p = etude.prefixe();
    ImpEtatChargesSynthese(p + "," + std::to_string(categorie) + ",E");
    etude.nomme(p);
    if (CodeLogiciel != "IFC") {
        p = etude.prefixe();
        ImpEtatChargesSynthese(p + "," + std::to_string(categorie) + ",S");
        etude.nomme(p);
    }
}

void DocumentsEtatsCharges(EtudeEnCours& etude, int categorie, const std::string& code, bool existants,
                           bool simules, std::string& a, std::string& b)
{
    // The persons first: the statements read INTERFA themselves.
    for (const std::string& personne : PersonnesInterfa(code)) {
        // ImpEtatCharges receives no person in its argument, so the shared code must be set before
        // it is called. It keeps the last person after the loop.
        CodePersonneCourante = personne;
        // Only category 1 reads its amounts here; the others pass `a` and `b` on as they stand. A
        // skipped person takes no prefix, so the numbering has no gap.
        if (categorie == 1 && !MontantsEtatSalarie(personne, a, b)) {
            ExecuteWinDev("ERREUR,L'état de rémunération de " + SupprimeEspaces(personne)
                          + " n'a pas été préparé : il n'est pas imprimé.");
            continue;
        }
        if (existants) {
            const std::string p = etude.prefixe();
            ImpEtatCharges(p + ",0," + a + "," + b);
            etude.nomme(p);
        }
        if (simules) {
            const std::string p = etude.prefixe();
            ImpEtatCharges(p + ",-1," + a + "," + b);
            etude.nomme(p);
        }
    }
}

bool CategorieRetenue(const std::string& drapeaux)
{
    // Four slots cover both forms: "O,N,O" fills the first three, and ",O,N,O" leaves the first
    // empty and fills the other three.
    std::vector<std::string> items(4);
    DecoupeCaractere(drapeaux, items, ",", 4);
    return std::any_of(items.begin(), items.end(), [](const std::string& i) { return SupprimeEspaces(i) == "O"; });
}

void DocumentPassifSocial(EtudeEnCours& etude, const ChapitresPassif& chapitres,
                          ValorisationsImpression& valorisations)
{
    // A divider page alone is no document: with none of its chapters asked
    // for, it is left out and takes no prefix.
    std::vector<std::string> items(64);
    DecoupeCaractere(chapitres.selection, items, ",", 64);
    if (std::none_of(items.begin() + 3, items.end(), [](const std::string& i) { return SupprimeEspaces(i) == "O"; }))
        return;
    // The valuations below take no category argument and the preparers may narrow the shared
    // flags, so all three are set again before each step that needs the whole staff.
    const auto toutesCategories = [] { QualitesRetenues[1] = QualitesRetenues[2] = QualitesRetenues[3] = "O"; };
    const std::string p = etude.prefixe();
    AjouteImpression("IWPIFC", p, chapitres.selection);
    PrepareIFCPassif(valorisations, p + chapitres.categoriesPassif);
    if (chapitres.mortalite)
        PrepareMortalite(p);
    if (chapitres.turnover)
        PrepareTurnover(p);
    // The tables must exist from the valuations to the last recapitulation. A return added before
    // LibereTableauxIFC would leave them allocated.
    AlloueTableauxIFC();
    toutesCategories();
    // This valuation and the medal one run whichever chapters are chosen, so that the
    // recapitulation can be printed without the indemnity or medal chapters.
    valorisations.entreesIFC();
    if (chapitres.indemnites)
        PrepareIFCIndemnites(valorisations, p + chapitres.categoriesIFC);
    toutesCategories();
    valorisations.medailles();
    if (chapitres.medailles)
        ImpRecapMedailles(valorisations, p + chapitres.categoriesMedailles);
    // The medal recap only reads the valued rows (and sets the retained
    // categories, put back here): a second medal valuation would give the
    // same rows.
    toutesCategories();
    if (chapitres.recapitulatif)
        ImpRecapIFCMedailles(valorisations, p + chapitres.categoriesMedailles);
    LibereTableauxIFC();
    etude.nomme(p);
}
