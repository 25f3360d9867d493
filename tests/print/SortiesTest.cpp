#include "print/Sorties.h"

#include "platform/page/PageCanvas.h"
#include "print/SortiesApercuImpression.h"
#include "print/SysVek.h"
#include "print/Trtf_parseur.h"
#include "services/BoiteMessage.h"
#include "services/ContexteDossier.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string sortieCommande(const std::string& commande)
{
    std::string texte;
    if (FILE* f = popen(commande.c_str(), "r")) {
        std::array<char, 4096> tampon{};
        size_t n;
        while ((n = fread(tampon.data(), 1, tampon.size(), f)) > 0)
            texte.append(tampon.data(), n);
        pclose(f);
    }
    return texte;
}

int pagesPdf(const fs::path& pdf)
{
    const std::string info = sortieCommande("pdfinfo '" + pdf.string() + "' 2>/dev/null");
    const size_t p = info.find("Pages:");
    return p == std::string::npos ? -1 : std::atoi(info.c_str() + p + 6);
}

std::string textePdf(const fs::path& pdf)
{
    return sortieCommande("pdftotext '" + pdf.string() + "' - 2>/dev/null");
}

std::string lit(const fs::path& f)
{
    std::ifstream in(f, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A run of two pages, in step in the RTF; `echoue` makes the rendering fail.
class SourceEssai : public SourceSortie {
public:
    void Rendu(platform::page::PageRecorder& canevas) override
    {
        ++rendus;
        if (echoue)
            throw std::runtime_error("rendu impossible");
        canevas.gotoXY(20, 30);
        canevas.print("Bilan social page 1");
        canevas.newPage();
        canevas.gotoXY(20, 30);
        canevas.print("Bilan social page 2");
        rtf_->EcritTexte("Bilan social");
        rtf_->FinParagraphe();
    }
    Trtf_parseur& NouveauRtf() override
    {
        rtf_ = std::make_unique<Trtf_parseur>();
        ++nouveauxRtf;
        return *rtf_;
    }
    bool echoue = false;
    int rendus = 0;
    int nouveauxRtf = 0;

private:
    std::unique_ptr<Trtf_parseur> rtf_ = std::make_unique<Trtf_parseur>();
};

// sys.vek, the work folder and the parameter file in a fresh folder; the
// programs started and the messages shown are recorded, the questions
// answered with `reponse`.
struct Banc {
    Banc()
    {
        fs::create_directories(dossier.path() / "PROG");
        fs::create_directories(dossier.path() / "travail");
        FixeDossierProgramme(dossier.path() / "PROG");
        travail = RepertoireTravail;
        param = CheminParamDTA;
        code = CodeLogiciel;
        RepertoireTravail = (dossier.path() / "travail").string() + "/";
        CheminParamDTA = (dossier.path() / "PARAM.DTA").string();
        CodeLogiciel = "IFC";
        FixeLanceursSorties({[this](const std::string& f) {
                                 ouverts.push_back(f);
                                 return true;
                             },
                             [this](const std::string& p, const std::vector<std::string>& a) {
                                 lances.push_back(p);
                                 lances.insert(lances.end(), a.begin(), a.end());
                                 return true;
                             }});
        setMessageBoxResponder([this](const std::string&, const std::string& m, uint16_t) {
            messages.push_back(m);
            return reponse;
        });
    }
    ~Banc()
    {
        FixeLanceursSorties({});
        setMessageBoxResponder({});
        FixeDossierProgramme({});
        RepertoireTravail = travail;
        CheminParamDTA = param;
        CodeLogiciel = code;
    }
    fs::path travailDossier() const { return dossier.path() / "travail"; }
    std::string sysVek() const { return lit(dossier.path() / "PROG" / "sys.vek"); }

    TempDir dossier;
    std::string travail, param, code;
    std::vector<std::string> ouverts, lances, messages;
    int reponse = 1;
    SourceEssai source;
};

} // namespace

TEST(Sorties, TemporaryPdfIsRenderedNumberedAndOpened)
{
    Banc b;
    const fs::path pdf = GenerePDF(b.source, {}, true);
    EXPECT_EQ(pdf, b.travailDossier() / "TempVisualisation (1).pdf");
    IFC_REQUIRE_TOOL("pdfinfo");
    EXPECT_EQ(pagesPdf(pdf), 2);
    EXPECT_NE(textePdf(pdf).find("Bilan social page 2"), std::string::npos);
    EXPECT_EQ(b.ouverts, std::vector<std::string>{pdf.string()});
    EXPECT_EQ(ModeExport(), 2);
    EXPECT_TRUE(b.messages.empty());
    // Temporary outputs are not documents of the ring.
    EXPECT_TRUE(DerniersDocuments().empty());
}

TEST(Sorties, TemporaryFilesAreNumberedInTheWorkFolderOnly)
{
    Banc b;
    // A "file" that cannot be deleted (a folder of that name) and an older one.
    fs::create_directories(b.travailDossier() / "TempVisualisation (1).doc");
    std::ofstream(b.travailDossier() / "TempVisualisation (2).pdf") << "ancien";
    std::ofstream(b.travailDossier() / "notes.doc") << "à garder";
    ASSERT_TRUE(VisualiserWord(b.source));
    EXPECT_EQ(b.ouverts, std::vector<std::string>{(b.travailDossier() / "TempVisualisation (2).doc").string()});
    EXPECT_FALSE(fs::exists(b.travailDossier() / "TempVisualisation (2).pdf"));
    EXPECT_TRUE(fs::exists(b.travailDossier() / "notes.doc"));
    EXPECT_EQ(lit(b.ouverts[0]).rfind("{\\rtf", 0), 0u);
    EXPECT_EQ(b.source.nouveauxRtf, 1);
    EXPECT_EQ(ModeExport(), 1);
    // The next temporary output replaces it.
    ASSERT_TRUE(VisualiserWord(b.source));
    EXPECT_EQ(b.ouverts.back(), b.ouverts.front());
}

// On the box asking to replace an existing file, Return answers « Non » and
// keeps the file; « Oui » must be chosen (Tab to it) to replace it.
TEST(Sorties, ReturnOnTheReplacementQuestionKeepsTheFile)
{
    struct Cas {
        const char* nom;
        std::vector<Qt::Key> touches;
        bool remplace;
    };
    const Cas cas[] = {
        {"Return: Non, the file kept", {Qt::Key_Return}, false},
        {"Escape: the file kept", {Qt::Key_Escape}, false},
        {"Tab to Oui, Return: replaced", {Qt::Key_Tab, Qt::Key_Return}, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Banc b;
        setMessageBoxResponder({}); // the box itself
        const fs::path etude = b.dossier.path() / "etude.pdf";
        std::ofstream(etude) << "à garder";
        QTimer::singleShot(0, [&c] {
            QWidget* boite = QApplication::activeModalWidget();
            ASSERT_NE(boite, nullptr);
            QApplication::setActiveWindow(boite);
            for (const Qt::Key k : c.touches) {
                QKeyEvent appui(QEvent::KeyPress, k, Qt::NoModifier);
                QCoreApplication::sendEvent(boite->focusWidget() ? boite->focusWidget() : boite, &appui);
            }
            if (QApplication::activeModalWidget() == boite)
                static_cast<QDialog*>(boite)->reject();
        });
        EXPECT_EQ(EnregistrerPdf(b.source, etude, false), c.remplace);
        EXPECT_EQ(lit(etude) == "à garder", !c.remplace);
    }
}

TEST(Sorties, RingOfTheLastThreeDocuments)
{
    Banc b;
    std::vector<fs::path> docs;
    for (const char* nom : {"a.pdf", "b.doc", "c.pdf", "d.pdf"})
        docs.push_back(b.dossier.path() / nom);
    ASSERT_TRUE(EnregistrerPdf(b.source, docs[0], false));
    b.reponse = 1; // replace
    ASSERT_TRUE(EnregistrerPdf(b.source, docs[0], false));
    EXPECT_EQ(b.messages, std::vector<std::string>{QuestionRemplacer});
    ASSERT_EQ(DerniersDocuments().size(), 1u);
    ASSERT_TRUE(EnregistrerWord(b.source, docs[1], false));
    ASSERT_TRUE(EnregistrerPdf(b.source, docs[2], false));
    ASSERT_TRUE(EnregistrerPdf(b.source, docs[3], false)); // takes slot 1, the oldest
    std::vector<DocumentRecent> r = DerniersDocuments();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].chemin, docs[3].string());
    EXPECT_EQ(r[1].chemin, docs[1].string());
    EXPECT_FALSE(r[1].pdf);
    EXPECT_EQ(r[1].nom, "b.doc");
    EXPECT_EQ(r[2].chemin, docs[2].string());
    EXPECT_EQ(r[0].libelle.rfind("Créé le ", 0), 0u);
    EXPECT_EQ(r[0].libelle.size(), std::string("Créé le 01-02-2026 à 10:20 ").size());
    EXPECT_TRUE(b.ouverts.empty());

    // A deleted document leaves the panel and its keys are emptied.
    fs::remove(docs[1]);
    r = DerniersDocuments();
    ASSERT_EQ(r.size(), 2u);
    const IniFile s = SysVek();
    EXPECT_EQ(s.lit("EnregWord", "EnregW2", "x"), "");
    EXPECT_EQ(s.lit("EnregWord", "EnregWD2", "x"), "");

    // Only existing ".doc" and ".pdf" files open from the ring.
    const fs::path script = b.dossier.path() / "lance.sh";
    std::ofstream(script) << "#!/bin/sh\n";
    SysVek().ecrit("EnregWord", "EnregW2", script.string());
    EXPECT_EQ(DerniersDocuments().size(), 2u);
    EXPECT_FALSE(OuvreDocumentRecent(script.string()));
    EXPECT_FALSE(OuvreDocumentRecent(docs[1].string()));
    EXPECT_TRUE(b.ouverts.empty());
    EXPECT_TRUE(OuvreDocumentRecent(docs[3].string()));
    EXPECT_EQ(b.ouverts, std::vector<std::string>{docs[3].string()});
}

