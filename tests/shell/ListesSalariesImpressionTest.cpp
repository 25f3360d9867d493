/*
 * Runs the staff list and its complementary list from a script, prints each through the preview
 * into a PDF, then searches the text of both PDFs for employee names. The test points global
 * settings at a temporary folder while the windows run and puts them back before it looks at the
 * PDFs, so a failed check there cannot leave them changed for a later test.
 */
#include "exchange/ListeSalariesTestSupport.h"
#include "print/Sorties.h"
#include "print/SortiesApercuImpression.h"
#include "print/SysVek.h"
#include "print/TFORM_imp.h"
#include "reports/audit/InstalleImpressionsAudit.h"

#include <cstdio>

// The staff lists of the dossier exchange printed by the audit's reports,
// which only the shell's program brings together.
namespace {

// Collects what pdftotext writes to standard output; the quotes keep a path with spaces in one
// argument. A pipe that cannot be opened gives an empty text, which the caller's search then
// reports.
std::string texteDuPdf(const std::filesystem::path& pdf)
{
    std::string sortie;
    if (FILE* f = popen(("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null").c_str(), "r")) {
        char tampon[4096];
        size_t n;
        while ((n = fread(tampon, 1, sizeof tampon, f)) > 0)
            sortie.append(tampon, n);
        pclose(f);
    }
    return sortie;
}

} // namespace

// Both windows print through the preview into a PDF that shows a listed name.
TEST_F(ListeDADSTest, BothListsPrintThroughThePreviewToPdf)
{
    IFC_REQUIRE_TOOL("pdftotext");
    namespace fs = std::filesystem;
    const fs::path programme = sorties.path() / "PROG";
    fs::create_directories(programme);
    FixeDossierProgramme(programme);
    const std::string param = CheminParamDTA;
    CheminParamDTA = (sorties.path() / "PARAM.DTA").string();
    // Both launchers only return true, so printing starts no outside program through them.
    FixeLanceursSorties({[](const std::string&) { return true; },
                         [](const std::string&, const std::vector<std::string>&) { return true; }});
    InstalleSortiesImpression();
    InstalleImpressionsAudit();

    salarie({"000000001", "DE LA TOUR", "Jean", "1", "1", "C", 2, "19700512", "20000103", 30000, 0.025});
    salarie({"000000002", "DURAND", "Marie", "0", "0"});
    fenetre("answer IMP\npreview pdf dads.pdf\npreview close\nanswer ESC\n");
    ScriptedRuntime& r = script("expect window IFC_COMP_IFC\nanswer IMP\npreview pdf complement.pdf\npreview close\n");
    OuvreFenetreTheme("IFC_COMP_IFC");
    EXPECT_EQ(r.pending(), nullptr);

    installeSortiesApercu(nullptr);
    FixeLanceursSorties({});
    FixeDossierProgramme({});
    CheminParamDTA = param;
    ASSERT_TRUE(fs::is_regular_file(sorties.path() / "dads.pdf")) << noms(sorties.path()).size();
    const std::string dads = texteDuPdf(sorties.path() / "dads.pdf");
    // The first list prints the surname without its spaces and the second keeps them, so each PDF
    // is searched for its own form.
    EXPECT_NE(dads.find("DELATOUR Jean"), std::string::npos) << dads;
    const std::string complement = texteDuPdf(sorties.path() / "complement.pdf");
    EXPECT_NE(complement.find("DE LA TOUR Jean"), std::string::npos) << complement;
    EXPECT_NE(complement.find("DURAND Marie"), std::string::npos) << complement;
}
