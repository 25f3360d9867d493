/*
 * Reads, numbers and deletes collective agreements and their IFC rule rows, which are spread over
 * a standard and a user file for each table. One reader merges an agreement's rows with the legal
 * ones and sorts them; LitReglesConventionIFC returns the result as a value and puts the buffers
 * back, while ChargeConventionIFC publishes it in the globals used by the editor and the
 * calculations. Which file CCN and IFC point at is shared state: a routine must point the table
 * before searching it, and a FichiersStandardIFC guard brings both back to the standard files.
 */
#include "ifc/ConventionsIFC.h"

#include "ifc/ConventionsIFC_p.h"
#include "ifc/IndemniteDepart.h"
#include "ifc/TableauxIFC.h"
#include "pensions/CarriereClient.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/WinDev.h"
#include "services/dossier/Conventions.h"
#include "services/tables/ChampsIFC.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Sort key of a rule row: code, qualification, kind, first age and first
// seniority on two digits.
std::string cleTri(const RegleIFC& r)
{
    // The zero padding makes text order follow numeric order: age 5 gives "05", which sorts before
    // "10", where "5" would sort after it.
    return r.CodeConvention + r.Qualification + r.TypeDepart + EntierEnChaine(r.AGEDEB, 2)
        + EntierEnChaine(r.ANCDEB, 2);
}

// Appends the rows of `code` from the IFC file the table points at to
// `lignes`; `etendues` set when one uses the category-seniority band.
void ajouteReglesDe(const std::string& code, bool bandeCategorie, std::vector<RegleIFC>& lignes, bool& etendues)
{
    for (HLitRecherche("IFC", "CLEIFC", code); !HEnDehors() && IFC.text(ifc::CODE) == code;
         HLitSuivant("IFC", "CLEIFC")) {
        RegleIFC r = regleDuTampon();
        // A category band of 0 to 99 restricts nothing and counts as unused. Any other band
        // replaces the row's seniority band: with ANCCAT 5 to 10, ANCDEB becomes 5 and ANCFIN 10,
        // so later lookups test a single pair of fields.
        if (bandeCategorie && !(r.ANCCATDEB == 0 && r.ANCCATFIN == 99)) {
            etendues = true;
            r.ANCDEB = r.ANCCATDEB;
            r.ANCFIN = r.ANCCATFIN;
        }
        lignes.push_back(std::move(r));
    }
}

} // namespace

FichiersStandardIFC::~FichiersStandardIFC()
{
    pointeFichierStandard("CCN");
    pointeFichierStandard("IFC");
}

void pointeFichierStandard(const std::string& table)
{
    // Closing the table loses its reading position, so callers have to search again after each
    // switch. The same holds for the user file.
    HFerme(table);
    HSubstNom(table, table);
}

void pointeFichierUtilisateur(const std::string& table)
{
    HFerme(table);
    HSubstNom(table, table + "_U");
}

RegleIFC regleDuTampon()
{
    // The sequence and the marker are not carried in the rule; regleVersTampon gives them anew
    // when the row is written.
    RegleIFC r;
    r.CodeConvention = IFC.text(ifc::CODE);
    r.Qualification = IFC.text(ifc::Qualification);
    r.TypeDepart = IFC.text(ifc::TypeDepart);
    r.AGEDEB = IFC.integer(ifc::AGE, ifc::AGEDEB);
    r.AGEFIN = IFC.integer(ifc::AGE, ifc::AGEFIN);
    r.ANCDEB = IFC.integer(ifc::ANC, ifc::ANCDEB);
    r.ANCFIN = IFC.integer(ifc::ANC, ifc::ANCFIN);
    r.ANCCATDEB = IFC.integer(ifc::ANCCAT, ifc::ANCCATDEB);
    r.ANCCATFIN = IFC.integer(ifc::ANCCAT, ifc::ANCCATFIN);
    r.NBMOISA = static_cast<float>(IFC.real(ifc::NBMOIS, ifc::NBMOISA));
    r.NBMOISB = static_cast<float>(IFC.real(ifc::NBMOIS, ifc::NBMOISB));
    r.ANDEB = static_cast<float>(IFC.real(ifc::ANDEB));
    r.MAX = static_cast<float>(IFC.real(ifc::MAX));
    return r;
}