TEST(Sorties, NoToTheOverwriteQuestionChangesNothing)
{
    Banc b;
    const fs::path doc = b.dossier.path() / "etude.doc";
    std::ofstream(doc) << "original";
    EcritModeExport(2);
    const std::string avant = b.sysVek();
    b.reponse = 2;
    EXPECT_FALSE(EnregistrerWord(b.source, doc, true));
    EXPECT_FALSE(EnregistrerPdf(b.source, doc, true));
    EXPECT_EQ(lit(doc), "original");
    EXPECT_EQ(b.sysVek(), avant);
    EXPECT_EQ(b.source.rendus, 0);
    EXPECT_TRUE(b.ouverts.empty());
}

TEST(Sorties, MailSenderGetsThePdfAsAnArgumentList)
{
    Banc b;
    EcritModeExport(1);
    const fs::path pdf = b.travailDossier() / "Dossier_PDF_IFC.pdf";
    EXPECT_EQ(CommandeMail("/x/un fichier.pdf"), (std::vector<std::string>{"xdg-email", "--attach", "/x/un fichier.pdf"}));
    ASSERT_TRUE(EnvoyerParMail(b.source));
    EXPECT_EQ(b.lances, (std::vector<std::string>{"xdg-email", "--attach", pdf.string()}));
    EXPECT_TRUE(fs::is_regular_file(pdf));
    EXPECT_TRUE(b.ouverts.empty());
    EXPECT_EQ(ModeExport(), 2);
    EXPECT_TRUE(DerniersDocuments().empty());

    // A command of PARAM.DTA; a file with a blank or a quote stays one argument.
    std::ofstream(CheminParamDTA) << "[COMPOSANTS]\r\nENVOIMAIL=thunderbird,-compose,attachment='%FICHIER%',,\r\n";
    EXPECT_EQ(CommandeMail("/x/l'étude; rm -rf.pdf"),
              (std::vector<std::string>{"thunderbird", "-compose", "attachment='/x/l'étude; rm -rf.pdf'"}));
    std::ofstream(CheminParamDTA) << "[COMPOSANTS]\r\nENVOIMAIL=envoi,-X,\r\n";
    EXPECT_EQ(CommandeMail("/x/a.pdf"), (std::vector<std::string>{"envoi", "-X", "/x/a.pdf"}));

    // A path holding the placeholder itself is put in once per placeholder.
    std::ofstream(CheminParamDTA) << "[COMPOSANTS]\r\nENVOIMAIL=envoi,%FICHIER%+%FICHIER%,\r\n";
    EXPECT_EQ(CommandeMail("/x/%FICHIER%.pdf"),
              (std::vector<std::string>{"envoi", "/x/%FICHIER%.pdf+/x/%FICHIER%.pdf"}));
}

