// The benchmarks' generated company at a small size through the whole printed
// IFC study, from the print window to the PDF file: the benchmark's path
// (bench/support/EtudeGeneree) against the print a user runs from the window.

#include "EtudeGeneree.h"
#include "GenerateurSociete.h"
#include "ifc/IFCTestSupport.h"

#include "ifc/ValorisationIFC.h"
#include "platform/process/NativePath.h"
#include "platform/windows/ScriptedRuntime.h"
#include "print/Grapheur.h"
#include "print/Sorties.h"
#include "print/SysVek.h"
#include "print/TFORM_imp.h"
#include "print/Trtf_parseur.h"
#include "reports/audit/InstalleImpressionsAudit.h"
#include "reports/studies/InstalleImpressionsEtudes.h"
#include "services/BoiteMessage.h"
#include "services/CleSimulation.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/Horloge.h"
#include "services/WinDev.h"
#include "studies/ImpressionsIFC.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace fs = std::filesystem;

namespace {

// The preview's PDF output as the outputs unit runs it, the value store kept
// as it stands at that moment.
class SortiePdfRelevee final : public SortiesApercu {
public:
    explicit SortiePdfRelevee(std::vector<std::string>& variables)
        : variables_(variables)
    {
    }
    void Execute(TFORM_imp& forme, SortieApercu, const fs::path& chemin) override
    {
        class Source final : public SourceSortie {
        public:
            explicit Source(TFORM_imp& f)
                : forme(f)
            {
            }
            void Rendu(platform::page::PageRecorder& canevas) override { forme.RendPourSortie(canevas); }
            Trtf_parseur& NouveauRtf() override
            {
                forme.NouveauRtf();
                return forme.Rtf();
            }
            TFORM_imp& forme;
        } source(forme);
        variables_ = LignesVariables();
        GenerePDF(source, chemin, false);
    }
    void ChargeDerniersDocuments(TFORM_imp&) override { }

private:
    std::vector<std::string>& variables_;
};

std::string sortieDe(const std::string& commande)
{
    std::string texte;
    if (FILE* p = popen(commande.c_str(), "r")) {
        char tampon[4096];
        for (size_t n; (n = fread(tampon, 1, sizeof tampon, p)) > 0;)
            texte.append(tampon, n);
        pclose(p);
    }
    return texte;
}

class EtudeGenereeTest : public IFCTest {
protected:
    void SetUp() override
    {
        IFCTest::SetUp();
        installClock(std::make_unique<FixedClock>(ClockReading{2025, 1, 1, 12, 0, 0, 0}));
        CodeLogiciel = "IFC";
        fs::create_directories(data.path() / "TRAV");
        RepertoireTravail = (data.path() / "TRAV").string() + "/";
        FixeDossierProgramme(data.path());
        setInstallationRoot(data.path());
        param_ = CheminParamDTA;
        CheminParamDTA = (data.path() / "PARAM.DTA").string();
        setGrapherProgram("/bin/true");
        setMessageBoxResponder([](const std::string&, const std::string&, uint16_t) { return 1; });
        FixeLanceursSorties({[](const std::string&) { return true; },
                             [](const std::string&, const std::vector<std::string>&) { return true; }});
        InstalleImpressionsAudit();
        InstalleImpressionsEtudes();
        generateur::GenereSociete(kPersonnes);
    }
    void TearDown() override
    {
        installeSortiesApercu(nullptr);
        installWindowRuntime(nullptr);
        FixeLanceursSorties({});
        setMessageBoxResponder({});
        setGrapherProgram({});
        FixeDossierProgramme({});
        resetInstallationRoot();
        CheminParamDTA = param_;
        StyleImpression2015 = true;
        installClock(nullptr);
        for (auto& l : ListesSalariesIFC)
            l.clear();
        IFCTest::TearDown();
    }

    ScriptedRuntime& script(const std::string& texte)
    {
        return installeScript(texte, data.path(), fs::path(IFC_SOURCE_DIR) / "resources" / "windows");
    }