void regleVersTampon(const RegleIFC& r, const std::string& code, int sequence)
{
    // Cleared first so that no field of the row read before slips into the new one. The code comes
    // from the argument, not from the rule, which lets the same rows be saved under another
    // agreement.
    IFC.clear();
    IFC.setText(ifc::CODE, code);
    IFC.setText(ifc::SEQUENCE, EntierEnChaine(sequence, 3));
    IFC.setText(ifc::Qualification, r.Qualification);
    IFC.setText(ifc::TypeDepart, r.TypeDepart);
    IFC.setInteger(ifc::AGE, r.AGEDEB, ifc::AGEDEB);
    IFC.setInteger(ifc::AGE, r.AGEFIN, ifc::AGEFIN);
    IFC.setInteger(ifc::ANC, r.ANCDEB, ifc::ANCDEB);
    IFC.setInteger(ifc::ANC, r.ANCFIN, ifc::ANCFIN);
    IFC.setInteger(ifc::ANCCAT, r.ANCCATDEB, ifc::ANCCATDEB);
    IFC.setInteger(ifc::ANCCAT, r.ANCCATFIN, ifc::ANCCATFIN);
    IFC.setReal(ifc::NBMOIS, r.NBMOISA, ifc::NBMOISA);
    IFC.setReal(ifc::NBMOIS, r.NBMOISB, ifc::NBMOISB);
    IFC.setReal(ifc::ANDEB, r.ANDEB);
    IFC.setReal(ifc::MAX, r.MAX);
    IFC.setText(ifc::MARQUE, "E");
}

void supprimeReglesDe(const std::string& code)
{
    // Searches again from the code after each deletion instead of reading on from a row that is
    // gone; the loop ends once the search no longer finds the code.
    for (HLitRecherche("IFC", "CLEIFC", code); !HEnDehors() && IFC.text(ifc::CODE) == code;
         HLitRecherche("IFC", "CLEIFC", code))
        HSupprime("IFC");
}