TEST(Sorties, FailedRenderingOpensSendsAndRecordsNothing)
{
    Banc b;
    b.source.echoue = true;
    EcritModeExport(1);
    const std::string avant = b.sysVek();
    EXPECT_FALSE(EnvoyerParMail(b.source));
    EXPECT_FALSE(EnregistrerPdf(b.source, b.dossier.path() / "etude.pdf", true));
    EXPECT_TRUE(GenerePDF(b.source, {}, true).empty());
    EXPECT_FALSE(EnregistrerWord(b.source, b.dossier.path() / "etude.doc", true));
    EXPECT_EQ(b.messages, (std::vector<std::string>{MessageEchecPdf, MessageEchecPdf, MessageEchecPdf, MessageEchecWord}));
    EXPECT_TRUE(b.lances.empty());
    EXPECT_TRUE(b.ouverts.empty());
    EXPECT_EQ(b.sysVek(), avant);

    // A PDF that cannot be written: one message naming its folder.
    b.source.echoue = false;
    b.messages.clear();
    EXPECT_FALSE(EnregistrerPdf(b.source, b.dossier.path() / "absent" / "etude.pdf", true));
    EXPECT_EQ(b.messages, std::vector<std::string>{"Impossible d'enregistrer le fichier PDF « etude.pdf » dans le dossier « " + (b.dossier.path() / "absent").string() + " » : fichier ou dossier introuvable."});
    EXPECT_TRUE(DerniersDocuments().empty());
    EXPECT_TRUE(b.ouverts.empty());
}

