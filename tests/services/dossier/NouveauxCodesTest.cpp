/*
 * Checks how free codes are chosen for new companies and persons. A company code is the adviser's
 * two digits and a six-digit sequence, taken from the adviser's counter plus one, or from a scan
 * of the companies when that cannot be used. The chosen sequence is written back to that adviser's
 * row, but no company is added. Both functions must leave the caller's record buffer as they found
 * it.
 */
#include "services/dossier/NouveauxCodes.h"

#include "ShellTestSupport.h"
#include "services/tables/Champs.h"

namespace {

class NouveauxCodesTest : public DossierShellTest {
protected:
    static void ajouteConseiller(const std::string& numero, const std::string& compteur)
    {
        UTILISAT.clear();
        UTILISAT.setText(utilisat::NUMCOMMER, numero);
        UTILISAT.setText(utilisat::NOM, "CONSEILLER " + numero);
        UTILISAT.setText(utilisat::DernierNumeroSociete, compteur);
        ajoute(UTILISAT);
    }
    // "?" tells a missing adviser from one whose counter is empty.
    static std::string compteur(const std::string& numero)
    {
        HLitRecherche("UTILISAT", "NUMCOMMER", numero);
        return HEnDehors() ? "?" : UTILISAT.text(utilisat::DernierNumeroSociete);
    }
};

TEST_F(NouveauxCodesTest, EmptyTableStartsTenAboveOne)
{
    // Counter empty, no "NUMSOC" row: sequence 1 forces a scan of every
    // company (none here), then 10 more.
    ajouteConseiller("01", "");
    std::string code;
    NouveauCodeSociete("01", code);
    EXPECT_EQ(code, "01000011");
    EXPECT_EQ(compteur("01"), "000011");
}

TEST_F(NouveauxCodesTest, FilledTable)
{
    ajouteSociete("01000004");
    ajouteSociete("02000250");
    ajouteConseiller("01", "");
    ajouteConseiller("02", "000003");

    std::string code;
    // The highest sequence is 250, although it belongs to adviser 02, so the new one is 250 + 10 =
    // 260.
    NouveauCodeSociete("01", code); // rescan: highest sequence of any adviser, plus 10
    EXPECT_EQ(code, "01000260");
    EXPECT_EQ(compteur("01"), "000260");

    NouveauCodeSociete("02", code); // counter + 1, free
    EXPECT_EQ(code, "02000004");
    EXPECT_EQ(compteur("02"), "000004");

    ajouteSociete("02000005");
    // The counter 4 leads to 5, which was just taken. The code 01000260 given out above was not
    // stored as a company, so the highest is still 250 and the result is again 260.
    NouveauCodeSociete("02", code); // counter + 1 is taken: rescan
    EXPECT_EQ(code, "02000260");
    EXPECT_EQ(compteur("01"), "000260"); // the other adviser's counter is untouched
}

TEST_F(NouveauxCodesTest, AdviserWithoutRowTouchesNoOtherRow)
{
    ajouteSociete("03000007");
    ajouteConseiller("05", "000040");
    std::string code;
    NouveauCodeSociete("04", code);
    // Adviser 04 has no row, so the scan decides: 7 + 10 = 17. The counter is checked on 05
    // because that row must not be updated in its stead.
    EXPECT_EQ(code, "04000017");
    EXPECT_EQ(compteur("05"), "000040");
}

TEST_F(NouveauxCodesTest, CompanyBufferAndPlaceAreKept)
{
    ajouteSociete("01000001", "A");
    ajouteSociete("01000002", "B");
    ajouteSociete("01000003", "C");
    ajouteConseiller("01", "000000");

    HLitRecherche("SOCIETE", "CODSOC", "01000002");
    // The change is made in the buffer only, so a buffer reloaded from the file would lose it.
    SOCIETE.setText(societe::NOMSOCIETE, "B modifiée");
    std::string code;
    NouveauCodeSociete("01", code);
    // Counter 0 gives sequence 1, which A holds, so the scan gives 3 + 10 = 13.
    EXPECT_EQ(code, "01000013");
    EXPECT_EQ(SOCIETE.text(societe::NOMSOCIETE), "B modifiée");
    // Reading on must start from B. Had the scan moved the position, the next row would not be C.
    HLitSuivant("SOCIETE", "CODSOC");
    EXPECT_EQ(SOCIETE.text(societe::NOMSOCIETE), "C");
}

TEST_F(NouveauxCodesTest, PersonCodeFollowsTheHighestOfTheCompany)
{
    ajoutePersonne("010000071", "01000001", "1", "DURAND", "A");
    ajoutePersonne("010000031", "01000001", "1", "MARTIN", "B");
    ajoutePersonne("010000501", "01000002", "1", "AUTRE", "C");

    HLitRecherche("CLISOC", "CODCLISOC", "01000003101000001");
    ASSERT_EQ(CLISOC.text(clisoc::NOM), "MARTIN");
    std::string cle;
    NouveauCodeClient("01000001", cle);
    // The key is the 9-character person code followed by the company code. The highest sequence in
    // this company is 7, so 8 comes next; the 50 of company 01000002 does not count.
    EXPECT_EQ(cle, "01000008101000001");
    EXPECT_EQ(CLISOC.text(clisoc::NOM), "MARTIN");

    NouveauCodeClient("01000009", cle); // no person yet
    EXPECT_EQ(cle, "01000001101000009");
}

} // namespace