namespace {

// Reads agreement `code`: its row left in the CCN buffer (cleared when
// missing).
ReglesConventionIFC litConvention(const std::string& code)
{
    // Its destructor runs after the returned value is built, so the rows and the label are taken
    // before the tables are closed and pointed back.
    const FichiersStandardIFC standard;
    bool etendues = false;

    pointeFichierStandard("CCN");
    HLitRecherche("CCN", "CCN", code);
    // The search may stop on another code; clearing the buffer keeps that agreement's label from
    // being returned for this one.
    if (HEnDehors() || CCN.text(ccn::CCN) != code)
        CCN.clear();
    std::string libelle = CCN.text(ccn::LIBLONG);

    std::vector<RegleIFC> lignes;
    // The legal rows are appended below in any case; reading them here too would double them when
    // "00000" itself is asked for.
    if (code != "00000") {
        if (EstConventionUtilisateur(code))
            pointeFichierUtilisateur("IFC");
        else
            pointeFichierStandard("IFC");
        ajouteReglesDe(code, true, lignes, etendues);
    }
    pointeFichierStandard("IFC");
    // The legal rows keep their own seniority band and cannot set `etendues`.
    ajouteReglesDe("00000", false, lignes, etendues);

    // Exchange sort on the text key: the order the rule lookups rely on,
    // rows of equal keys included.
    std::vector<std::string> cles(lignes.size());
    for (size_t i = 0; i < lignes.size(); ++i)
        cles[i] = cleTri(lignes[i]);
    // This sort is not stable, and its result for equal keys is part of the behaviour: B1, B2, A
    // becomes A, B2, B1, because B1 trades places with A. std::sort or std::stable_sort could give
    // another order.
    for (size_t i = 0; i + 1 < lignes.size(); ++i)
        for (size_t j = i + 1; j < lignes.size(); ++j)
            if (cles[i] > cles[j]) {
                std::swap(lignes[i], lignes[j]);
                // The keys move with their rows, since both vectors are compared and swapped by
                // the same index.
                std::swap(cles[i], cles[j]);
            }
    return ReglesConventionIFC(code, std::move(lignes), CCN, std::move(libelle), etendues);
}

// "A", "A et B", "A, B, C, D, E et 3 autres": at most five names.
std::string enumeration(const std::vector<std::string>& noms)
{
    constexpr size_t kNomsCites = 5;
    const size_t cites = std::min(noms.size(), kNomsCites);
    std::string texte;
    // " et " is decided on the full count, not on the names cited: five names end in " et E",
    // while with six E follows a comma and " et 1 autre" closes the list.
    for (size_t i = 0; i < cites; ++i)
        texte += (i == 0 ? "" : i + 1 == noms.size() ? " et "
                                                     : ", ")
            + noms[i];
    if (noms.size() > cites)
        texte += " et " + std::to_string(noms.size() - cites) + (noms.size() - cites > 1 ? " autres" : " autre");
    return texte;
}

// The deletion's question: who still names the agreement, when anybody
// does, and what becomes of them.
std::string questionSuppression(const std::string& code)
{
    const std::string confirmation = "Confirmez-vous la suppression ?";
    const UtilisateursConvention u = LitUtilisateursConvention(code);
    // An agreement nobody names needs no warning, only the confirmation.
    if (u.societes.empty() && u.salaries.empty())
        return confirmation;
    std::vector<std::string> qui;
    if (!u.societes.empty())
        qui.push_back((u.societes.size() > 1 ? "des entreprises " : "de l'entreprise ") + enumeration(u.societes));
    if (u.salaries.size() == 1)
        qui.push_back("du salarié " + u.salaries.front());
    else if (!u.salaries.empty())
        qui.push_back("de " + std::to_string(u.salaries.size()) + " salariés (" + enumeration(u.salaries) + ")");
    std::string nom;
    HLitRecherche("CCN", "CCN", code);
    if (!HEnDehors() && CCN.text(ccn::CCN) == code)
        nom = " « " + NettoieChaine(CCN.text(ccn::LIBLONG), 3) + " »";
    // `qui` holds one or two groups here, so the same enumeration joins companies and employees
    // with " et ".
    return "La convention collective " + code + nom + " est celle " + enumeration(qui)
        + ". Supprimée, elle ne s'appliquerait plus : leurs indemnités de fin de carrière seraient calculées selon le "
          "minimum légal, et son code ne serait donné à aucune autre convention. "
        + confirmation;
}

} // namespace

ReglesConventionIFC LitReglesConventionIFC(const std::string& code)
{
    // litConvention overwrites both buffers, so they are saved before it and restored after; the
    // caller's current rows survive the read.
    const std::vector<uint8_t> ccn = CCN.save();
    const std::vector<uint8_t> ifc = IFC.save();
    ReglesConventionIFC regles = litConvention(code);
    CCN.restore(ccn);
    IFC.restore(ifc);
    return regles;
}

void ChargeConventionIFC(const std::string& code)
{
    // An empty ConventionChargee is "nothing loaded": a person naming no
    // agreement (the legal rows alone) is read each time.
    if (!code.empty() && code == ConventionChargee)
        return;
    ConventionChargee = code;
    LitPlafondSecu(AnneeParametres);
    const ReglesConventionIFC regles = litConvention(code);
    LibelleConventionChargee = regles.libelle();
    AnciennetesEtendues = regles.etendues();
    // Must equal the number of rows handed over below: the rule editor walks ReglesIFC from 1 to
    // this count.
    NbReglesIFC = static_cast<int32_t>(regles.lignes().size());
    std::vector<RegleIFC> lignes = regles.lignes();
    ReglesIFC.echangeLignes(lignes);
}