// A study the user agreed to replace stays whole under its name until the
// new one is: a save that fails midway (no room left) leaves it as it was,
// says so once naming the folder, and leaves nothing beside it.
TEST(Sorties, AReplacedStudyStaysWholeUntilTheNewOneIsSaved)
{
    Banc b;
    const fs::path dossier = b.dossier.path() / "etudes";
    fs::create_directories(dossier);
    for (const char* nom : {"etude.pdf", "etude.doc"}) {
        SCOPED_TRACE(nom);
        const fs::path etude = dossier / nom;
        const bool pdf = etude.extension() == ".pdf";
        ASSERT_TRUE(pdf ? EnregistrerPdf(b.source, etude, false) : EnregistrerWord(b.source, etude, false));
        const std::string avant = lit(etude);
        b.messages.clear();
        b.reponse = 1; // replace it
        bool enregistre = true;
        {
            const LimiteTailleFichiers limite(avant.size() / 2);
            enregistre = pdf ? EnregistrerPdf(b.source, etude, true) : EnregistrerWord(b.source, etude, true);
        }
        EXPECT_FALSE(enregistre);
        EXPECT_EQ(b.messages,
                  (std::vector<std::string>{QuestionRemplacer,
                                            std::string("Impossible d'enregistrer le fichier ") + (pdf ? "PDF" : "Word")
                                                + " « " + nom + " » dans le dossier « " + dossier.string()
                                                + " » : " + (pdf ? "écriture interrompue." : "le fichier dépasse la taille permise.")}));
        EXPECT_EQ(lit(etude), avant);
        EXPECT_TRUE(b.ouverts.empty());
    }
    std::vector<std::string> noms;
    for (const fs::directory_entry& e : fs::directory_iterator(dossier))
        noms.push_back(e.path().filename().string());
    std::sort(noms.begin(), noms.end());
    EXPECT_EQ(noms, (std::vector<std::string>{"etude.doc", "etude.pdf"}));
    IFC_REQUIRE_TOOL("pdfinfo");
    EXPECT_EQ(pagesPdf(dossier / "etude.pdf"), 2);
}

