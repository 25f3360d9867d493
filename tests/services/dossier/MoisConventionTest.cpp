#include "services/dossier/Conventions.h"

#include "DossierTest.h"
#include "services/tables/Champs.h"

#include <vector>

namespace {

class MoisConvention : public DossierTest {
protected:
    struct Ligne {
        const char* qualification;
        const char* type;
        float mois = 0, parAnnee = 0;
    };

    // The rows of `code` into the rule file `fichier` ("IFC" or "IFC_U").
    static void regles(const std::string& fichier, const std::string& code, const std::vector<Ligne>& lignes)
    {
        HFerme("IFC");
        HSubstNom("IFC", fichier);
        int sequence = 0;
        for (const Ligne& l : lignes) {
            IFC.clear();
            IFC.setText(ifc::CODE, code);
            IFC.setText(ifc::SEQUENCE, std::to_string(100 + ++sequence).substr(1));
            IFC.setText(ifc::Qualification, l.qualification);
            IFC.setText(ifc::TypeDepart, l.type);
            IFC.setInteger(ifc::AGE, 99, ifc::AGEFIN);
            IFC.setInteger(ifc::ANC, 99, ifc::ANCFIN);
            IFC.setReal(ifc::NBMOIS, l.mois, ifc::NBMOISA);
            IFC.setReal(ifc::NBMOIS, l.parAnnee, ifc::NBMOISB);
            IFC.setReal(ifc::MAX, 999);
            ajoute("IFC");
        }
        HFerme("IFC");
        HSubstNom("IFC", "IFC");
    }
};

// An agreement grants months to a qualification by a row of its own of
// that qualification and a departure kind, with fixed months or months a
// year: read from the user's file for a user code, from the standard one
// otherwise; the buffer and the table are given back as they were.
TEST_F(MoisConvention, AnAgreementGrantsMonthsQualificationByQualification)
{
    regles("IFC", "01234",
           {{"1", "1", 2}, {"2", "2", 0, 0.25f}, {"3", "3", 0, 0}, {"4", "A", 9}, {"9", "1", 3}});
    regles("IFC_U", "10000", {{"5", "1", 15}});
    // The same code in the other file is not read.
    regles("IFC", "10000", {{"1", "1", 15}});
    regles("IFC_U", "01234", {{"5", "1", 15}});
    IFC.clear();
    IFC.setText(ifc::CODE, "GARDE");

    struct Cas {
        const char* code;
        std::array<bool, 6> avecMois;
    };
    const Cas cas[] = {
        // Fixed months, months a year; none, a kind other than the three,
        // a qualification outside 1 to 5.
        {"01234", {false, true, true, false, false, false}},
        {"01234  ", {false, true, true, false, false, false}},
        {"10000", {false, false, false, false, false, true}},
        {"03000", {}},
        {"", {}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(QualificationsAvecMois(c.code), c.avecMois);
        for (size_t q = 1; q <= 5; ++q)
            EXPECT_EQ(ConventionAccordeMois(c.code, std::to_string(q)), c.avecMois[q]) << q;
        EXPECT_EQ(IFC.text(ifc::CODE), "GARDE");
    }
    for (const char* autre : {"", "0", "6", "12"})
        EXPECT_FALSE(ConventionAccordeMois("01234", autre)) << autre;
    // The table is on its standard file again.
    HLitRecherche("IFC", "CLEIFC", "10000");
    ASSERT_FALSE(HEnDehors());
    EXPECT_EQ(IFC.text(ifc::Qualification), "1");
}

} // namespace
