// The benchmarks' generated company at a small size through the whole printed
// IFC study, from the print window to the PDF file: the benchmark's path
// (bench/support/EtudeGeneree) against the print a user runs from the window.

#include "EtudeGeneree.h"
#include "GenerateurSociete.h"
#include "ifc/IFCTestSupport.h"

#include "ifc/ValorisationIFC.h"
#include "platform/page/PageCanvas.h"
#include "platform/page/PageReplay.h"
#include "platform/page/Picture.h"
#include "platform/process/NativePath.h"
#include "platform/windows/ScriptedRuntime.h"
#include "print/Grapheur.h"
#include "print/Numerotation.h"
#include "print/RenduImpressions.h"
#include "print/Sorties.h"
#include "print/SysVek.h"
#include "print/TFORM_imp.h"
#include "print/Trtf_parseur.h"
#include "reports/audit/InstalleImpressionsAudit.h"
#include "reports/studies/InstalleImpressionsEtudes.h"
#include "services/BoiteMessage.h"
#include "services/CleSimulation.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/DictionnaireImpression.h"
#include "services/Horloge.h"
#include "services/WinDev.h"
#include "reports/SortieDecochee.h"
#include "studies/ImpressionsIFC.h"

#include <QImage>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace fs = std::filesystem;

namespace {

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

// The first op that differs between two recordings ("" when none): kind,
// places, texts, fonts, pens, brushes, pictures' sizes.
std::string premiereDifference(const platform::page::RecordedDocument& a, const platform::page::RecordedDocument& b)
{
    namespace pg = platform::page;
    if (a.pages.size() != b.pages.size())
        return "pages: " + std::to_string(a.pages.size()) + " / " + std::to_string(b.pages.size());
    auto memePlume = [](const pg::Pen& x, const pg::Pen& y) {
        return x.color == y.color && x.style == y.style && x.widthMm == y.widthMm;
    };
    for (size_t p = 0; p < a.pages.size(); ++p) {
        const pg::RecordedPage &x = a.pages[p], &y = b.pages[p];
        const std::string ici = "page " + std::to_string(p + 1);
        if (x.widthMm != y.widthMm || x.heightMm != y.heightMm || x.ops.size() != y.ops.size())
            return ici;
        for (size_t i = 0; i < x.ops.size(); ++i) {
            const pg::PageOp &o = x.ops[i], &q = y.ops[i];
            bool meme = o.index() == q.index();
            if (meme && std::holds_alternative<pg::TextOp>(o)) {
                const auto &t = std::get<pg::TextOp>(o), &u = std::get<pg::TextOp>(q);
                meme = t.xMm == u.xMm && t.yMm == u.yMm && t.align == u.align && t.widthMm == u.widthMm
                    && t.text == u.text && t.font == u.font;
            } else if (meme && std::holds_alternative<pg::LineOp>(o)) {
                const auto &l = std::get<pg::LineOp>(o), &m = std::get<pg::LineOp>(q);
                meme = l.x1Mm == m.x1Mm && l.y1Mm == m.y1Mm && l.x2Mm == m.x2Mm && l.y2Mm == m.y2Mm
                    && memePlume(l.pen, m.pen);
            } else if (meme && std::holds_alternative<pg::RectOp>(o)) {
                const auto &r = std::get<pg::RectOp>(o), &s = std::get<pg::RectOp>(q);
                meme = r.rectMm == s.rectMm && memePlume(r.pen, s.pen) && r.brush.color == s.brush.color
                    && r.brush.filled == s.brush.filled;
            } else if (meme) {
                const auto &r = std::get<pg::PictureOp>(o), &s = std::get<pg::PictureOp>(q);
                meme = r.rectMm == s.rectMm && !r.picture == !s.picture
                    && (!r.picture
                        || (r.picture->widthMm() == s.picture->widthMm()
                            && r.picture->heightMm() == s.picture->heightMm()));
            }
            if (!meme)
                return ici + ", op " + std::to_string(i + 1);
        }
    }
    return {};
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
    // the preview's PDF output, as the benchmark runs it.
    const fs::path imprime = data.path() / "imprime.pdf";
    std::vector<std::string> variablesImprimees;
    ScriptedRuntime& r = script(generateur::ScriptImpressionEtude(kBulletins, imprime));
    const generateur::ImpressionFenetre fenetre = generateur::ImprimeEtudeParFenetre(imprime, &variablesImprimees);
    EXPECT_NO_THROW(r.finish());
    ASSERT_TRUE(fs::is_regular_file(imprime));
    ASSERT_FALSE(variablesImprimees.empty());
    EXPECT_TRUE(fenetre.ecrit);
    EXPECT_EQ(fenetre.indisponibles + fenetre.erreurs, 0);
    EXPECT_EQ(fenetre.pagesSortie, fenetre.pagesApercu);
    EXPECT_GT(fenetre.picMemoireKo, 0);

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
    EXPECT_EQ(etapes.documents, fenetre.documents);
    EXPECT_EQ(etapes.pages, fenetre.pagesSortie);
    EXPECT_TRUE(variables == variablesImprimees);

    // The same pages, page for page.
    const std::string texte = sortieDe("pdftotext -layout '" + mesure.string() + "' - 2>/dev/null");
    EXPECT_EQ(texte, sortieDe("pdftotext -layout '" + imprime.string() + "' - 2>/dev/null"));
    EXPECT_EQ(static_cast<int>(std::count(texte.begin(), texte.end(), '\f')), etapes.pages);

    // Every valued person in the IFC and medal summaries of the value store
    // (the liability chapter's and the section of its own) and in the PDF;
    // every person in the company at the working date in the one charges
    // summary, which holds every category however many are ticked (a person
    // hired later is no staff of the study).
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
        if (NettoieChaine(CLISOC.text(clisoc::DateEntreprise), 2) <= DateDuJour(0))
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
    ASSERT_EQ(syntheses.size(), 1u);
    for (const auto& [prefixe, noms] : syntheses)
        EXPECT_TRUE(noms == personnes) << prefixe;
}

// The preview and the PDF output draw with a writer that keeps no RTF body
// (nothing reads it): the whole study draws the same pages, op for op, as
// with the body kept, and its Word document is still written in full.
TEST_F(EtudeGenereeTest, ThePagesDoNotDependOnTheRtfBodyBeingKept)
{
    generateur::CocheEtudeComplete(script(""), kBulletins);
    PrepareImpressionIFC();
    OptionsNumerotation.CompteurPage = std::string("0");
    InitVariables();
    CodeMonnaie = "E";
    ImpEtudeIFC("20250101000000");
    TrieVariables();

    Trtf_parseur garde, sans;
    sans.GardeCorps(false);
    TRenduImpressions renduGarde(garde), renduSans(sans);
    platform::page::PageRecorder apercuGarde, apercuSans, sortieGarde, sortieSans;
    renduGarde.ConstruitListePages(apercuGarde);
    renduSans.ConstruitListePages(apercuSans);
    EXPECT_EQ(premiereDifference(apercuGarde.document(), apercuSans.document()), "");
    ASSERT_GT(apercuGarde.document().pages.size(), 20u);
    EXPECT_TRUE(sans.Corps().empty());
    EXPECT_FALSE(sans.CorpsVide());
    // The output, the Word writer made fresh in between as a Word output does.
    Trtf_parseur word;
    renduGarde.ChangeRtf(word);
    renduGarde.RenduSortie(sortieGarde);
    renduSans.RenduSortie(sortieSans);
    EXPECT_EQ(premiereDifference(sortieGarde.document(), sortieSans.document()), "");
    EXPECT_EQ(premiereDifference(sortieGarde.document(), apercuGarde.document()), "");
    // Every other chapter unticked in the preview: the outputs print the
    // pages left ticked, in both styles.
    for (bool style2015 : {false, true}) {
        StyleImpression2015 = style2015;
        ApercuDecoche a;
        for (bool premier : {true, false})
            EXPECT_EQ(differenceUnSurDeux(a.rendu, a.ecran.document(), premier), "") << premier << style2015;
    }
    StyleImpression2015 = false;
    const std::string document = word.Document();
    EXPECT_NE(document.find("\\cell }"), std::string::npos);
    EXPECT_NE(document.find("\\header"), std::string::npos);
    EXPECT_TRUE(sans.Corps().empty());
    LibereVariables();
}

// Bytes of the heap in use (0 when the allocator does not tell, as under
// the sanitizers).
size_t tasUtilise()
{
#if defined(__GLIBC__)
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
#else
    return 0;
#endif
}

// A long study (a payslip statement for every person) recorded on a page
// file: the pages are the ones recorded in memory, op for op, and the heap
// the rendering holds does not grow with its pages, at any document's start
// nor at its end; in memory it does.
TEST_F(EtudeGenereeTest, ALongStudyIsRecordedInBoundedMemory)
{
    generateur::CocheEtudeComplete(script(""), -1);
    PrepareImpressionIFC();
    OptionsNumerotation.CompteurPage = std::string("0");
    InitVariables();
    CodeMonnaie = "E";
    ImpEtudeIFC("20250101000000");
    TrieVariables();

    Trtf_parseur rtf;
    rtf.GardeCorps(false);
    TRenduImpressions rendu(rtf);
    size_t depart = 0, pic = 0;
    rendu.Progression = [&](int, const std::string&) { pic = std::max(pic, tasUtilise()); };
    const auto mesure = [&](platform::page::PageRecorder& canevas) {
        rendu.ConstruitListePages(canevas); // documents and titles of a first rendering
        canevas.clear();
        depart = pic = tasUtilise();
        rendu.RenduSortie(canevas);
        pic = std::max(pic, tasUtilise());
        return std::pair<size_t, size_t>{pic - std::min(pic, depart), tasUtilise() - std::min(tasUtilise(), depart)};
    };
    platform::page::PageRecorder memoire;
    const auto [picMemoire, finMemoire] = mesure(memoire);
    platform::page::PageRecorder fichier(platform::page::PageRecorder::Keep::File);
    const auto [picFichier, finFichier] = mesure(fichier);

    const int pages = fichier.pageCount();
    EXPECT_GT(pages, 300);
    EXPECT_EQ(premiereDifference(platform::page::copyPages(fichier.pages()), memoire.document()), "");
    std::printf("%d pages; heap growth in memory: %zu KiB at most, %zu KiB at the end; on a page file: %zu KiB, %zu KiB\n",
                pages, picMemoire >> 10, finMemoire >> 10, picFichier >> 10, finFichier >> 10);
    if (tasUtilise() == 0)
        GTEST_SKIP() << "the allocator does not tell the heap in use";
    // In memory, tens of kilobytes a page; on the file, about one page.
    EXPECT_GT(finMemoire, static_cast<size_t>(pages) * 10000);
    EXPECT_LT(picFichier, 2u << 20);
    EXPECT_LT(finFichier, 2u << 20);
    LibereVariables();
}

// A study whose parameter file names a large logo ("IMAGE2"): the logo is
// read once for the print and scaled once to what it prints at, so the PDF
// holds one picture that every title band and divider draws, and the Word
// document embeds it at its printed size, never the file's 1600 x 1200.
TEST_F(EtudeGenereeTest, TheLogoIsEmbeddedOnceAtItsPrintedSize)
{
    IFC_REQUIRE_TOOL("pdfimages");
    const fs::path logo = data.path() / "logo.png";
    QImage q(1600, 1200, QImage::Format_RGB32);
    q.fill(QColor(20, 120, 60));
    ASSERT_TRUE(q.save(QString::fromStdString(logo.string())));
    fs::create_directories(data.path() / "PROG");
    fs::create_directories(data.path() / "FIC01");
    std::ofstream(data.path() / "FIC01" / "PARAM.DTA") << "[COMPOSANTS]\r\nIMAGE2=" << logo.string() << ",\r\n";
    FixeDossierProgramme(data.path() / "PROG");

    generateur::CocheEtudeComplete(script(""), kBulletins);
    PrepareImpressionIFC();
    OptionsNumerotation.CompteurPage = std::string("0");
    InitVariables();
    CodeMonnaie = "E";
    ImpEtudeIFC("20250101000000");
    TrieVariables();
    Trtf_parseur word;
    TRenduImpressions rendu(word);
    platform::page::PageRecorder sortie;
    rendu.RenduSortie(sortie);
    LibereVariables();
    const fs::path pdf = data.path() / "etude.pdf";
    std::string erreur;
    ASSERT_TRUE(platform::page::writePdf(sortie.document(), pdf, erreur)) << erreur;

    // pdfimages -list: page num type width height color comp bpc enc interp
    // object generation x-ppi y-ppi size ratio, one line per drawing.
    std::istringstream liste(sortieDe("pdfimages -list '" + pdf.string() + "' 2>/dev/null"));
    std::set<std::string> objetsLogo;
    std::set<int> pagesLogo;
    int dessinsLogo = 0;
    int grandes = 0;
    for (std::string ligne; std::getline(liste, ligne);) {
        std::istringstream champs(ligne);
        int page = 0, numero = 0, largeur = 0, hauteur = 0, objet = 0, generation = 0;
        std::string type, couleur, comp, bpc, enc, interp;
        if (!(champs >> page >> numero >> type >> largeur >> hauteur >> couleur >> comp >> bpc >> enc >> interp >> objet
              >> generation))
            continue;
        if (largeur == 378 && hauteur == 283) {
            ++dessinsLogo;
            objetsLogo.insert(std::to_string(objet) + " " + std::to_string(generation));
            pagesLogo.insert(page);
        }
        grandes += largeur >= 1600;
    }
    EXPECT_GT(pagesLogo.size(), 10u);
    EXPECT_EQ(objetsLogo.size(), 1u);
    EXPECT_EQ(grandes, 0);

    // The Word document: every picture at most 300 dpi of the size it prints
    // at (goal sizes in twips), the logo (4:3) at each of its drawings.
    const std::string document = word.Document();
    int logos = 0;
    // Raster pictures only (JPEG or PNG): a chart is a metafile, sized in mm.
    for (size_t i = document.find("blip\\picw"); i != std::string::npos; i = document.find("blip\\picw", i + 1)) {
        i += 4;
        int largeur = 0, hauteur = 0, butLargeur = 0, butHauteur = 0;
        ASSERT_EQ(std::sscanf(document.c_str() + i, "\\picw%d\\pich%d\\picwgoal%d\\pichgoal%d", &largeur, &hauteur,
                              &butLargeur, &butHauteur),
                  4)
            << document.substr(i, 60);
        EXPECT_LE(largeur, butLargeur * 300 / 1440 + 1) << document.substr(i, 60);
        EXPECT_LE(hauteur, butHauteur * 300 / 1440 + 1) << document.substr(i, 60);
        logos += std::abs(largeur * 3 - hauteur * 4) <= 4;
    }
    EXPECT_EQ(logos, dessinsLogo);
}

// A print whose temporary folder fills, whatever room it had, stops with a
// French message naming that folder (or, where the limit is on every file
// of the process, with the message of the step that failed); nothing
// escapes, and the next print, with room again, makes its PDF.
TEST_F(EtudeGenereeTest, AFullTemporaryFolderStopsThePrintWithItsNameWhateverTheRoomLeft)
{
    // The value store in its file from its first lines on.
    FixeLignesEnMemoireVariables(2048);
    std::vector<std::string> messages;
    setMessageBoxResponder([&](const std::string& titre, const std::string& message, uint16_t) {
        messages.push_back(titre + "|" + message);
        return 1;
    });
    const fs::path pdf = data.path() / "etude.pdf";
    int arretees = 0;
    for (const unsigned long long octets : {4ULL << 10, 64ULL << 10, 512ULL << 10, 2ULL << 20, 6ULL << 20, 16ULL << 20}) {
        SCOPED_TRACE(octets);
        messages.clear();
        script(generateur::ScriptImpressionEtude(kBulletins, pdf));
        generateur::ImpressionFenetre fenetre;
        std::string dossier;
        bool toutLeDossier = false;
        {
            DossierTemporaireLimite limite(octets);
            dossier = limite.path().string();
            toutLeDossier = limite.toutLeDossier();
            EXPECT_NO_THROW(fenetre = generateur::ImprimeEtudeParFenetre(pdf, nullptr));
        }
        if (fenetre.ecrit) {
            EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
            EXPECT_TRUE(fs::is_regular_file(pdf));
            continue;
        }
        ++arretees;
        ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
        const std::string& m = messages.front();
        if (toutLeDossier) {
            EXPECT_NE(m.find("dossier temporaire « " + dossier + " »"), std::string::npos) << m;
            EXPECT_EQ(m.find(MessageEchecPdf), std::string::npos) << m;
        }
        EXPECT_TRUE(m.rfind("Erreur|L'impression est arrêtée : ", 0) == 0 || m.rfind("Erreur|Impossible de préparer le fichier PDF", 0) == 0
                    || m.rfind("Erreur|Impossible d'enregistrer le fichier PDF « etude.pdf » dans le dossier", 0) == 0
                    || m == std::string("Erreur|") + MessageEchecPdf)
            << m;
        EXPECT_FALSE(fs::exists(pdf));
    }
    EXPECT_GE(arretees, 2);
    FixeLignesEnMemoireVariables(0);

    messages.clear();
    script(generateur::ScriptImpressionEtude(kBulletins, pdf));
    const generateur::ImpressionFenetre fenetre = generateur::ImprimeEtudeParFenetre(pdf, nullptr);
    EXPECT_TRUE(fenetre.ecrit);
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
}

// The first line where two texts differ ("" when they are equal), with its
// number, for a short failure message.
std::string premiereLigneDifferente(const std::string& a, const std::string& b)
{
    std::istringstream x(a), y(b);
    std::string l, m;
    for (int n = 1;; ++n) {
        const bool finX = !std::getline(x, l);
        const bool finY = !std::getline(y, m);
        if (finX && finY)
            return {};
        if (finX != finY || l != m)
            return "ligne " + std::to_string(n) + " : « " + l + " » / « " + m + " »";
    }
}

// A print whose data folder fills, whatever room it had, stops with one
// French message naming that folder: no preview, no PDF, the data as they
// were. The next print, with room again, prints the
// whole study, page for page as the print of a folder that never filled.
TEST_F(EtudeGenereeTest, AFullDataFolderStopsThePrintWithItsNameAndChangesNothing)
{
    IFC_REQUIRE_TOOL("pdftotext");
    std::vector<std::string> messages;
    setMessageBoxResponder([&](const std::string& titre, const std::string& message, uint16_t) {
        messages.push_back(titre + "|" + message);
        return 1;
    });
    // The company as before its first print, on a small file system of its
    // own; the print of the folder that never fills, for reference.
    ASSERT_TRUE(hfCheckpoint());
    DossierLimite limite(256 << 20);
    if (!limite.toutLeDossier())
        GTEST_SKIP() << "the data folder needs a small file system of its own (mounted as root): a limit on every "
                        "file would stop the print's other files first";
    fs::copy_file(data.path() / HFFichierBase, limite.path() / HFFichierBase);
    const fs::path pdf = data.path() / "etude.pdf";
    script(generateur::ScriptImpressionEtude(kBulletins, pdf));
    ASSERT_TRUE(generateur::ImprimeEtudeParFenetre(pdf, nullptr).ecrit);
    const std::string reference = sortieDe("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null");
    ASSERT_GT(std::count(reference.begin(), reference.end(), '\f'), 20);
    ASSERT_TRUE(messages.empty()) << ::testing::PrintToString(messages);

    DataFolder donnees(limite.path());
    int arretees = 0;
    for (const unsigned long long reste : {0ULL, 16ULL << 10, 64ULL << 10, 256ULL << 10, 1ULL << 20}) {
        SCOPED_TRACE(reste);
        messages.clear();
        const std::string avant = contenuBase(limite.path() / HFFichierBase);
        ASSERT_FALSE(avant.empty());
        limite.remplit(reste);
        const ScriptedRuntime& r = script(generateur::ScriptImpressionEtude(kBulletins, pdf));
        generateur::ImpressionFenetre fenetre;
        EXPECT_NO_THROW(fenetre = generateur::ImprimeEtudeParFenetre(pdf, nullptr));
        limite.libere();
        // The engine said nothing of its own.
        EXPECT_TRUE(erreursDepuisSaisie(r.log()).empty()) << ::testing::PrintToString(erreursDepuisSaisie(r.log()));
        EXPECT_EQ(hfTransactionProfondeur(), 0);
        if (fenetre.ecrit) {
            EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
            EXPECT_EQ(premiereLigneDifferente(sortieDe("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null"), reference), "");
            continue;
        }
        ++arretees;
        ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
        EXPECT_FALSE(fs::exists(pdf));
        EXPECT_EQ(messages[0], "Erreur|L'impression est arrêtée : impossible d'enregistrer les calculs de l'impression "
                               "dans le dossier de données « "
                      + hfDataFolder() + " » : le disque est plein. Rien n'a été imprimé et les données n'ont pas été "
                                         "modifiées. Libérez de la place sur ce disque, puis relancez l'impression.");
        EXPECT_EQ(fenetre.pagesApercu, 0);
        EXPECT_TRUE(contenuBase(limite.path() / HFFichierBase) == avant);
    }
    EXPECT_GE(arretees, 2);

    messages.clear();
    script(generateur::ScriptImpressionEtude(kBulletins, pdf));
    EXPECT_TRUE(generateur::ImprimeEtudeParFenetre(pdf, nullptr).ecrit);
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
    EXPECT_EQ(premiereLigneDifferente(sortieDe("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null"), reference), "");
}

} // namespace