// A document that no program could open: the message says what failed and
// where the document is, for the PDF and Word outputs and the last-documents
// panel (it said « Le document PDF est déjà ouvert sur votre machine. »). A
// temporary one is first copied into the user's documents folder, made when
// missing, under a name no file there has, and joins the last documents: the
// work folder it was written in is emptied when the program quits.
TEST(Sorties, ADocumentNoProgramOpensSaysWhatFailedAndWhereItIs)
{
    Banc b;
    FixeLanceursSorties({}); // the desktop's opener, xdg-open
    TempDir programmes;
    TempDir maison;
    const VariableTemporaire home("HOME", maison.path().string());
    const VariableTemporaire xdg("XDG_CONFIG_HOME", (maison.path() / ".config").string());
    const fs::path documents = maison.path() / "Documents";
    const fs::path xdgOpen = programmes.path() / "xdg-open";
    struct Cas {
        const char* nom;
        const char* script; // the xdg-open found on the path; none when empty
        const char* pourquoi;
    };
    const Cas cas[] = {
        {"no opener", "", "le programme xdg-open, qui ouvre les documents avec les programmes du bureau, est introuvable"},
        {"no program for PDF", "#!/bin/sh\nexit 3\n", "aucun programme du bureau n'ouvre ce type de document"},
        {"the program failed", "#!/bin/sh\nexit 4\n", "le programme du bureau n'a pas pu l'ouvrir (xdg-open a rendu le code 4)"},
    };
    const VariableTemporaire chemin("PATH", programmes.path().string());
    const fs::path etude = b.dossier.path() / "etude.pdf";
    const std::string jour = MomentHorloge().toString("dd-MM-yyyy").toStdString();
    // A file of the first name is never replaced.
    fs::create_directories(documents);
    std::ofstream(documents / ("Aperçu du " + jour + ".pdf")) << "à garder";
    int numero = 1;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        fs::remove(xdgOpen);
        if (*c.script) {
            std::ofstream(xdgOpen) << c.script;
            fs::permissions(xdgOpen, fs::perms::owner_all);
        }
        b.messages.clear();
        const fs::path pdf = GenerePDF(b.source, {}, true);
        ASSERT_FALSE(pdf.empty());
        const std::string garde = "Aperçu du " + jour + " (" + std::to_string(++numero) + ").pdf";
        EXPECT_EQ(b.messages, std::vector<std::string>{"Impossible d'ouvrir le document PDF : " + std::string(c.pourquoi) + ". Il est enregistré sous le nom « " + garde + " » dans le dossier « " + documents.string() + " »."});
        EXPECT_EQ(lit(documents / garde), lit(pdf));
        const std::vector<DocumentRecent> derniers = DerniersDocuments();
        EXPECT_TRUE(std::any_of(derniers.begin(), derniers.end(),
                                [&](const DocumentRecent& d) { return d.chemin == (documents / garde).string(); }));
        b.messages.clear();
        b.reponse = 1;
        ASSERT_TRUE(EnregistrerPdf(b.source, etude, true));
        EXPECT_EQ(b.messages.back(), "Impossible d'ouvrir le document PDF : " + std::string(c.pourquoi) + ". Il est enregistré sous le nom « etude.pdf » dans le dossier « " + b.dossier.path().string() + " ».");
        b.messages.clear();
        EXPECT_FALSE(OuvreDocumentRecent(etude.string()));
        EXPECT_EQ(b.messages, std::vector<std::string>{"Impossible d'ouvrir le document « " + etude.string() + " » : " + c.pourquoi + "."});
    }
    EXPECT_EQ(lit(documents / ("Aperçu du " + jour + ".pdf")), "à garder");

    // The Word output too; a documents folder that cannot be made leaves the
    // document where it was written, and the message says it is temporary.
    fs::remove_all(documents);
    b.messages.clear();
    ASSERT_TRUE(VisualiserWord(b.source));
    ASSERT_EQ(b.messages.size(), 1u);
    EXPECT_NE(b.messages[0].find("Il est enregistré sous le nom « Aperçu du " + jour + ".doc » dans le dossier « "
                                 + documents.string() + " »."),
              std::string::npos)
        << b.messages[0];
    EXPECT_EQ(lit(documents / ("Aperçu du " + jour + ".doc")).rfind("{\\rtf", 0), 0u);
    fs::remove_all(documents);
    std::ofstream(documents) << "un fichier, pas un dossier";
    b.messages.clear();
    ASSERT_TRUE(VisualiserWord(b.source));
    EXPECT_EQ(b.messages, std::vector<std::string>{"Impossible d'ouvrir le document Word : le programme du bureau n'a pas pu "
                                                   "l'ouvrir (xdg-open a rendu le code 4). Il n'a pas pu être gardé dans "
                                                   "le dossier « "
                                                   + documents.string() + " » (un élément du chemin n'est pas un dossier) : il est "
                                                                          "enregistré provisoirement sous le nom « TempVisualisation (1).doc » "
                                                                          "dans le dossier « "
                                                   + b.travailDossier().string() + " », qui est vidé à la fermeture du programme."});

    // An opener that starts the viewer says nothing.
    std::ofstream(xdgOpen) << "#!/bin/sh\nexit 0\n";
    b.messages.clear();
    ASSERT_TRUE(VisualiserWord(b.source));
    EXPECT_TRUE(OuvreDocumentRecent(etude.string()));
    EXPECT_TRUE(b.messages.empty()) << b.messages.front();
    // A document gone from the panel's folder.
    fs::remove(etude);
    EXPECT_FALSE(OuvreDocumentRecent(etude.string()));
    EXPECT_EQ(b.messages, std::vector<std::string>{"Le document « " + etude.string() + " » n'existe plus."});
}