    static constexpr int kPersonnes = 200;
    static constexpr int kBulletins = 2; // payslip statements per category
    std::string param_;
};

TEST_F(EtudeGenereeTest, TheWholeStudyToPdfIsThePrintOfTheWindow)
{
    IFC_REQUIRE_TOOL("pdftotext");
    // The user's print: every switch ticked, two statements per category,
    // the preview's PDF output.
    std::string session = "expect window PAGEIMPRESSIONIFC\nset NVIMP=1\n";
    for (const std::string& c : generateur::CochesEtudeComplete())
        session += "set " + c + "=1\n";
    for (int c = 1; c <= 3; ++c)
        session += "select LISTE" + std::to_string(c) + "=1,2\n";
    const fs::path imprime = data.path() / "imprime.pdf";
    session += "answer TF0\npreview pdf " + imprime.string() + "\npreview close\n";
    std::vector<std::string> variablesImprimees;
    installeSortiesApercu(std::make_unique<SortiePdfRelevee>(variablesImprimees));
    ScriptedRuntime& r = script(session);
    LanceImpressions();
    EXPECT_NO_THROW(r.finish());
    ASSERT_TRUE(fs::is_regular_file(imprime));
    ASSERT_FALSE(variablesImprimees.empty());

    // The benchmark's path, under the key the print took.
    const std::string cle = CleSimulation();
    ScriptedRuntime& r2 = script("");
    generateur::CocheEtudeComplete(r2, kBulletins);
    int coches = 0;
    for (const auto& liste : ListesSalariesIFC)
        coches += static_cast<int>(std::count_if(liste.begin(), liste.end(), [](const SalarieCoche& s) { return s.Coche; }));
    EXPECT_EQ(coches, 3 * kBulletins);
    generateur::EtapesEtude etapes;
    std::vector<std::string> variables;
    std::string erreur;
    const fs::path mesure = data.path() / "mesure.pdf";
    ASSERT_TRUE(generateur::ImprimeEtude(cle, mesure, etapes, &variables, erreur)) << erreur;
    EXPECT_EQ(etapes.indisponibles, 0);
    EXPECT_EQ(etapes.erreurs, 0);
    EXPECT_TRUE(variables == variablesImprimees);

    // The same pages, page for page.
    const std::string texte = sortieDe("pdftotext -layout '" + mesure.string() + "' - 2>/dev/null");
    EXPECT_EQ(texte, sortieDe("pdftotext -layout '" + imprime.string() + "' - 2>/dev/null"));
    EXPECT_EQ(static_cast<int>(std::count(texte.begin(), texte.end(), '\f')), etapes.pages);

    // Every valued person in the IFC and medal summaries of the value store
    // (the liability chapter's and the section of its own) and in the PDF;
    // every person of the company in the charge summaries of the categories.
    AlloueTableauxIFC();
    CalculeIFCSalaries();
    ASSERT_GT(NbSalariesIFC, kPersonnes * 9 / 10);
    std::map<std::string, int> attendus;
    for (int32_t i = 1; i <= NbSalariesIFC; ++i) {
        ++attendus[TableauxIFC[i].Nom];
        EXPECT_NE(texte.find(TableauxIFC[i].Nom), std::string::npos) << TableauxIFC[i].Nom;
    }
    std::map<std::string, int> personnes; // category and name
    for (HLitRecherche("CLISOC", "CODSOCCLI", generateur::kSociete); !HEnDehors(); HLitSuivant("CLISOC", "CODSOCCLI"))
        ++personnes[CLISOC.text(clisoc::CATEGORIE) + "|" + NettoieChaine(CLISOC.text(clisoc::NOM), 2) + " "
                    + NettoieChaine(CLISOC.text(clisoc::PRENOM), 2)];
    std::map<std::string, std::map<std::string, int>> recapitulatifs; // prefix -> names
    std::map<std::string, std::map<std::string, int>> syntheses; // prefix -> categories and names
    for (const std::string& v : variables) {
        const std::string_view nom = std::string_view(v).substr(14);
        const std::string valeur = v.substr(v.find('=') + 1);
        if (nom.rfind("EMEDRECAPIFCCOL1", 0) == 0)
            ++recapitulatifs[v.substr(0, 14)][valeur];
        if (nom.size() > 14 && nom[0] >= '1' && nom[0] <= '3' && nom.substr(1, 13) == "ETCSNOMPRENOM")
            ++syntheses[v.substr(0, 14)][std::string(1, nom[0]) + "|" + valeur];
    }
    ASSERT_EQ(recapitulatifs.size(), 2u);
    for (const auto& [prefixe, noms] : recapitulatifs)
        EXPECT_TRUE(noms == attendus) << prefixe;
    ASSERT_EQ(syntheses.size(), 3u);
    for (const auto& [prefixe, noms] : syntheses)
        EXPECT_TRUE(noms == personnes) << prefixe;
}

} // namespace
