#include "ifc/ConventionsIFC.h"

#include "ifc/ConventionsIFC_p.h"
#include "ifc/TableauxIFC.h"
#include "pensions/CarriereClient.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/WinDev.h"
#include "services/tables/ChampsIFC.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <vector>

namespace {

// Sort key of a rule row: code, qualification, kind, first age and first
// seniority on two digits.
std::string cleTri(const RegleIFC& r)
{
    return r.CodeConvention + r.Qualification + r.TypeDepart + EntierEnChaine(r.AGEDEB, 2)
        + EntierEnChaine(r.ANCDEB, 2);
}

void ajouteRegle(const RegleIFC& r)
{
    ++NbReglesIFC;
    ReglesIFC[NbReglesIFC] = r;
}

// Appends the rows of `code` from the IFC file the table points at.
void ajouteReglesDe(const std::string& code, bool bandeCategorie)
{
    for (HLitRecherche("IFC", "CLEIFC", code); !HEnDehors() && IFC.text(ifc::CODE) == code;
         HLitSuivant("IFC", "CLEIFC")) {
        RegleIFC r = regleDuTampon();
        if (bandeCategorie && !(r.ANCCATDEB == 0 && r.ANCCATFIN == 99)) {
            AnciennetesEtendues = true;
            r.ANCDEB = r.ANCCATDEB;
            r.ANCFIN = r.ANCCATFIN;
        }
        ajouteRegle(r);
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
    for (HLitRecherche("IFC", "CLEIFC", code); !HEnDehors() && IFC.text(ifc::CODE) == code;
         HLitRecherche("IFC", "CLEIFC", code))
        HSupprime("IFC");
}

void ChargeConventionIFC(const std::string& code)
{
    if (code == ConventionChargee)
        return;
    ConventionChargee = code;
    const FichiersStandardIFC standard;
    LitPlafondSecu(AnneeParametres);
    AnciennetesEtendues = false;

    pointeFichierStandard("CCN");
    HLitRecherche("CCN", "CCN", code);
    if (HEnDehors() || CCN.text(ccn::CCN) != code)
        CCN.clear();
    LibelleConventionChargee = CCN.text(ccn::LIBLONG);

    NbReglesIFC = 0;
    if (code != "00000") {
        if (Gauche(code, 1) == "1")
            pointeFichierUtilisateur("IFC");
        else
            pointeFichierStandard("IFC");
        ajouteReglesDe(code, true);
    }
    pointeFichierStandard("IFC");
    ajouteReglesDe("00000", false);

    // Exchange sort on the text key: the order the rule lookups rely on,
    // rows of equal keys included.
    std::vector<std::string> cles(static_cast<size_t>(NbReglesIFC) + 1);
    for (int32_t i = 1; i <= NbReglesIFC; ++i)
        cles[static_cast<size_t>(i)] = cleTri(ReglesIFC[i]);
    for (int32_t i = 1; i < NbReglesIFC; ++i)
        for (int32_t j = i + 1; j <= NbReglesIFC; ++j)
            if (cles[static_cast<size_t>(i)] > cles[static_cast<size_t>(j)]) {
                ReglesIFC.echange(i, j);
                std::swap(cles[static_cast<size_t>(i)], cles[static_cast<size_t>(j)]);
            }
}

void NouveauCodeConvention(std::string& code)
{
    HLitDernier("CCN", "CCN");
    int32_t candidat = (HEnDehors() ? 0 : ChaineEnEntier(CCN.text(ccn::CCN))) + 1;
    if (!CorrigeIFC)
        candidat = 10000 + candidat % 10000;
    // User codes stop at 19999; with CorrigeIFC, codes have five digits.
    const int32_t dernier = CorrigeIFC ? 99999 : 19999;
    for (;;) {
        const std::string texte = EntierEnChaine(candidat, 5);
        HLitRecherche("CCN", "CCN", texte);
        const bool pris = !HEnDehors() && NettoieChaine(CCN.text(ccn::CCN), 3) == texte;
        if (!pris && candidat <= dernier) {
            code = texte;
            return;
        }
        if (candidat >= dernier) {
            ExecuteWinDev("ERREUR,Impossible de créer la fiche client.");
            code.clear();
            return;
        }
        ++candidat;
    }
}

bool ConventionExiste(const std::string& nom)
{
    const std::string voulu = NettoieChaine(nom, 3);
    for (HLitPremier("CCN", "CCN"); !HEnDehors(); HLitSuivant("CCN", "CCN"))
        if (NettoieChaine(CCN.text(ccn::LIBLONG), 3) == voulu)
            return true;
    return false;
}

void SupprimeConventionIFC(const std::string& code)
{
    const FichiersStandardIFC standard;
    if (EstVide(code))
        return;
    if (code == "00000") {
        ExecuteWinDev("ERREUR,Le minimum légal (convention 00000) ne peut pas être supprimé.");
        return;
    }
    if (Gauche(code, 1) == "0" && !CorrigeIFC) {
        ExecuteWinDev("ERREUR,La convention " + code
                      + " est une convention standard : elle ne peut être supprimée qu'en mode de correction des conventions (CORRIGEIFC).");
        return;
    }
    ExecuteWinDev("OuiNon,Confirmez vous la suppression ?");
    if (ValeurRetourWinDev != 1)
        return;

    TransactionHF unite;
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
    unite.valide();
    if (code == ConventionChargee)
        ConventionChargee.clear();
}
