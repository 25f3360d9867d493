#include "ifc/ConventionsIFC.h"
#include "ifc/EcransIFC.h"

#include "IFCTestSupport.h"
#include "services/Conversions.h"

#include <algorithm>
#include <vector>

namespace {

// A small agreement fixture: the legal rows in the standard file, the
// standard agreement "01486" with three rows, the user agreement "10000" in
// "CCN_U" and "IFC_U" (and in the standard CCN, as the start-up merge leaves
// it). Rows that must never be read carry 77 months.
class ConventionsIFCTest : public IFCTest {
protected:
    void SetUp() override
    {
        IFCTest::SetUp();
        CorrigeIFC = false;
        CodeLogiciel = "IFC";
        AnneeParametres = "2025";
        PLAFSECU.clear();
        PLAFSECU.setText(1, "2025");
        PLAFSECU.setReal(2, 47100);
        ajoute("PLAFSECU");

        convention("CCN", "01486", "BUREAUX D'ETUDES TECHNIQUES");
        convention("CCN", "10000", "MA CONVENTION");
        convention("CCN_U", "10000", "MA CONVENTION");
        regle("IFC", "00000", 1, "1", "1", 65, 99, 10, 99, 0, 99, 2.5f, 0.333f, 11, 999);
        regle("IFC", "00000", 2, "1", "1", 65, 99, 1, 10, 0, 99, 0, 0.25f, 1, 999);
        regle("IFC", "01486", 1, "1", "2", 60, 99, 5, 99, 0, 99, 1, 0.2f, 5, 12);
        regle("IFC", "01486", 2, "1", "1", 10, 99, 2, 99, 0, 99, 1, 0, 0, 999);
        regle("IFC", "01486", 3, "1", "1", 5, 99, 2, 99, 0, 99, 0.5f, 0, 0, 999);
        regle("IFC", "10000", 1, "1", "1", 0, 99, 0, 99, 0, 99, 77, 0, 0, 999);
        regle("IFC_U", "10000", 1, "2", "1", 0, 99, 0, 99, 5, 20, 3, 0, 0, 999);
        regle("IFC_U", "00000", 1, "1", "1", 0, 99, 0, 99, 0, 99, 77, 0, 0, 999);
    }
    void TearDown() override
    {
        CorrigeIFC = false;
        IFCTest::TearDown();
    }

    static void convention(const std::string& fichier, const std::string& code, const std::string& nom)
    {
        HFerme("CCN");
        HSubstNom("CCN", fichier);
        CCN.clear();
        CCN.setText(ccn::CCN, code);
        CCN.setText(ccn::LIBLONG, nom);
        ajoute("CCN");
        HFerme("CCN");
        HSubstNom("CCN", "CCN");
    }

    static void regle(const std::string& fichier, const std::string& code, int sequence, const std::string& qualification,
                      const std::string& type, int16_t agedeb, int16_t agefin, int16_t ancdeb, int16_t ancfin,
                      int16_t catdeb, int16_t catfin, float moisA, float moisB, float andeb, float max)
    {
        HFerme("IFC");
        HSubstNom("IFC", fichier);
        IFC.clear();
        IFC.setText(ifc::CODE, code);
        IFC.setText(ifc::SEQUENCE, EntierEnChaine(sequence, 3));
        IFC.setText(ifc::Qualification, qualification);
        IFC.setText(ifc::TypeDepart, type);
        IFC.setInteger(ifc::AGE, agedeb, ifc::AGEDEB);
        IFC.setInteger(ifc::AGE, agefin, ifc::AGEFIN);
        IFC.setInteger(ifc::ANC, ancdeb, ifc::ANCDEB);
        IFC.setInteger(ifc::ANC, ancfin, ifc::ANCFIN);
        IFC.setInteger(ifc::ANCCAT, catdeb, ifc::ANCCATDEB);
        IFC.setInteger(ifc::ANCCAT, catfin, ifc::ANCCATFIN);
        IFC.setReal(ifc::NBMOIS, moisA, ifc::NBMOISA);
        IFC.setReal(ifc::NBMOIS, moisB, ifc::NBMOISB);
        IFC.setReal(ifc::ANDEB, andeb);
        IFC.setReal(ifc::MAX, max);
        ajoute("IFC");
        HFerme("IFC");
        HSubstNom("IFC", "IFC");
    }