// The copy into the documents folder skips every name an entry holds (a
// folder, a file, a link, even one leading nowhere) and removes or replaces
// none of them; a copy that fails gives its own reason (a full disk, not the
// error of a clean-up) and leaves nothing behind.
TEST(Sorties, TheNoViewerCopyTakesAFreeNameAndSaysWhyItFailed)
{
    Banc b;
    FixeLanceursSorties({});
    TempDir programmes;
    TempDir maison;
    const VariableTemporaire home("HOME", maison.path().string());
    const VariableTemporaire xdg("XDG_CONFIG_HOME", (maison.path() / ".config").string());
    const VariableTemporaire chemin("PATH", programmes.path().string());
    std::ofstream(programmes.path() / "xdg-open") << "#!/bin/sh\nexit 3\n";
    fs::permissions(programmes.path() / "xdg-open", fs::perms::owner_all);
    const fs::path documents = maison.path() / "Documents";
    const std::string jour = MomentHorloge().toString("dd-MM-yyyy").toStdString();
    const auto nom = [&](int n) {
        return "Aperçu du " + jour + (n == 1 ? std::string() : " (" + std::to_string(n) + ")") + ".pdf";
    };
    fs::create_directories(documents / nom(1)); // an empty folder
    std::ofstream(documents / nom(2)) << "à garder";
    fs::create_symlink("nulle-part.pdf", documents / nom(3)); // leads nowhere
    fs::create_symlink(nom(2), documents / nom(4));

    const fs::path pdf = GenerePDF(b.source, {}, true);
    ASSERT_FALSE(pdf.empty());
    EXPECT_EQ(b.messages, std::vector<std::string>{"Impossible d'ouvrir le document PDF : aucun programme du bureau "
                                                   "n'ouvre ce type de document. Il est enregistré sous le nom « "
                                                   + nom(5) + " » dans le dossier « " + documents.string() + " »."});
    EXPECT_EQ(lit(documents / nom(5)), lit(pdf));
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(documents / nom(1))));
    EXPECT_TRUE(fs::is_empty(documents / nom(1)));
    EXPECT_EQ(lit(documents / nom(2)), "à garder");
    EXPECT_EQ(fs::read_symlink(documents / nom(3)), "nulle-part.pdf");
    EXPECT_FALSE(fs::exists(documents / "nulle-part.pdf"));
    EXPECT_EQ(fs::read_symlink(documents / nom(4)), nom(2));
    EXPECT_EQ(std::distance(fs::directory_iterator(documents), fs::directory_iterator()), 5);

    // A full documents disk: said as such; the document stays provisional
    // and nothing is left in the folder.
    DossierLimite limite(1 << 20, documents);
    if (!limite.toutLeDossier())
        GTEST_SKIP() << "the documents folder needs a small file system of its own (mounted as root)";
    limite.remplit();
    b.messages.clear();
    const fs::path provisoire = GenerePDF(b.source, {}, true);
    ASSERT_FALSE(provisoire.empty());
    EXPECT_EQ(b.messages, std::vector<std::string>{"Impossible d'ouvrir le document PDF : aucun programme du bureau "
                                                   "n'ouvre ce type de document. Il n'a pas pu être gardé dans le dossier « "
                                                   + documents.string() + " » (le disque est plein) : il est enregistré "
                                                                          "provisoirement sous le nom « "
                                                   + provisoire.filename().string() + " » dans le dossier « " + b.travailDossier().string() + " », qui est vidé à la fermeture du programme."});
    std::vector<std::string> restes;
    for (const auto& e : fs::directory_iterator(documents))
        restes.push_back(e.path().filename().string());
    EXPECT_EQ(restes, std::vector<std::string>{"remplissage"});
}

