// The benchmarks' generated company at a small size through the dossier
// archive: exported, imported into a fresh data folder, found whole.

#include "EchangeTestSupport.h"
#include "GenerateurSociete.h"

namespace fs = std::filesystem;

namespace {

class ArchiveGenereeTest : public EchangeTest {
protected:
    static constexpr int kPersonnes = 200;
    TempDir ailleurs;

    static int compte(const char* table, const char* cle)
    {
        int n = 0;
        for (HLitPremier(table, cle); !HEnDehors(); HLitSuivant(table, cle))
            ++n;
        return n;
    }

    // Exports the open company in the server copy's mode (the archive named by
    // the company code, which the import keeps) and returns the archive.
    fs::path exporte()
    {
        HLitRecherche("SOCIETE", "CODSOC", generateur::kSociete);
        std::string rien;
        ExporteSociete(2, "", rien);
        return travail.path() / (std::string(generateur::kSociete) + ".CXT");
    }

    bool importeAilleurs(const fs::path& archive)
    {
        HFerme("");
        HSubstRep("D:\\DEDEVE", ailleurs.path().string());
        return ImporteSociete(2, archive.string());
    }
};

TEST_F(ArchiveGenereeTest, TheImportedCompanyIsTheExportedOneRowForRow)
{
    generateur::GenereSociete(kPersonnes, 11, true);
    const std::string original = generateur::EmpreinteArchive();
    ASSERT_EQ(compte("CLISOC", "CODSOC"), kPersonnes);
    const int rubriques = compte("RETSURCO", "SOCCLIRUBR");
    ASSERT_GT(rubriques, 0);

    const fs::path archive = exporte();
    ASSERT_TRUE(fs::exists(archive));
    const auto premiers = membres(archive);
    ASSERT_EQ(premiers.at("CLISOC.EXT").size(), 8 + kPersonnes * (1 + static_cast<size_t>(TailleEnreg("CLISOC"))));

    ASSERT_TRUE(importeAilleurs(archive));
    EXPECT_EQ(compte("CLISOC", "CODSOC"), kPersonnes);
    EXPECT_EQ(compte("RETSURCO", "SOCCLIRUBR"), rubriques);
    EXPECT_EQ(generateur::EmpreinteArchive(), original);

    // Exported again from there: the same table files, but the company's
    // timestamp, which the import set afresh.
    exporte();
    const auto seconds = membres(archive);
    ASSERT_EQ(seconds.size(), premiers.size());
    for (const auto& [nom, octets] : premiers) {
        if (nom != "SOCIETE.EXT") {
            EXPECT_EQ(seconds.at(nom), octets) << nom;
        }
    }
}

// What the program exports it imports back: a company of more than 9,999
// persons (the capacity of the former person map) is not refused.
TEST_F(ArchiveGenereeTest, ACompanyOfTenThousandPersonsComesBackWhole)
{
    constexpr int personnes = 10000;
    generateur::GenereSociete(personnes, 11, true);
    const std::string original = generateur::EmpreinteArchive();
    const fs::path archive = exporte();
    ASSERT_TRUE(fs::exists(archive));
    ASSERT_TRUE(importeAilleurs(archive));
    EXPECT_EQ(compte("CLISOC", "CODSOC"), personnes);
    EXPECT_EQ(generateur::EmpreinteArchive(), original);
}

} // namespace