    // The rows of a file: "code seq qual type agedeb-agefin ancdeb-ancfin cat catdeb-catfin A B andeb max".
    static std::vector<std::string> regles(const std::string& fichier)
    {
        HFerme("IFC");
        HSubstNom("IFC", fichier);
        std::vector<std::string> lignes;
        for (HLitPremier("IFC", "CLEIFC"); !HEnDehors(); HLitSuivant("IFC", "CLEIFC"))
            lignes.push_back(IFC.text(ifc::CODE) + " " + IFC.text(ifc::SEQUENCE) + " " + decrit(regleLue()));
        HFerme("IFC");
        HSubstNom("IFC", "IFC");
        return lignes;
    }

    static std::vector<std::string> conventions(const std::string& fichier)
    {
        HFerme("CCN");
        HSubstNom("CCN", fichier);
        std::vector<std::string> lignes;
        for (HLitPremier("CCN", "CCN"); !HEnDehors(); HLitSuivant("CCN", "CCN"))
            lignes.push_back(CCN.text(ccn::CCN) + " " + CCN.text(ccn::LIBLONG) + " " + CCN.text(ccn::MARQUE));
        HFerme("CCN");
        HSubstNom("CCN", "CCN");
        return lignes;
    }

    static RegleIFC regleLue()
    {
        RegleIFC r;
        r.Qualification = IFC.text(ifc::Qualification);
        r.TypeDepart = IFC.text(ifc::TypeDepart);
        r.AGEDEB = IFC.integer(ifc::AGE, 1);
        r.AGEFIN = IFC.integer(ifc::AGE, 2);
        r.ANCDEB = IFC.integer(ifc::ANC, 1);
        r.ANCFIN = IFC.integer(ifc::ANC, 2);
        r.ANCCATDEB = IFC.integer(ifc::ANCCAT, 1);
        r.ANCCATFIN = IFC.integer(ifc::ANCCAT, 2);
        r.NBMOISA = static_cast<float>(IFC.real(ifc::NBMOIS, 1));
        r.NBMOISB = static_cast<float>(IFC.real(ifc::NBMOIS, 2));
        r.ANDEB = static_cast<float>(IFC.real(ifc::ANDEB));
        r.MAX = static_cast<float>(IFC.real(ifc::MAX));
        return r;
    }

    static std::string decrit(const RegleIFC& r)
    {
        auto n = [](double v) { return ReelEnChaine(1, -3, v); };
        return r.Qualification + r.TypeDepart + " " + std::to_string(r.AGEDEB) + "-" + std::to_string(r.AGEFIN) + " "
            + std::to_string(r.ANCDEB) + "-" + std::to_string(r.ANCFIN) + " cat " + std::to_string(r.ANCCATDEB) + "-"
            + std::to_string(r.ANCCATFIN) + " " + n(r.NBMOISA) + " " + n(r.NBMOISB) + " " + n(r.ANDEB) + " "
            + n(r.MAX);
    }

    static std::vector<std::string> reglesEnMemoire()
    {
        std::vector<std::string> lignes;
        for (int32_t i = 1; i <= NbReglesIFC; ++i)
            lignes.push_back(ReglesIFC[i].CodeConvention + " " + decrit(ReglesIFC[i]));
        return lignes;
    }

    // Both tables read their standard files: rows that only those hold are found.
    static void surFichiersStandards()
    {
        HLitRecherche("CCN", "CCN", "01486");
        EXPECT_FALSE(HEnDehors()) << "CCN is not on its standard file";
        HLitRecherche("IFC", "CLEIFC", "01486");
        EXPECT_FALSE(HEnDehors()) << "IFC is not on its standard file";
    }