void NouveauCodeConvention(std::string& code)
{
    if (!CorrigeIFC) {
        code = CodeConventionUtilisateurLibre();
        if (code.empty())
            ExecuteWinDev("ERREUR,Impossible de créer la fiche client.");
        return;
    }
    // Correcting the standard file: the code after its last one, below the
    // user codes (which the start-up merge clears from the standard file).
    int32_t dernier = 0;
    // Finds the highest standard code, skipping the user codes met on the way. A gap below that
    // code is not filled: after "00123" the first candidate is "00124".
    for (HLitPremier("CCN", "CCN"); !HEnDehors(); HLitSuivant("CCN", "CCN"))
        if (!EstConventionUtilisateur(CCN.text(ccn::CCN)))
            dernier = std::max(dernier, ChaineEnEntier(NettoieChaine(CCN.text(ccn::CCN), 3)));
    // Stops at 9999, since "10000" already belongs to the user codes.
    for (int32_t candidat = dernier + 1; candidat < 10000; ++candidat) {
        const std::string texte = EntierEnChaine(candidat, 5);
        HLitRecherche("CCN", "CCN", texte);
        if (HEnDehors() || NettoieChaine(CCN.text(ccn::CCN), 3) != texte) {
            code = texte;
            return;
        }
    }
    ExecuteWinDev("ERREUR,Impossible de créer la fiche client.");
    code.clear();
}

bool ConventionExiste(const std::string& nom)
{
    // Both names are cleaned the same way before they are compared. The walk reads the file CCN
    // points at, so the caller picks the file, and it leaves the buffer on the last row read.
    const std::string voulu = NettoieChaine(nom, 3);
    for (HLitPremier("CCN", "CCN"); !HEnDehors(); HLitSuivant("CCN", "CCN"))
        if (NettoieChaine(CCN.text(ccn::LIBLONG), 3) == voulu)
            return true;
    return false;
}

void SupprimeConventionIFC(const std::string& code)
{
    // Declared before the transaction and therefore destroyed after it: the tables are pointed
    // back once the unit of work has ended.
    const FichiersStandardIFC standard;
    if (EstVide(code))
        return;
    // Tested before the correction mode, so the legal minimum is refused even while CorrigeIFC is
    // on.
    if (code == "00000") {
        ExecuteWinDev("ERREUR,Le minimum légal (convention 00000) ne peut pas être supprimé.");
        return;
    }
    if (!EstConventionUtilisateur(code) && !CorrigeIFC) {
        ExecuteWinDev("ERREUR,La convention " + code
                      + " est une convention standard : elle ne peut être supprimée qu'en mode de correction des conventions (CORRIGEIFC).");
        return;
    }
    QuestionQuiGarde(questionSuppression(code), "OuiNon");
    if (ValeurRetourWinDev != 1)
        return;

    TransactionHF unite;
    // The agreement's row may stand in both files; removing it from one alone would leave it
    // readable in the other. The rules get the same treatment below.
    for (const bool utilisateur : {true, false}) {
        if (utilisateur)
            pointeFichierUtilisateur("CCN");
        else
            pointeFichierStandard("CCN");
        HLitRecherche("CCN", "CCN", code);
        if (!HEnDehors() && CCN.text(ccn::CCN) == code)
            HSupprime("CCN");
    }
    for (const bool utilisateur : {true, false}) {
        if (utilisateur)
            pointeFichierUtilisateur("IFC");
        else
            pointeFichierStandard("IFC");
        supprimeReglesDe(code);
    }
    // Reached only after both tables have been handled in both files, so the four deletions are
    // validated together.
    unite.valide();
    // Without this, ChargeConventionIFC would return early for this code and keep serving the
    // deleted rules from memory.
    if (code == ConventionChargee)
        ConventionChargee.clear();
}