// With no printer installed, printing says so and renders nothing (it said
// « Impossible d'imprimer sur  : impossible d'ouvrir la sortie. »).
TEST(Sorties, PrintingWithNoPrinterSaysThatNoneIsInstalled)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed on this computer";
    Banc b;
    QPrinter imprimante(QPrinter::HighResolution);
    EXPECT_FALSE(ImprimeCopies(b.source, imprimante, 1));
    EXPECT_EQ(b.messages, std::vector<std::string>{"Aucune imprimante n'est installée sur cet ordinateur : rien n'a été "
                                                   "imprimé. Installez une imprimante, ou enregistrez le document en "
                                                   "PDF pour l'imprimer ailleurs."});
    EXPECT_EQ(b.source.rendus, 0);
}

// The save chooser opens in the folder of the document saved last, else in
// the user's documents folder, else in the home folder (it opened in the
// program's folder).
TEST(Sorties, TheSaveChooserOpensWhereTheUserSavesDocuments)
{
    Banc b;
    TempDir maison;
    const VariableTemporaire home("HOME", maison.path().string());
    const VariableTemporaire xdg("XDG_CONFIG_HOME", (maison.path() / ".config").string());
    EXPECT_EQ(DossierEnregistrement(), maison.path());
    fs::create_directories(maison.path() / "Documents");
    EXPECT_EQ(DossierEnregistrement(), maison.path() / "Documents");

    const fs::path premier = b.dossier.path() / "clients";
    const fs::path second = b.dossier.path() / "etudes";
    fs::create_directories(premier);
    fs::create_directories(second);
    ASSERT_TRUE(EnregistrerPdf(b.source, premier / "a.pdf", false));
    EXPECT_EQ(DossierEnregistrement(), premier);
    ASSERT_TRUE(EnregistrerWord(b.source, second / "b.doc", false));
    EXPECT_EQ(DossierEnregistrement(), second);
    ASSERT_TRUE(EnregistrerPdf(b.source, premier / "a.pdf", false)); // saved again: the last one
    EXPECT_EQ(DossierEnregistrement(), premier);
    fs::remove_all(premier);
    EXPECT_EQ(DossierEnregistrement(), maison.path() / "Documents");
}

TEST(Sorties, PrintsEveryPageWithTheCopyCount)
{
    Banc b;
    const fs::path pdf = b.dossier.path() / "imprimante.pdf";
    QPrinter imprimante(QPrinter::HighResolution);
    imprimante.setOutputFormat(QPrinter::PdfFormat);
    imprimante.setOutputFileName(QString::fromStdString(pdf.string()));
    ASSERT_TRUE(ImprimeCopies(b.source, imprimante, 2));
    EXPECT_EQ(imprimante.copyCount(), 2);
    IFC_REQUIRE_TOOL("pdfinfo");
    EXPECT_GE(pagesPdf(pdf), 2);
    EXPECT_NE(textePdf(pdf).find("Bilan social page 1"), std::string::npos);
}

// The Word output opened by a real word processor (skipped without one).
TEST(Sorties, WordOutputOpensInAWordProcessor)
{
    IFC_REQUIRE_TOOL("soffice");
    Banc b;
    const fs::path doc = b.dossier.path() / "etude.doc";
    ASSERT_TRUE(EnregistrerWord(b.source, doc, false));
    const std::string profil = "-env:UserInstallation=file://" + (b.dossier.path() / "profil").string();
    sortieCommande("cd '" + b.dossier.path().string() + "' && soffice " + profil
                   + " --headless --convert-to txt:Text '" + doc.string() + "' >/dev/null 2>&1");
    EXPECT_NE(lit(b.dossier.path() / "etude.txt").find("Bilan social"), std::string::npos);
}