    ScriptedRuntime& script(const std::string& texte)
    {
        return installeScript(texte, data.path(), std::filesystem::path(IFC_SOURCE_DIR) / "resources" / "windows");
    }
};

TEST_F(ConventionsIFCTest, LoadingAnAgreement)
{
    ChargeConventionIFC("01486");
    EXPECT_EQ(ConventionChargee, "01486");
    EXPECT_EQ(LibelleConventionChargee, "BUREAUX D'ETUDES TECHNIQUES");
    EXPECT_FALSE(AnciennetesEtendues);
    // Sorted on code, qualification, kind, first age and first seniority on two digits.
    EXPECT_EQ(reglesEnMemoire(), (std::vector<std::string>{
                                     "00000 11 65-99 1-10 cat 0-99 0 0.25 1 999",
                                     "00000 11 65-99 10-99 cat 0-99 2.5 0.333 11 999",
                                     "01486 11 5-99 2-99 cat 0-99 0.5 0 0 999",
                                     "01486 11 10-99 2-99 cat 0-99 1 0 0 999",
                                     "01486 12 60-99 5-99 cat 0-99 1 0.2 5 12",
                                 }));
    EXPECT_EQ(PLAFSECU.text(1), "2025");
    surFichiersStandards();

    // A second load of the same code reads nothing.
    regle("IFC", "01486", 4, "1", "1", 0, 99, 0, 99, 0, 99, 9, 0, 0, 999);
    ChargeConventionIFC("01486");
    EXPECT_EQ(NbReglesIFC, 5);

    // A user agreement: its rules from "IFC_U", the legal rows from the standard file;
    // the category-seniority band replaces the seniority band.
    ChargeConventionIFC("10000");
    EXPECT_TRUE(AnciennetesEtendues);
    EXPECT_EQ(reglesEnMemoire(), (std::vector<std::string>{
                                     "00000 11 65-99 1-10 cat 0-99 0 0.25 1 999",
                                     "00000 11 65-99 10-99 cat 0-99 2.5 0.333 11 999",
                                     "10000 21 0-99 5-20 cat 5-20 3 0 0 999",
                                 }));
    surFichiersStandards();

    // A missing agreement: an empty name, the legal rows alone.
    ChargeConventionIFC("04242");
    EXPECT_EQ(LibelleConventionChargee, "");
    EXPECT_EQ(NbReglesIFC, 2);
    EXPECT_EQ(CCN.text(ccn::CCN), "");
}

TEST_F(ConventionsIFCTest, NextCodeAndNames)
{
    std::string code;
    NouveauCodeConvention(code);  // after "10000", the last of CCN
    EXPECT_EQ(code, "10001");
    convention("CCN", "10001", "AUTRE");
    NouveauCodeConvention(code);
    EXPECT_EQ(code, "10002");

    EXPECT_TRUE(ConventionExiste("  MA CONVENTION "));
    EXPECT_FALSE(ConventionExiste("MA CONV"));

    convention("CCN", "19999", "DERNIERE");
    NouveauCodeConvention(code);  // 20000 wraps to 10000, taken, then 10001, 10002 ...
    EXPECT_EQ(code, "10002");
}

TEST_F(ConventionsIFCTest, NoFreeUserCode)
{
    TransactionHF unite;
    for (int32_t c = 10000; c <= 19999; ++c) {
        CCN.clear();
        CCN.setText(ccn::CCN, EntierEnChaine(c, 5));
        HAjoute("CCN");
    }
    ASSERT_TRUE(unite.valide());
    std::string code = "x";
    NouveauCodeConvention(code);
    EXPECT_EQ(code, "");
    EXPECT_EQ(gateway.log().back(), "ERREUR,Impossible de créer la fiche client.");
}

} // namespace
