#include "EtudeGeneree.h"
#include "studies/PiedDePageTest.h"
#include "studies/PrevoyanceTestSupport.h"

#include "platform/windows/ScriptedRuntime.h"
#include "platform/windows/WindowDescription.h"
#include "print/Grapheur.h"
#include "print/ReportFrame.h"
#include "print/SysVek.h"
#include "reports/audit/InstalleImpressionsAudit.h"
#include "reports/audit/TIMPHOM.h"
#include "reports/optimisation/InstalleImpressionsOptimisation.h"
#include "reports/studies/InstalleImpressionsEtudes.h"
#include "services/BoiteMessage.h"
#include "services/ChampsFenetre.h"
#include "services/ContexteDossier.h"
#include "services/DonneesReference.h"
#include "services/DictionnaireImpression.h"
#include "services/WinDev.h"
#include "services/dossier/Interfa.h"
#include "services/dossier/Salaries.h"
#include "ifc/FacteursIFC.h"
#include "studies/Contrat85001.h"
#include "studies/DossierImpressionTest.h"
#include "studies/ChiffresSeuls.h"
#include "studies/FormesImprimees.h"
#include "studies/PonctuationImprimee.h"
#include "studies/FormulesEvaluation.h"
#include "studies/EtudeSociale.h"
#include "studies/ImpressionsEtude.h"
#include "studies/ImpressionsIFC.h"
#include "studies/RenduEtudeTest.h"
#include "reports/SortieDecochee.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kCle = "20260101000010";

// The prefix of counter n of the study key.
std::string prefixe(int n)
{
    const std::string c = std::to_string(n);
    return kCle.substr(0, 9) + std::string(5 - c.size(), '0') + c;
}

// The whole social audit of one small company, every section and chapter
// ticked: the wizard's rows, the preparation, the fill into a fresh store,
// and the preview's drawing of every document.
class EtudeSocialeCompleteTest : public PrevoyanceTest {
protected:
    void SetUp() override
    {
        PrevoyanceTest::SetUp();
        DateTravail = "20260101";
        CodeLogiciel = "CALVENTO";
        std::string erreur;
        ASSERT_TRUE(OuvreDossierImpression(data.path(), erreur)) << erreur;
        ajouteSociete();
        HLitRecherche("SOCIETE", "CODSOC", kSociete);
        SOCIETE.setText(societe::DebutEtude, "20230101");
        SOCIETE.setText(societe::FinEtude, "20251231");
        SOCIETE.setReal(societe::TAUXIS, 0.25f);
        SOCIETE.setReal(societe::CAPITAL, 50000);
        HModifie("SOCIETE");
        AnneeDebutEtude = 2023;
        AnneeFinEtude = 2025;
        ajoutePlafond("2025", 47100);
        ajoutePlafond("2026", 48060);
        InstalleImpressionsAudit();
        InstalleImpressionsEtudes();
        InstalleImpressionsOptimisation();
        ReportFrame::VideMemoire();
    }
    void TearDown() override
    {
        LibereVariables();
        ReportFrame::VideMemoire();
        StyleImpression2015 = false;
        EtatSimule = false;
        FermeDossierImpression();
        PrevoyanceTest::TearDown();
    }

    // The IFC edition's study of the company in both print styles, every
    // switch of its print window on and every person selected; `verifie`
    // reads each rendering.
    void etudesIFC(const std::function<void(const RenduEtude&)>& verifie)
    {
        CodeLogiciel = "IFC";
        const std::string param = CheminParamDTA;
        CheminParamDTA = (data.path() / "PARAM.DTA").string();
        FixeDossierProgramme(data.path());
        ScriptedRuntime& fenetre = installeScript("", data.path(), fs::path(IFC_SOURCE_DIR) / "resources" / "windows");
        for (const bool style2015 : {false, true}) {
            SCOPED_TRACE(style2015 ? "IFC, 2015 style" : "IFC, older style");
            generateur::CocheEtudeComplete(fenetre, -1);
            AfficheChamp("NVIMP", style2015 ? "O" : "N");
            PrepareImpressionIFC();
            LibereVariables();
            InitVariables();
            ImpEtudeIFC(kCle);
            ReportFrame::VideMemoire();
            verifie(rendEtude());
        }
        installWindowRuntime(nullptr);
        FixeDossierProgramme({});
        CheminParamDTA = param;
    }

    // The nil company's full studies in each edition, in both print styles,
    // every switch of the wizard on; `verifie` reads each rendering.
    void etudesNulles(const std::function<void(const RenduEtude&)>& verifie)
    {
        societeNulle();
        cocheTout();
        for (const char* edition : {"CALVENTO", "MERIDOCASTEL", "DIVERS"}) {
            CodeLogiciel = edition;
            PrepareImpressionEtude(selectionComplete());
            LibereVariables();
            InitVariables();
            ImpEtudeSociale(kCle);
            for (const bool style2015 : {false, true}) {
                SCOPED_TRACE(std::string(edition) + (style2015 ? ", 2015 style" : ", older style"));
                StyleImpression2015 = style2015;
                ReportFrame::VideMemoire();
                verifie(rendEtude());
            }
        }
    }

    // The documents other programs fill (the savings plans, article 83,
    // Madelin, remuneration and margin studies), every value their reports
    // read by name (from their sources) at "0", in both print styles;
    // `verifie` reads each rendering.
    void documentsDesAutresProgrammes(const std::function<void(const RenduEtude&)>& verifie,
                                      const std::string& valeur = "0")
    {
        std::set<std::string> noms;
        const std::regex lecture("Lit(?:Variable|Chiffre)\\(\"([A-Za-z0-9_]+)\"");
        for (const auto& f : fs::recursive_directory_iterator(fs::path(IFC_SOURCE_DIR) / "src" / "reports")) {
            if (!f.is_regular_file())
                continue;
            std::ifstream source(f.path());
            const std::string texte((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
            for (std::sregex_iterator m(texte.begin(), texte.end(), lecture), fin; m != fin; ++m)
                noms.insert((*m)[1]);
        }
        ASSERT_GT(noms.size(), 200u);
        const std::string tout = "O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,";
        for (const char* genre : {"IWPEE", "IWPERCO", "IW831", "IW832", "IW833", "IW834", "IWPIMPREMU", "IWPMRGDISPO",
                                  "IWIMPMRGDISP", "IWPIMPMRGN", "IWPMARGETNS", "IWIMPPRPA", "IWIMPPRPAD",
                                  "IWIMPDIVSAL", "IWIMPGDIVSAL", "IWIMPSALTNS", "IWIMPSIMMAD"})
            for (const bool style2015 : {false, true}) {
                SCOPED_TRACE(std::string(genre) + (style2015 ? ", 2015 style" : ", older style"));
                StyleImpression2015 = style2015;
                LibereVariables();
                InitVariables();
                for (const std::string& nom : noms)
                    EcritVariable(prefixe(11), nom, valeur);
                AjouteImpression(genre, prefixe(11), tout);
                verifie(rendEtude());
            }
    }

    // Every switch of the wizard's pages ticked, as the wizard leaves the
    // shipped rows (the social divider with them); the rows it never offers
    // stay as shipped.
    static void cocheTout()
    {
        for (HLitPremier("OPTIMP", "MOTCLEF"); !HEnDehors(); HLitSuivant("OPTIMP", "MOTCLEF")) {
            const std::string codtri = OPTIMP.text(optimp::CODTRI);
            if ((codtri < "E1" || codtri >= "E9") && NettoieChaine(OPTIMP.text(optimp::MOTCLEF), 2) != "EPAGESOCIAL")
                continue;
            OPTIMP.setText(optimp::SELECTION, "O");
            HModifie("OPTIMP");
        }
    }

    static void champsPersonne(const std::string& code, const std::function<void()>& modifie)
    {
        ASSERT_TRUE(relitPersonne(code)) << code;
        modifie();
        HModifie("CLISOC");
        ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done) << hfLastError();
    }

    // A self-employed head (key man, personal provident with a contract),
    // two associates with current accounts and shares of the capital (an
    // executive director, an article 36), a non-executive; each category's
    // rates and guarantees.
    static void societe()
    {
        ajoutePersonne({.code = "T1", .nom = "LIBERAL", .prenom = "Marc", .categorie = "0", .salaire = 45000});
        ajoutePersonne({.code = "C1", .nom = "DUPONT", .prenom = "Jean", .categorie = "1", .naissance = "19650301", .dirigeant = "1", .salaire = 90000});
        ajoutePersonne({.code = "A2", .nom = "MARTIN", .prenom = "Anne", .categorie = "2", .sexe = "2", .salaire = 40000});
        ajoutePersonne({.code = "N3", .nom = "BERNARD", .prenom = "Luc", .categorie = "3", .salaire = 28000});
        champsPersonne("T1", [] {
            CLISOC.setReal(clisoc::PartMarge, 0.3f);
            CLISOC.setReal(clisoc::FraisRemplacement, 40000);
            CLISOC.setText(clisoc::MajorationIS, "O");
        });
        champsPersonne("C1", [] {
            CLISOC.setText(clisoc::Associe, "O");
            CLISOC.setReal(clisoc::PartCapital, 0.6f);
            CLISOC.setReal(clisoc::Montants2, 60000, 1);
            CLISOC.setReal(clisoc::TrancheImpot, 0.41f);
            CLISOC.setReal(clisoc::CotisationPERE, 2000);
            CLISOC.setReal(clisoc::PartMarge, 0.2f);
            CLISOC.setReal(clisoc::FraisRemplacement, 30000);
        });
        champsPersonne("A2", [] {
            CLISOC.setText(clisoc::Associe, "O");
            CLISOC.setReal(clisoc::PartCapital, 0.4f);
            CLISOC.setReal(clisoc::Montants2, 25000, 1);
            CLISOC.setReal(clisoc::TrancheImpot, 0.3f);
        });
        champsPersonne("N3", [] { CLISOC.setReal(clisoc::CotisationPERE, 600); });
        // A second non-executive saver, in no list: the PERE category walk
        // alone prints him.
        ajoutePersonne({.code = "N4", .nom = "PETIT", .prenom = "Paul", .categorie = "3", .salaire = 26000});
        champsPersonne("N4", [] { CLISOC.setReal(clisoc::CotisationPERE, 400); });
        Contrat85001 contrat;
        contrat.garanties = {100000, 50000, 40, 2000, 3000};
        EcritContrat85001(contrat, "T1");

        for (const char* categorie : {"1", "2", "3"})
            for (const char* variante : {"E", "S"}) {
                taux(variante, categorie, {.maladie = 0.01f, .global = {0.02f}, .deces = {0.008f}, .incapacite = {0.012f}});
                garanties(variante, categorie,
                          {{prevsoc::MALCVDS, 2.0f}, {prevsoc::RENTEEDUC, 0.1f}, {prevsoc::FRAMALH1, 3}, {prevsoc::PRESTIN, 0.7f}, {prevsoc::RINV2, 0.6f}});
            }
        for (int annee : {2023, 2024, 2025}) {
            FINANCES.clear();
            FINANCES.setText(finances::CODSOC, kSociete);
            FINANCES.setText(finances::RUBRIQUE, "78011");
            FINANCES.setText(finances::ANNEE, std::to_string(annee));
            FINANCES.setReal(finances::MONTANT, 800000.f + 100000.f * static_cast<float>(annee - 2023));
            ajoute("FINANCES");
        }
    }

    // The same persons with nothing to their figures: no salary, no current
    // account, no turnover, no provident rate, a company without capital
    // nor tax rate.
    static void societeNulle()
    {
        HLitRecherche("SOCIETE", "CODSOC", kSociete);
        SOCIETE.setReal(societe::TAUXIS, 0);
        SOCIETE.setReal(societe::CAPITAL, 0);
        HModifie("SOCIETE");
        ajoutePersonne({.code = "T1", .nom = "LIBERAL", .prenom = "Marc", .categorie = "0", .salaire = 0});
        ajoutePersonne({.code = "C1", .nom = "DUPONT", .prenom = "Jean", .categorie = "1", .naissance = "19650301", .dirigeant = "1", .salaire = 0});
        ajoutePersonne({.code = "A2", .nom = "MARTIN", .prenom = "Anne", .categorie = "2", .sexe = "2", .salaire = 0});
        ajoutePersonne({.code = "N3", .nom = "BERNARD", .prenom = "Luc", .categorie = "3", .salaire = 0});
        for (const char* associe : {"C1", "A2"})
            champsPersonne(associe, [] { CLISOC.setText(clisoc::Associe, "O"); });
    }

    // Each place of `texte` where one of `trous` stands, with the words
    // around it.
    static void cherche(const std::string& texte, std::initializer_list<const char*> trous, std::vector<std::string>& v)
    {
        for (const char* trou : trous)
            for (size_t p = texte.find(trou); p != std::string::npos; p = texte.find(trou, p + 1)) {
                const size_t debut = p > 80 ? p - 80 : 0;
                v.push_back(texte.substr(debut, p + std::string(trou).size() + 20 - debut));
            }
    }

    // The gaps a nil amount or rate leaves in a whole text in capitals,
    // blanks collapsed ("aurait été de .", "=  par an", "Taux  %", "soit
    // net de PS", "du fonds :  %.", "s'élève à :  €"): a gap between two
    // texts shows too.
    static std::vector<std::string> trousDuTexte(const std::string& texte)
    {
        std::vector<std::string> v;
        cherche(texte, {" DE .", " DE ,", " DE %", " À .", " À ,", " À %", "= PAR ", "TAUX %", "SOIT NET", ": .", ": %.", ": €", "( -", "- )"}, v);
        return v;
    }

    // Each place of a whole text where a unit is glued to its figure
    // ("1.50%", "0€"), with the words before it. (Not read in the PDF:
    // pdftotext's layout joins a figure and its unit in a short cell whose
    // blank is drawn.)
    static std::vector<std::string> unitesCollees(const std::string& texte)
    {
        std::vector<std::string> v;
        const std::regex colle("[0-9](%|€)");
        for (std::sregex_iterator m(texte.begin(), texte.end(), colle), fin; m != fin; ++m) {
            const size_t p = static_cast<size_t>(m->position());
            const size_t debut = p > 60 ? p - 60 : 0;
            v.push_back(texte.substr(debut, p + 20 - debut));
        }
        return v;
    }

    // The lead-ins of a print with nothing after them: a line of running
    // text that ends on its colon and announces what follows ("d'une
    // cotisation de :") where the next text drawn is the next sentence,
    // with no table, list or figure between. One that ends on "de :"
    // announces a figure: a table's cell or a list's item must follow.
    static std::vector<std::string> introductionsSansSuite(const RenduEtude& r)
    {
        std::vector<const platform::page::TextOp*> textes;
        for (const auto& page : r.pages.pages)
            for (const auto& op : page.ops)
                if (const auto* t = std::get_if<platform::page::TextOp>(&op))
                    if (!t->footer && !blancsReduits(t->text).empty())
                        textes.push_back(t);
        const auto element = [](const std::string& texte) {
            return texte.starts_with("-") || texte.starts_with("*") || texte.starts_with("¤") || texte.starts_with("\"")
                || texte.starts_with("•");
        };
        std::vector<std::string> v;
        for (size_t i = 0; i + 1 < textes.size(); ++i) {
            const std::string intro = blancsReduits(textes[i]->text);
            if (textes[i]->cell || !intro.ends_with(":"))
                continue;
            const std::string suite = blancsReduits(textes[i + 1]->text);
            const bool phrase = !textes[i + 1]->cell && !element(suite) && suite.ends_with(".");
            const bool chiffre = textes[i + 1]->cell || element(suite);
            if (phrase || (intro.ends_with(" de :") && !chiffre))
                v.push_back(intro + " / " + suite);
        }
        return v;
    }

    // The gaps of a print: in its whole text (RenduEtude::texte), a unit
    // glued to its figure there, in each text as drawn two blanks after a
    // word that announces a figure ("taux technique de  comprenant") or a
    // rate without its figure ("Taux de rendement  %"), and a lead-in with
    // nothing after it.
    static std::vector<std::string> trous(const RenduEtude& r)
    {
        std::vector<std::string> v = trousDuTexte(r.texte);
        for (const std::string& collee : unitesCollees(r.texte))
            v.push_back(collee);
        const std::regex tauxSansChiffre("[Tt]aux[^%0-9]* %");
        for (const auto& page : r.pages.pages)
            for (const auto& op : page.ops)
                if (const auto* t = std::get_if<platform::page::TextOp>(&op)) {
                    cherche(sansBlancsFinaux(t->text), {" de  ", " à  ", " soit  ", " est  "}, v);
                    if (std::regex_search(t->text, tauxSansChiffre))
                        v.push_back(t->text);
                }
        for (const std::string& introduction : introductionsSansSuite(r))
            v.push_back(introduction);
        return v;
    }

    // The labels of a print whose figure is missing, each with its row:
    // a text that ends on its colon and the blank the figure would follow
    // ("Hypothèse de revalorisation du fonds : "), or the colon cell of a
    // parameter list, with nothing drawn to its right on its row. Not a
    // gap: a heading over a table, a list or a paragraph (most end on
    // their colon alone; "Remarques : "), the adviser and the telephone of
    // the cover (no figure, none in these dossiers), a paragraph line that
    // wraps after a colon (a whole line of running text).
    static std::vector<std::string> etiquettesSansChiffre(const RenduEtude& r)
    {
        std::vector<std::string> v;
        const std::regex etiquette(": +$");
        const auto sansChiffre = [](const std::string& texte) {
            const std::string t = blancsReduits(texte);
            return t.size() > 80 || t.starts_with("Remarque") || t.starts_with("Étude réalisée")
                || t.starts_with("Tél :") || t.starts_with("Fax :");
        };
        for (const auto& page : r.pages.pages) {
            std::vector<const platform::page::TextOp*> textes;
            for (const auto& op : page.ops)
                if (const auto* t = std::get_if<platform::page::TextOp>(&op))
                    textes.push_back(t);
            for (const auto* t : textes) {
                const auto surLaLigne = [t](const platform::page::TextOp* u) { return std::abs(u->yMm - t->yMm) < 0.5; };
                const bool seule = std::none_of(textes.begin(), textes.end(), [&](const platform::page::TextOp* u) {
                    return surLaLigne(u) && u->xMm > t->xMm && !blancsReduits(u->text).empty();
                });
                if (seule && ((std::regex_search(t->text, etiquette) && !sansChiffre(t->text)) || (t->cell && blancsReduits(t->text) == ":"))) {
                    std::string ligne;
                    for (const auto* u : textes)
                        if (surLaLigne(u))
                            ligne += u->text + " ";
                    v.push_back(ligne);
                }
            }
        }
        return v;
    }

    // ---- Formulas and lead-ins --------------------------------------------
    // The pages of the documents whose formulas and parameter lists print
    // every figure, 0 included: the director's retirement and the current
    // account. (The company page's identity, the valuation's hypotheses
    // and fractions and the business interruption's contract still print a
    // label alone where their value is absent.)
    static std::vector<const platform::page::RecordedPage*> pagesDesFormules(const RenduEtude& r)
    {
        std::vector<const platform::page::RecordedPage*> v;
        for (size_t i = 0; i < r.pages.pages.size() && i < r.feuilles.size(); ++i) {
            const auto document = static_cast<size_t>(r.feuilles[i].Document);
            const std::string code = document < r.requetes.size() ? r.requetes[document].substr(0, r.requetes[document].find(',')) : "";
            if (code == "IWPIMRETP" || code == "IWPIMPCCA")
                v.push_back(&r.pages.pages[i]);
        }
        return v;
    }

    // The formula rows with an operand or a result missing: in a row that
    // holds an equals sign ("X", "-", "=" and "% =" each a cell), an
    // operator with a colon, another operator or the row's end where a
    // figure belongs ("Montant des intérêts déductibles : X 5.00 % =",
    // "75 000 € X =", "Intérêts soumis au P.L. : 0 X % = 0 €"). Not read:
    // the fractions (a rule in the row, the operands above and under it)
    // and a sign alone on its row between the rows of a formula.
    static std::vector<std::string> formulesIncompletes(const RenduEtude& r)
    {
        const auto operateur = [](const std::string& t) { return t == "X" || t == "x" || t == "-" || t == "=" || t == "% ="; };
        const auto regle = [](const std::string& t) { return t.find("___") != std::string::npos; };
        std::vector<std::string> v;
        for (const auto* page : pagesDesFormules(r))
            for (const auto& ligne : lignesDuCorps(*page)) {
                std::vector<std::string> cellules;
                for (const auto* t : ligne)
                    cellules.push_back(blancsReduits(t->text));
                const bool formule = cellules.size() > 1 && std::none_of(cellules.begin(), cellules.end(), regle)
                    && std::any_of(cellules.begin(), cellules.end(), [](const std::string& c) { return c == "=" || c == "% ="; });
                bool trou = false;
                for (size_t i = 0; formule && i < cellules.size(); ++i) {
                    if (!operateur(cellules[i]))
                        continue;
                    const bool avant = i > 0 && !operateur(cellules[i - 1]) && cellules[i - 1] != ":";
                    const bool apres = i + 1 < cellules.size() && !operateur(cellules[i + 1]);
                    trou = trou || !avant || !apres;
                }
                if (trou) {
                    std::string texte;
                    for (const std::string& c : cellules)
                        texte += c + " | ";
                    v.push_back(texte);
                }
            }
        return v;
    }

    // The labels of a parameter list or a formula without their figure: a
    // colon cell with nothing drawn to its right on its row ("Rente non
    // réversible :", "Total impôts payés :").
    static std::vector<std::string> deuxPointsSansValeur(const RenduEtude& r)
    {
        std::vector<std::string> v;
        for (const auto* page : pagesDesFormules(r))
            for (const auto& ligne : lignesDuCorps(*page))
                if (ligne.back()->cell && blancsReduits(ligne.back()->text) == ":") {
                    std::string texte;
                    for (const auto* t : ligne)
                        texte += blancsReduits(t->text) + " ";
                    v.push_back(texte);
                }
        return v;
    }

    // The lead-ins and sub-headings at a page's foot whose next page is of
    // the same document.
    static std::vector<std::string> introductionsEnBasDePage(const RenduEtude& r)
    {
        std::vector<int> documents;
        for (const Tpage& f : r.feuilles)
            documents.push_back(f.Document);
        return ::introductionsEnBasDePage(r.pages, documents);
    }

    // What a reader finds unfinished in a print's formulas and lead-ins: a
    // formula with a figure missing, a label or a list's lead-in with
    // nothing after it, a lead-in at a page's foot.
    static std::vector<std::string> formulesEtIntroductions(const RenduEtude& r)
    {
        std::vector<std::string> v = formulesIncompletes(r);
        for (const std::vector<std::string>& autres : {deuxPointsSansValeur(r), introductionsSansSuite(r), introductionsEnBasDePage(r)})
            v.insert(v.end(), autres.begin(), autres.end());
        return v;
    }
    // ---- end of formulas and lead-ins --------------------------------------

    // The text without the blanks at its end.
    static std::string sansBlancsFinaux(const std::string& texte)
    {
        return texte.substr(0, texte.find_last_not_of(' ') + 1);
    }

    // The wizard's person rows: every person of every list ticked, and an
    // executive category walk of the PERE (a row without person).
    static SelectionEtude selectionComplete()
    {
        SelectionEtude s;
        ChargePersonnesEtude(s);
        s.associesCoches.assign(s.associes.size(), true);
        s.humaine.assign(s.humaine.size(), true);
        const auto coche = [](const PersonneEtude& p) { return NettoieChaine(p.Code, 2) != "N4"; };
        for (size_t k = 0; k < 3; ++k) {
            for (auto* coches : {&s.retraite, &s.prevoyance, &s.bulletins, &s.pere})
                for (size_t j = 0; j < s.personnes[k + 1].size(); ++j)
                    (*coches)[k][j] = coche(s.personnes[k + 1][j]);
            s.synthese[k] = true;
        }
        s.passif.fill("O");
        const std::string motClef = std::string("III") + kSociete;
        SupprimeLignesInterfa("III");
        AjouteLigneInterfa(motClef, "", 0, 0, "1,");
        for (size_t i = 0; i < s.associes.size(); ++i)
            AjouteLigneInterfa(motClef, "ECCA", 0, static_cast<int32_t>(i + 1), s.associes[i].Cle + ",");
        int32_t n = 0;
        for (size_t c : {0u, 1u})
            for (const PersonneEtude& p : s.personnes[c])
                AjouteLigneInterfa(motClef, "EHUMAINE", 0, ++n, p.Code + ",");
        for (const char* code : {"ERETRAITEP", "EPREVOYANP", "EBULPAI", "EPERE"})
            for (int c = 1; c <= 3; ++c) {
                int32_t j = 0;
                for (const PersonneEtude& p : s.personnes[static_cast<size_t>(c)])
                    if (coche(p))
                        AjouteLigneInterfa(motClef, code + std::to_string(c), c, ++j, p.Code + ",");
            }
        for (const PersonneEtude& p : s.personnes[0])
            AjouteLigneInterfa(motClef, "EPREVOYANP0", 0, 1, p.Code + ",");
        AjouteLigneInterfa(motClef, "EPERE1", 1, 9, ",");
        for (int c = 1; c <= 3; ++c)
            AjouteLigneInterfa(motClef, "EBULPAIZ" + std::to_string(c), c, 0, ",");
        AjouteLigneInterfa(motClef, "EIFCG3", 1, 1, "O,O,O,");
        AjouteLigneInterfa(motClef, "passif", 1, 1, "O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,");
        return s;
    }

    // The full audit of the company, every section and person ticked, filled
    // into the report value store.
    static void remplitAuditComplet()
    {
        societe();
        cocheTout();
        PrepareImpressionEtude(selectionComplete());
        InitVariables();
        ImpEtudeSociale(kCle);
    }

    // Every text the pages of one document draw, as RenduEtude::texte.
    static std::string texteDuDocument(const RenduEtude& r, const std::string& requete)
    {
        const auto it = std::find(r.requetes.begin(), r.requetes.end(), requete);
        EXPECT_NE(it, r.requetes.end()) << requete;
        const int document = static_cast<int>(it - r.requetes.begin());
        std::string brut;
        for (size_t i = 0; i < r.feuilles.size() && i < r.pages.pages.size(); ++i)
            if (r.feuilles[i].Document == document)
                for (const auto& op : r.pages.pages[i].ops)
                    if (const auto* t = std::get_if<platform::page::TextOp>(&op))
                        brut += t->text + " ";
        return enCapitales(blancsReduits(brut));
    }

    // "CODE,counter" of each request, in order.
    static std::vector<std::string> requetes()
    {
        std::vector<std::string> v;
        PremiereImpression();
        for (std::string l = ImpressionSuivante(); !l.empty(); l = ImpressionSuivante()) {
            const size_t virgule = l.find(',');
            v.push_back(l.substr(0, virgule + 1) + std::to_string(std::stoi(l.substr(virgule + 10))));
        }
        return v;
    }
};

// One fill of the whole study: each document under the next prefix (two
// for a collective provident category, past the extra prefixes the current
// accounts and the PERE category walk take), named after the company; the
// preview draws every document with its own class, within the pages, and
// the documents of the company and director studies print their values.
TEST_F(EtudeSocialeCompleteTest, EverySectionQueuedInOrderAndDrawnWithinThePages)
{
    societe();
    cocheTout();
    const SelectionEtude selection = selectionComplete();
    PrepareImpressionEtude(selection);
    InitVariables();
    ImpEtudeSociale(kCle);
    // The PERE walk takes the category the person sections left: "3".
    EXPECT_EQ(CategorieCourante, "3");
    EXPECT_EQ(requetes(),
              (std::vector<std::string>{
                  "IWPPGARDE,11",
                  "IWPIMPSOC,12",
                  "IWPIMPHOM,13",
                  "IWPIMPFIN,14",
                  "IWPIMPEVA,15",
                  "IWPIMPCCA,16",
                  "IWPIMPCCA,17",
                  "IWPIMPPERT,18",
                  "IWPSOCIAL,19",
                  "IWPIMRETG,20",
                  "IWPIMRETG,21",
                  "IWPIMRETG,22",
                  "IWPIMRETP,23",
                  "IWPIMRETP,24",
                  "IWPIMRETP,25",
                  "IWIMPPREVG,27",
                  "IWIMPPREVG,28",
                  "IWIMPPREVG,30",
                  "IWIMPPREVG,31",
                  "IWIMPPREVG,33",
                  "IWIMPPREVG,34",
                  "IWIMPPREVP0,35",
                  "IWIMPPREVP,36",
                  "IWIMPPREVP,37",
                  "IWIMPPREVP,38",
                  "IWETATCS,39",
                  "IWETATCS,40",
                  "IWIMPPERE,41",
                  "IWIMPPERE,42",
                  "IWIMPPERE,43",
                  "IWIMPPERE,44",
                  "IWIMPPERE,45",
                  "IWPIFC,46",
                  "IWPIFC2,47",
                  "IWETATC,48",
                  "IWETATC,49",
                  "IWETATC,50",
                  "IWETATC,51",
                  "IWETATC,52",
                  "IWETATC,53",
              }));
    TrieVariables();
    // The company's name under every document the driver names, and under
    // the second associate's and the simulated provident documents, which
    // their preparers name.
    for (int n : {14, 15, 16, 17, 18, 23, 24, 25, 27, 28, 30, 31, 33, 34, 35, 36, 37, 38})
        EXPECT_EQ(LitVariableCode(prefixe(n), "NOMSOCIETE"), "SOCIETE TEST") << n;
    // Nothing under the counters the collective provident skips.
    for (int n : {26, 29, 32})
        for (const std::string& l : LignesVariables())
            EXPECT_NE(l.rfind(prefixe(n), 0), 0u) << l;
    // The person documents of each category, the PERE walk of category 3
    // numbering its two savers.
    EXPECT_EQ(LitVariableCode(prefixe(35), "PREVOYNOM"), "Marc LIBERAL");
    EXPECT_EQ(LitVariableCode(prefixe(37), "PREVNOM"), "Anne MARTIN");
    EXPECT_EQ(LitVariableCode(prefixe(41), "1PERENOM"), "Monsieur DUPONT Jean");
    EXPECT_EQ(LitVariableCode(prefixe(42), "1PERENOM"), "Monsieur BERNARD Luc");
    EXPECT_EQ(LitVariableCode(prefixe(43), "PERENO"), "2");
    EXPECT_EQ(LitVariableCode(prefixe(43), "2PERENOM"), "Monsieur PETIT Paul");
    EXPECT_EQ(LitVariableCode(prefixe(44), "1PERENOM"), "Madame MARTIN Anne");

    for (bool style2015 : {false, true}) {
        SCOPED_TRACE(style2015);
        StyleImpression2015 = style2015;
        ReportFrame::VideMemoire();
        const RenduEtude r = rendEtude();
        EXPECT_EQ(r.requetes.size(), 40u);
        const auto chapitres = [&](const std::string& code) {
            std::vector<std::string> v;
            for (const std::string& c : r.chapitres)
                if (c.find(";" + code + ";") != std::string::npos)
                    v.push_back(c);
            return v;
        };
        EXPECT_EQ(chapitres("IWPIMPPERT"), (std::vector<std::string>{"Dommage;IWPIMPPERT;1", "Homme clé;IWPIMPPERT;3", "Homme clé;IWPIMPPERT;5"}));
        EXPECT_EQ(chapitres("IWIMPPREVG").size(), 24u);
        EXPECT_EQ(chapitres("IWIMPPREVP0"), (std::vector<std::string>{"Garanties personnelles (existant);IWIMPPREVP0;2", "Garanties personnelles (simulé);IWIMPPREVP0;3"}));
        EXPECT_EQ(chapitres("IWIMPPREVP").size(), 6u);
        EXPECT_EQ(chapitres("IWIMPPERE").size(), 10u);
        // Each associate's current-account document: the company chapter in
        // the first only, the second's own partner chapter with no divider.
        EXPECT_EQ(chapitres("IWPIMPCCA"),
                  (std::vector<std::string>{"Simulé;IWPIMPCCA;2", "simulé;IWPIMPCCA;3", "simulé;IWPIMPCCA;2"}));
        const std::string premier = texteDuDocument(r, "IWPIMPCCA," + prefixe(16));
        const std::string second = texteDuDocument(r, "IWPIMPCCA," + prefixe(17));
        EXPECT_NE(premier.find("SITUATION POUR L'ENTREPRISE"), std::string::npos);
        EXPECT_NE(premier.find("M. JEAN DUPONT"), std::string::npos);
        EXPECT_EQ(second.find("SITUATION POUR L'ENTREPRISE"), std::string::npos) << second;
        EXPECT_EQ(second.find("JEAN DUPONT"), std::string::npos) << second;
        EXPECT_NE(second.find("SITUATION POUR L'ASSOCIÉ MME ANNE MARTIN"), std::string::npos) << second;
        EXPECT_EQ(chapitres("IWPIMRETP").size(), 9u);
        // The values of the business interruption and provident documents.
        EXPECT_EQ(valeursAbsentes(r, prefixe(18), "NBPERTE_HUMAINE|PERCOLNB|PERTABNB"), std::vector<std::string>{});
        const std::string collectif = "TXDC|TXI|PRDC|PRIC|TXDCNB1|TXINB1|PRDCNB1|PRICNB1|TXDCLG1|TXILG1|PRDCLG1|PRICLG1";
        for (int n : {27, 28, 30, 31, 33, 34})
            EXPECT_EQ(valeursAbsentes(r, prefixe(n), collectif), std::vector<std::string>{}) << n;
        for (int n : {36, 37, 38})
            EXPECT_EQ(valeursAbsentes(r, prefixe(n), "[ES]PRECOLNB[123]|[ES]PRECOL23[0-9]{3}"), std::vector<std::string>{})
                << n;
        EXPECT_EQ(valeursAbsentes(r, prefixe(35), style2015 ? "[ES]PREVOYCOLNB[123]|PREVOYNOM" : "[ES]PREVOYCOLNB[123]"),
                  std::vector<std::string>{});
        const std::string pdf = texteDuPdfEtude(r, data.path() / (style2015 ? "etude-2015.pdf" : "etude.pdf"));
        if (pdf.empty())
            continue;
        for (const std::string& attendu :
             {std::string("M. Marc LIBERAL joue un rôle important"), std::string("Au titre de la garantie décès, la société SOCIETE TEST cotise"),
              std::string("En cas de décès de Mme Anne MARTIN"), std::string("Monsieur PETIT Paul"),
              LitVariableCode(prefixe(18), "0002PEHTAB1COL3010"), LitVariableCode(prefixe(28), "PRDCCOL2003")})
            EXPECT_NE(pdf.find(blancsReduits(attendu)), std::string::npos) << attendu;
    }
}

// Every other chapter of each document unticked in the preview, then the
// others: the outputs print the pages the screen leaves ticked, in both
// styles.
TEST_F(EtudeSocialeCompleteTest, TheOutputsPrintThePagesLeftTicked)
{
    remplitAuditComplet();
    TrieVariables();
    for (bool style2015 : {false, true})
        for (bool premier : {true, false}) {
            SCOPED_TRACE(std::string(style2015 ? "2015" : "older") + (premier ? ", odd chapters" : ", even chapters"));
            StyleImpression2015 = style2015;
            ApercuDecoche a;
            EXPECT_EQ(differenceUnSurDeux(a.rendu, a.ecran.document(), premier), "");
        }
}

// The wizard's eight pages with every switch on and every person of every
// list ticked, then printed: each section the pages offer queues its
// documents, and no document prints a divider without a chapter after it,
// nor a page that holds nothing but its title and footer.
TEST_F(EtudeSocialeCompleteTest, EverySwitchOfTheWizardPrintsAChapterUnderEachDivider)
{
    societe();
    const fs::path fenetres = fs::path(IFC_SOURCE_DIR) / "resources" / "windows";
    std::string script;
    for (int page = 1; page <= 8; ++page) {
        const std::string code = "IMPLST" + std::to_string(page);
        const auto description = loadWindowDescription(fenetres, code);
        ASSERT_TRUE(description) << code;
        script += "expect window " + code + "\n";
        for (const WindowField& f : description->fields) {
            if (f.kind == "switch" && f.name != "INT_VERSIONIMPRESSIONS")
                script += "set " + f.name + "=1\n";
            else if (f.kind == "list" && f.multi)
                script += "select " + f.name + "=*\n";
        }
        script += page < 8 ? "answer SUI\n" : "answer TF0\npreview close\n";
    }
    ScriptedRuntime& r = installeScript(script, data.path(), fenetres);
    ChoixImpressionsEtude();
    EXPECT_NO_THROW(r.finish());
    installWindowRuntime(nullptr);
    ModuleWinDevDemarre = false;
    // Every page's rows read back ticked, and the social divider with them;
    // the rows no page offers stay as shipped.
    for (HLitPremier("OPTIMP", "MOTCLEF"); !HEnDehors(); HLitSuivant("OPTIMP", "MOTCLEF")) {
        const std::string m = NettoieChaine(OPTIMP.text(optimp::MOTCLEF), 2);
        const bool coche = OPTIMP.text(optimp::CODTRI) >= "E1" || m == "EPAGESOCIAL";
        EXPECT_EQ(OPTIMP.text(optimp::SELECTION), coche ? "O" : "N") << m;
    }

    InitVariables();
    ImpEtudeSociale(kCle);
    for (bool style2015 : {false, true}) {
        SCOPED_TRACE(style2015);
        StyleImpression2015 = style2015;
        ReportFrame::VideMemoire();
        const RenduEtude rendu = rendEtude();
        std::set<std::string> genres;
        for (const std::string& q : rendu.requetes)
            genres.insert(q.substr(0, q.find(',')));
        EXPECT_EQ(genres, (std::set<std::string>{"IWPPGARDE", "IWPIMPSOC", "IWPIMPHOM", "IWPIMPFIN", "IWPIMPEVA", "IWPIMPCCA", "IWPIMPPERT", "IWPSOCIAL", "IWPIMRETG", "IWPIMRETP", "IWIMPPREVG", "IWIMPPREVP0", "IWIMPPREVP", "IWETATCS", "IWIMPPERE", "IWPIFC", "IWPIFC2", "IWETATC"}));
        // By document: its divider pages and the body texts of its chapter pages.
        std::map<int, int> intercalaires, chapitres;
        ASSERT_EQ(rendu.feuilles.size(), rendu.pages.pages.size());
        for (size_t i = 0; i < rendu.feuilles.size(); ++i) {
            const Tpage& f = rendu.feuilles[i];
            if (f.Chapitre <= 1) {
                ++intercalaires[f.Document];
                continue;
            }
            ++chapitres[f.Document];
            int contenus = 0; // texts under the title band, pictures
            for (const auto& op : rendu.pages.pages[i].ops) {
                if (const auto* t = std::get_if<platform::page::TextOp>(&op))
                    contenus += !t->footer && t->yMm > 40 && !blancsReduits(t->text).empty() ? 1 : 0;
                else if (std::holds_alternative<platform::page::PictureOp>(op))
                    ++contenus;
            }
            EXPECT_GT(contenus, 0) << "page " << i + 1 << " of " << rendu.requetes[static_cast<size_t>(f.Document)];
        }
        // The cover and the social divider are dividers of their own.
        for (const auto& [document, n] : intercalaires) {
            const std::string& requete = rendu.requetes[static_cast<size_t>(document)];
            if (requete.rfind("IWPPGARDE,", 0) != 0 && requete.rfind("IWPSOCIAL,", 0) != 0) {
                EXPECT_GT(chapitres[document], 0) << "a bare divider: " << requete;
            }
        }
    }
}

// A company whose figures are all nil, every section ticked: in each
// edition and both print styles, every document names its nil amounts and
// rates ("0 €", "0.00 %", "Taux 0,00 %") where a sentence or a legend states
// them, none leaves a gap, glues a unit to its figure or leaves a lead-in
// without what it announces (an article 83 contribution without rates).
TEST_F(EtudeSocialeCompleteTest, ANilCompanyPrintsNoGapWhereAnAmountOrARateStands)
{
    societeNulle();
    cocheTout();
    for (const char* edition : {"CALVENTO", "MERIDOCASTEL", "DIVERS"}) {
        CodeLogiciel = edition;
        PrepareImpressionEtude(selectionComplete());
        LibereVariables();
        InitVariables();
        ImpEtudeSociale(kCle);
        for (const bool style2015 : {false, true}) {
            SCOPED_TRACE(std::string(edition) + (style2015 ? ", 2015 style" : ", older style"));
            StyleImpression2015 = style2015;
            ReportFrame::VideMemoire();
            const RenduEtude r = rendEtude();
            // The study is whole: each kind of document prints.
            std::set<std::string> genres;
            for (const std::string& q : r.requetes)
                genres.insert(q.substr(0, q.find(',')));
            EXPECT_EQ(genres, (std::set<std::string>{"IWPPGARDE", "IWPIMPSOC", "IWPIMPHOM", "IWPIMPFIN", "IWPIMPEVA", "IWPIMPCCA", "IWPIMPPERT", "IWPSOCIAL", "IWPIMRETG", "IWPIMRETP", "IWIMPPREVG", "IWIMPPREVP0", "IWIMPPREVP", "IWETATCS", "IWIMPPERE", "IWPIFC", "IWPIFC2", "IWETATC"}));
            EXPECT_EQ(trous(r), std::vector<std::string>{});
            // The PDF the user saves reads the same.
            const std::string pdf = texteDuPdfEtude(r, data.path() / (std::string("nul-") + edition + ".pdf"));
            EXPECT_EQ(trousDuTexte(enCapitales(pdf)), std::vector<std::string>{});
        }
    }

    // The IFC edition's study of the same company, every switch of its print
    // window on and every person selected.
    etudesIFC([&](const RenduEtude& r) {
        EXPECT_GT(r.requetes.size(), 10u);
        EXPECT_EQ(trous(r), std::vector<std::string>{});
        const std::string pdf = texteDuPdfEtude(r, data.path() / "nul-IFC.pdf");
        EXPECT_EQ(trousDuTexte(enCapitales(pdf)), std::vector<std::string>{});
    });
}

// The documents other programs fill (the savings plans, article 83, Madelin,
// remuneration and margin studies) for a person and a company at 0: every
// value their reports read by name holds "0". In both print styles, none
// leaves a gap where an amount or a rate stands, nor a label without its
// figure ("Hypothèse de revalorisation du fonds : ", a parameter list's
// "Taux technique de la rente :" over an empty cell). (The executives' social
// guarantee is left out: its report formats no figure, it prints the
// sentences the other program wrote, which "0" would stand for.)
TEST_F(EtudeSocialeCompleteTest, TheDocumentsOtherProgramsFillPrintNoGapAtZero)
{
    documentsDesAutresProgrammes([&](const RenduEtude& r) {
        EXPECT_EQ(trous(r), std::vector<std::string>{});
        EXPECT_EQ(etiquettesSansChiffre(r), std::vector<std::string>{});
    });
}

// --- The French a client reads, and one set of age bands -------------------

// Forms that must appear nowhere in a study, as its whole text in capitals
// reads them: misspelt words, capitals without their accents, other
// spellings of turn-over, and the age bands that overlapped.
const std::vector<std::string> kFormesFautives = {
    "CHARGE SOCIALES PATRONALE", "CONCERNANT,", "MÉDAILLE VERMEIL", "11° ANNÉE", "AU DELÀ", "ANNÉE-AGE", "(IFC+",
    "AU MOMENT DE RETRAITE", "SUIVANTES:", "INDEMNITES", "CARRIERE", "CATEGORIES", "PREVISIONS", "ETALEMENT",
    "RETRAITE ESTIMEE", "LA REMUNERATION", " AGE ", " ETUDE ", "TURN OVER", "TURNOVER", "TURN_OVER", "20-30",
    "30-40", "40-50", "50-60", "> 60", "FISCALITE", "INTERETS", "L'ASSOCIE", "ECONOMIE"};

// Each faulty form found in a text in capitals, with the words around it.
std::vector<std::string> formesFautives(const std::string& texte)
{
    std::vector<std::string> v;
    const std::string t = " " + texte + " ";
    for (const std::string& forme : kFormesFautives)
        for (size_t p = t.find(forme); p != std::string::npos; p = t.find(forme, p + 1)) {
            const size_t debut = p > 50 ? p - 50 : 0;
            v.push_back(forme + ": " + t.substr(debut, p + forme.size() + 30 - debut));
        }
    return v;
}

// The texts drawn just under each cell `titre` of a stacked heading, in the
// same column: the heading's next row.
std::vector<std::string> sousLeTitre(const RenduEtude& r, const std::string& titre)
{
    std::vector<std::string> v;
    for (const auto& page : r.pages.pages) {
        std::vector<const platform::page::TextOp*> cellules;
        for (const auto& op : page.ops)
            if (const auto* t = std::get_if<platform::page::TextOp>(&op); t && t->cell)
                cellules.push_back(t);
        for (const auto* t : cellules) {
            if (blancsReduits(t->text) != titre)
                continue;
            const platform::page::TextOp* dessous = nullptr;
            for (const auto* u : cellules)
                if (std::abs(u->xMm - t->xMm) < 1 && u->yMm > t->yMm + 0.5 && (!dessous || u->yMm < dessous->yMm))
                    dessous = u;
            if (dessous)
                v.push_back(blancsReduits(dessous->text));
        }
    }
    return v;
}

// The age bands of the pyramid window's table, as the screen shows them.
std::vector<std::string> bandesDeLaFenetre()
{
    std::ifstream f(fs::path(IFC_SOURCE_DIR) / "resources" / "windows" / "PYRAMIDE.json");
    const std::string json((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const size_t grille = json.find("\"grid\"");
    const size_t debut = json.find("\"columns\"", grille);
    const std::string colonnes = json.substr(debut, json.find(']', debut) - debut);
    std::vector<std::string> v;
    const std::regex chaine("\"([^\"]*)\"");
    for (std::sregex_iterator m(colonnes.begin(), colonnes.end(), chaine), fin; m != fin; ++m)
        if ((*m)[1] != "columns" && (*m)[1] != "Effectif")
            v.push_back((*m)[1]);
    return v;
}

// The whole audit and the IFC edition's study of the same company, in both
// print styles, with their PDF: no faulty form, the cover's fax label with its
// blank, the medals' gratification heading in the singular; the workforce
// table, the printed pyramid and the turnover table name the age bands as the
// pyramid window does, and a person of exactly 30 or 60 is counted, and his
// turnover rate read, in the band so named.
TEST_F(EtudeSocialeCompleteTest, TheStudiesPrintCorrectFrenchAndThePyramidWindowsAgeBands)
{
    const std::vector<std::string> bandes = bandesDeLaFenetre();
    ASSERT_EQ(bandes, (std::vector<std::string>{"< 20 ans", "20-29 ans", "30-39 ans", "40-49 ans", "50-59 ans", "60 ans et +"}));
    std::string ligneDesBandes;
    for (const std::string& b : bandes)
        ligneDesBandes += (ligneDesBandes.empty() ? "" : " ") + enCapitales(b);
    const auto occurrences = [](const std::string& texte, const std::string& motif) {
        size_t n = 0;
        for (size_t p = texte.find(motif); p != std::string::npos; p = texte.find(motif, p + 1))
            ++n;
        return n;
    };
    const auto verifie = [&](const RenduEtude& r, const std::string& pdf, size_t tableauxDeBandes) {
        EXPECT_EQ(formesFautives(r.texte), std::vector<std::string>{});
        for (const auto& page : r.pages.pages)
            for (const auto& op : page.ops)
                if (const auto* t = std::get_if<platform::page::TextOp>(&op); t && t->text.starts_with("Fax :")) {
                    EXPECT_TRUE(t->text.starts_with("Fax : ")) << t->text;
                }
        for (const std::string& sous : sousLeTitre(r, "Gratification"))
            EXPECT_EQ(sous, "attribuée");
        // The workforce and turnover tables' headings.
        EXPECT_EQ(occurrences(r.texte, ligneDesBandes), tableauxDeBandes) << r.texte;
        if (pdf.empty())
            return;
        const std::string capitales = enCapitales(pdf);
        EXPECT_EQ(formesFautives(capitales), std::vector<std::string>{});
        EXPECT_EQ(occurrences(capitales, ligneDesBandes), tableauxDeBandes) << pdf;
    };

    remplitAuditComplet();
    for (const bool style2015 : {false, true}) {
        SCOPED_TRACE(style2015 ? "audit, 2015 style" : "audit, older style");
        StyleImpression2015 = style2015;
        ReportFrame::VideMemoire();
        const RenduEtude r = rendEtude();
        verifie(r, texteDuPdfEtude(r, data.path() / "francais-audit.pdf"), 2);
    }

    etudesIFC([&](const RenduEtude& r) {
        verifie(r, texteDuPdfEtude(r, data.path() / "francais-IFC.pdf"), 2);
    });

    // The printed pyramid's labels (drawn slanted in its picture).
    {
        ReportBench b;
        TIMPHOM& hommes = b.imprime<TIMPHOM>("IWPIMPHOM", "N,N,N,N,N");
        FixeCodeCourant(kPrefixeBanc);
        std::vector<std::string> etiquettes;
        for (const std::string& l : hommes.descripteurPyramide())
            if (l.starts_with("#ETIQUETTES="))
                etiquettes.push_back(l.substr(12));
        EXPECT_EQ(etiquettes, bandes);
    }

    // Exactly 30 and exactly 60: counted in the headcount element of the band
    // so named (element 2 is the first band), and valued with that band's
    // turnover rate (the rate of the year the age is reached).
    const auto element = [&](const std::string& bande) {
        return static_cast<int>(std::find(bandes.begin(), bandes.end(), bande) - bandes.begin()) + 2;
    };
    for (const auto& [age, bande] : {std::pair{30, "30-39 ans"}, std::pair{60, "60 ans et +"}}) {
        SCOPED_TRACE(age);
        EXPECT_EQ(ElementTrancheAge(age), element(bande));
        EXPECT_EQ(ElementTrancheAge(age - 0.01), element(bande) - 1);
        TauxTurnoverIFC taux{};
        taux[static_cast<size_t>(element(bande) - 1)] = 0.1f; // the rate the print's column shows, element - 1 from 0
        EXPECT_FLOAT_EQ(ProbaTurnoverIFC(taux, 1, age - 1, age), 0.9f);
        EXPECT_FLOAT_EQ(ProbaTurnoverIFC(taux, 1, age - 2, age - 1), 1.0f);
    }
}

// ---- Formulas and lead-ins --------------------------------------------------
// The full audit of a company with figures, and the studies of a company
// whose figures are all nil (each edition, and the IFC edition's study), in
// both print styles: every formula row prints its operands and its result
// ("0 €", "0,00 %" at 0), every label its figure (the article 83 page's
// annuities), and no lead-in ends a page whose next page holds what it
// introduces.
TEST_F(EtudeSocialeCompleteTest, FormulasAndLeadInsOfTheFullAuditAreWhole)
{
    remplitAuditComplet();
    for (const bool style2015 : {false, true}) {
        SCOPED_TRACE(style2015 ? "2015 style" : "older style");
        StyleImpression2015 = style2015;
        ReportFrame::VideMemoire();
        const RenduEtude r = rendEtude();
        ASSERT_EQ(r.feuilles.size(), r.pages.pages.size());
        EXPECT_EQ(formulesEtIntroductions(r), std::vector<std::string>{});
    }
}

TEST_F(EtudeSocialeCompleteTest, FormulasAndLeadInsOfANilCompanyAreWhole)
{
    etudesNulles([&](const RenduEtude& r) {
        EXPECT_EQ(formulesEtIntroductions(r), std::vector<std::string>{});
    });
    etudesIFC([&](const RenduEtude& r) {
        EXPECT_EQ(formulesEtIntroductions(r), std::vector<std::string>{});
    });
}
// ---- end of formulas and lead-ins -------------------------------------------

// --- Forms of figures and blanks (studies/FormesImprimees.h) ---------------

// The four checks of form, each on the faulty forms the prints held and on
// the legitimate forms they must spare.
TEST(FormesImprimees, EachCheckFindsTheOldFormsAndSparesCodesDatesAndYears)
{
    struct Cas {
        const char* texte;
        size_t fautes;
    };
    const Cas montants[] = {
        {"28900", 1},
        {"Total 24281 €", 1},
        {"9529", 1},
        {"100000", 1},
        {"-12345", 1},
        {"2000 €", 1},
        {"1234,50", 1},
        {"28 900", 0},
        {"2025", 0},
        {"Situation arrêtée au 31-12-2025", 0},
        {"loi 84-1202", 0},
        {"le 10/12/77", 0},
        {"Code NAF (2008) 1623Z", 0},
        {"90000000100017", 0},
        {"69002 LYON", 0},
        {"0,3333", 0},
        {"n° 3018", 0},
        {"IDCC 1596", 0},
        {"TD1416", 0},
        {"12:3456", 0},
        {"999", 0},
    };
    for (const Cas& c : montants)
        EXPECT_EQ(formes::montantsSansBlanc(c.texte).size(), c.fautes) << c.texte;
    const Cas decimales[] = {
        {"1.000 mois", 1},
        {"2,5 mois + 0.333 mois par année", 1},
        {"5.50 %", 1},
        {"0.9876", 1},
        {"-1 234.50", 1},
        {"21.00/27.00", 2},
        {"1,5 mois", 0},
        {"0,333", 0},
        {"etude-ifc2.5.pdf", 0},
        {"version 1.2.3", 0},
        {"art. 39.1bis", 0},
        {"S.A.R.L.", 0},
        {"P.L.", 0},
    };
    for (const Cas& c : decimales)
        EXPECT_EQ(formes::decimalesAPoint(c.texte).size(), c.fautes) << c.texte;
    const Cas blancs[] = {
        {"Situation arrêtée au  31-12-2025", 1},
        {"Etude réalisée  le 05/03/2026", 1},
        {"de  2 à 10 ans", 1},
        {"entre les  ressources", 1},
        {"  indent", 0},
        {"trailing  ", 0},
        {"2045  -  60", 0},
        {"au : 31-12-2025   -   Dossier", 0},
        {" -  Salaire brut", 0},
        {"-  1 000 €", 0},
        {"Evolution de la rente  (suite)", 1},
        {"C O M P L E M E N T   D E", 0},
        {"   . C.E.G.   Tranche 1", 0},
        {"un mot", 0},
    };
    for (const Cas& c : blancs)
        EXPECT_EQ(formes::blancsDoubles(c.texte).size(), c.fautes) << c.texte;
    const Cas colles[] = {
        {"des sociétés privées.Pour les exercices", 1},
        {"actu.fin.", 1},
        {"charges sociales(existant)", 1},
        {"entre 60 et 65 ans,l'ancienneté", 1},
        {"privées. Pour", 0},
        {"actu. fin.", 0},
        {"sociales (existant)", 0},
        {"Intérêts soumis au P.L.", 0},
        {"salarié(e)s", 0},
        {"(Art. 17 - loi n° 98-1267)", 0},
        {"2,5 mois", 0},
        {"contact@cabinet.fr", 0},
    };
    for (const Cas& c : colles)
        EXPECT_EQ(formes::motsColles(c.texte).size(), c.fautes) << c.texte;

    // A code drawn after its label and ":" is spared; the same figure after
    // another label, or a decimal point after a code label, is not.
    platform::page::RecordedDocument document;
    document.pages.resize(1);
    for (const char* texte : {"Code NAF (2003)", ":", "4332", "Total", ":", "4332", "Code", ":", "1.5"}) {
        platform::page::TextOp t;
        t.text = texte;
        document.pages[0].ops.push_back(t);
    }
    EXPECT_EQ(formes::fautesDeForme(document),
              (std::vector<std::string>{"page 1: sans blanc des milliers «4332»", "page 1: point décimal «1.5»"}));
}

// The whole social audit, in both print styles: every amount with its
// thousands blank, every decimal with a comma, no doubled blank between two
// words, no words run together.
TEST_F(EtudeSocialeCompleteTest, TheFullAuditWritesItsFiguresAndBlanksInFrench)
{
    remplitAuditComplet();
    for (const bool style2015 : {false, true}) {
        SCOPED_TRACE(style2015 ? "2015 style" : "older style");
        StyleImpression2015 = style2015;
        const RenduEtude r = rendEtude();
        EXPECT_EQ(formes::fautesDeForme(r.pages), std::vector<std::string>{});
    }
}

// The nil company's studies in each edition and the IFC edition's, in both
// styles: the same forms where every figure is 0.
TEST_F(EtudeSocialeCompleteTest, ANilCompanyWritesItsFiguresAndBlanksInFrench)
{
    etudesNulles([&](const RenduEtude& r) {
        EXPECT_EQ(formes::fautesDeForme(r.pages), std::vector<std::string>{});
    });
    etudesIFC([&](const RenduEtude& r) {
        EXPECT_EQ(formes::fautesDeForme(r.pages), std::vector<std::string>{});
    });
}

// The pages that open on a total cut from its rows, the first page of
// each document aside.
std::vector<std::string> totauxSeuls(const RenduEtude& r)
{
    std::vector<int> documents;
    for (const Tpage& f : r.feuilles)
        documents.push_back(f.Document);
    return totauxEnHautDePage(r.pages, documents);
}

// No page of the full audit, in either style, opens on a total without
// rows of its table above it (a table's total row, a cost line, a pay
// statement's closing lines).
TEST_F(EtudeSocialeCompleteTest, NoTotalOfTheFullAuditOpensAPageWithoutItsRows)
{
    remplitAuditComplet();
    for (const bool style2015 : {false, true}) {
        SCOPED_TRACE(style2015 ? "2015 style" : "older style");
        StyleImpression2015 = style2015;
        EXPECT_EQ(totauxSeuls(rendEtude()), std::vector<std::string>{});
    }
}

// Nor of the nil company's studies in each edition and the IFC edition's.
TEST_F(EtudeSocialeCompleteTest, NoTotalOfANilCompanyOpensAPageWithoutItsRows)
{
    etudesNulles([&](const RenduEtude& r) { EXPECT_EQ(totauxSeuls(r), std::vector<std::string>{}); });
    etudesIFC([&](const RenduEtude& r) { EXPECT_EQ(totauxSeuls(r), std::vector<std::string>{}); });
}

// The documents other programs fill, their values at 0: their fixed texts
// (the Madelin, salary and dividend, salary and self-employed documents)
// hold no doubled blank and no words run together.
TEST_F(EtudeSocialeCompleteTest, TheDocumentsOtherProgramsFillWriteTheirTextsInFrench)
{
    documentsDesAutresProgrammes([&](const RenduEtude& r) {
        EXPECT_EQ(formes::fautesDeForme(r.pages), std::vector<std::string>{});
    });
}

// --- Units and figures alone (studies/ChiffresSeuls.h) ---------------------

TEST(FormesImprimees, TheChecksFindAUnitWithoutItsFigureAndAFigureAloneOnItsLine)
{
    struct Cas {
        const char* texte;
        bool cellule;
        size_t fautes;
    };
    const Cas cas[] = {
        {" €", true, 1},
        {"  euros ", false, 1},
        {"Frs.", true, 1},
        {"%", true, 0}, // a rate column's heading
        {"€)", true, 1},
        {"0.", false, 1},
        {"12 500 €.", false, 1},
        {"2,50 %.", false, 1},
        {"0 €", true, 0},
        {"0,00 %", true, 0},
        {"(en €)", false, 0},
        {"vaut 0.", false, 0},
        {"0.", true, 0}, // a cell is no line of a paragraph
        {"2025", false, 0},
        {"n° 3.", false, 0},
        {"", true, 0},
    };
    for (const Cas& c : cas) {
        platform::page::RecordedDocument document;
        document.pages.resize(1);
        platform::page::TextOp t;
        t.text = c.texte;
        t.cell = c.cellule;
        document.pages[0].ops.push_back(t);
        EXPECT_EQ(formes::chiffresEtUnitesSeuls(document).size(), c.fautes) << "«" << c.texte << "»";
    }
}

// The whole audit, the nil company's studies in each edition and the IFC
// edition's, in both styles: no unit printed without its figure, no figure
// alone at the start of a line before its full stop.
TEST_F(EtudeSocialeCompleteTest, NoUnitOrFigurePrintsAloneInTheStudies)
{
    remplitAuditComplet();
    for (const bool style2015 : {false, true}) {
        SCOPED_TRACE(style2015 ? "audit, 2015 style" : "audit, older style");
        StyleImpression2015 = style2015;
        ReportFrame::VideMemoire();
        EXPECT_EQ(formes::chiffresEtUnitesSeuls(rendEtude().pages), std::vector<std::string>{});
    }
    etudesNulles([&](const RenduEtude& r) {
        EXPECT_EQ(formes::chiffresEtUnitesSeuls(r.pages), std::vector<std::string>{});
    });
    etudesIFC([&](const RenduEtude& r) {
        EXPECT_EQ(formes::chiffresEtUnitesSeuls(r.pages), std::vector<std::string>{});
    });
}

// The documents other programs fill, their values at 0 and left out: the
// margins document printed « € » alone where an amount was left out.
TEST_F(EtudeSocialeCompleteTest, NoUnitPrintsAloneInTheDocumentsOtherProgramsFill)
{
    for (const char* valeur : {"0", ""}) {
        SCOPED_TRACE(*valeur ? "values at 0" : "values left out");
        documentsDesAutresProgrammes(
            [&](const RenduEtude& r) {
                EXPECT_EQ(formes::chiffresEtUnitesSeuls(r.pages), std::vector<std::string>{});
            },
            valeur);
    }
}

// A printed form and the one that replaces it: the faulty one never
// printed, the correct one printed (when given).
struct Forme {
    const char* fautive;
    const char* correcte;
};

// Every text the renderings drew, in order, one blank between two texts
// and none doubled, a blank at each end.
std::string texteSuivi(const std::vector<const platform::page::RecordedDocument*>& documents)
{
    std::string texte;
    for (const platform::page::RecordedDocument* d : documents)
        for (const auto& page : d->pages)
            for (const auto& op : page.ops)
                if (const auto* t = std::get_if<platform::page::TextOp>(&op))
                    texte += " " + t->text;
    return " " + blancsReduits(texte) + " ";
}

void verifieFormes(const std::string& texte, const std::vector<Forme>& formes)
{
    for (const Forme& f : formes) {
        EXPECT_EQ(texte.find(f.fautive), std::string::npos) << f.fautive;
        if (f.correcte) {
            EXPECT_NE(texte.find(f.correcte), std::string::npos) << f.correcte;
        }
    }
}

} // namespace

// The accent check, on the forms the optimisation documents held and on the
// words it must spare.
TEST(FormesImprimees, TheAccentCheckFindsCapitalsWithoutTheirAccent)
{
    struct Cas {
        std::vector<std::string> textes;
        size_t fautes;
    };
    const Cas cas[] = {
        {{"Ecart"}, 1},
        {{"EVOLUTION DES COÛTS"}, 1},
        {{"Etude des cadres"}, 1},
        {{" -  Reversion", "Taux de réversion"}, 1},
        {{"Ecart", "Écart de"}, 1},
        {{"Écart", "ÉVOLUTION DES COÛTS", "Réversion"}, 0},
        {{"Et", "Etc.", "Elle", "Elles", "En", "Entre", "Effectif", "Exercice", "Euro", "ET"}, 0},
        {{"Retraite", "retraité"}, 0},
        {{"Assure", "l'assuré"}, 0},
        {{"Age", "âge"}, 0},
    };
    for (const Cas& c : cas) {
        platform::page::RecordedDocument document;
        document.pages.resize(1);
        for (const std::string& texte : c.textes) {
            platform::page::TextOp t;
            t.text = texte;
            document.pages[0].ops.push_back(t);
        }
        EXPECT_EQ(formes::accentsManquants(document).size(), c.fautes) << c.textes.front();
    }
}

// The optimisation documents (Madelin, salary and self-employed, salary and
// dividends for a director and for a manager, margins, PERE) as the other
// program fills them, with figures written with a decimal point and each
// complement wished, in both print styles: every decimal with a comma, one
// blank between two words, every capital with its accent.
TEST_F(EtudeSocialeCompleteTest, TheOptimisationDocumentsWriteTheirFiguresAndWordsInFrench)
{
    std::map<std::string, std::string> valeurs = {
        {"NOMSOCIETE", "SOCIETE DEMO"}, {"CIVILITE", "M."}, {"PRENOM", "Jean"}, {"NOM", "DUPONT"}, {"Nomcli", "M. DUPONT"}, {"NOMCLI", "DUPONT Jean"}, {"SEXE", "1"}, {"SITFAM", "M"},
        // Transformation into a self-employed person: a retirement and a
        // provident complement wished, a contract and its rates.
        {"RetSouh", "1500"},
        {"CapDCSouh", "100000"},
        {"RteInvSouh", "12000"},
        {"IncTmpSouh", "50"},
        {"UnitCpte", "1"},
        {"RdtNet", "3.5"},
        {"IndexCot", "1.5"},
        {"Frais", "4.75"},
        {"TxTec", "2"},
        {"RevaloRte", "2.5"},
        {"Revers", "0"},
        {"Ageret", "62"},
        {"CoutRet", "2400.5"},
        {"DeltaRetBase", "120.5"},
        {"NBAnEVOL", "2"},
        {"TAGE1", "62"},
        {"TAGE2", "63"},
        {"REMUN1", "45000.5"},
        {"Dispo1", "8000.25"},
        // Madelin: rates as fractions, two rows in each table.
        {"COTISATION", "5000"},
        {"REND", "0.035"},
        {"FRAISCOT", "0.045"},
        {"TXREVALO", "0.015"},
        {"TXTEC", "0.025"},
        {"REVERSION", "0.6"},
        {"TMI", "0.3"},
        {"REMUNERATION", "80000.5"},
        {"PSS", "46368"},
        {"MARGEMAX", "12500.5"},
        {"COTUTIL", "2500"},
        {"MARGE", "10000"},
        {"FIN1", "2"},
        {"FIN2", "2"},
        // Salary and dividends: the split's scenarios, the contract's rates.
        {"NBLIGNE", "2"},
        {"BASE", "AUJOURDHUI"},
        {"SALBRUT", "40000.5"},
        {"PARTSOC", "60.5"},
        {"NBPART", "2.5"},
        {"TAUXEFF_2", "87.25"},
        {"KGPERCO", "la marge"},
        {"ASSFRAISCOT", "4.5"},
        {"ASSREND", "3.25"},
        {"ASSEVOLRENTE", "1.5"},
        {"ASSTAUXTECH", "2"},
        {"ASSREVERS", "60"},
        {"ASSFRAISCOT83", "3.5"},
        {"ASSREND83", "2.75"},
        {"ASSEVOLRENTE83", "1.5"},
        {"ASSTAUXTECH83", "1"},
        {"ASSREVERS83", "60"},
        // Margins, existing and simulated (their cells as the other program
        // writes them).
        {"SIMUL", "O"},
        // A PERE plan compared with a life insurance, its texts finished.
        {"PERENO", "1"},
        {"1PERECAS", "3"},
        {"1PERENOM", "Monsieur DUPONT Jean"},
        {"1PEREDUREE", "2"},
        {"1PERERDUREE", "2"},
        {"1PEREREVOLRENTE", "1,50 %"},
        {"1PERERCOUTGLOBAL", "12 000 €"}};
    for (const char* table : {"TAB01", "TAB02", "TAB03", "TAB04", "MTAB01", "MTAB02", "TAB1", "MTAB1", "TAB2", "TAB21",
                              "TAB22", "TAB3", "TAB4"})
        for (int ligne = 1; ligne <= 2; ++ligne)
            for (int colonne = 1; colonne <= 10; ++colonne)
                valeurs[table + std::to_string(colonne) + std::to_string(ligne)]
                    = colonne == 1 ? std::to_string(60 + ligne) : colonne == 2 ? "37.5"
                                                                               : "1234.5";
    for (const char* table : {"PERETAB1COL", "PERETAB2COL", "PERERTAB1COL", "PERERTAB2COL", "PERERTAB3COL"})
        for (int ligne = 0; ligne <= 3; ++ligne)
            for (int colonne = 1; colonne <= 13; ++colonne)
                valeurs[std::string("1") + table + std::to_string(colonne) + "000" + std::to_string(ligne)] = "12";

    const std::string tout = "O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,";
    std::vector<RenduEtude> rendus;
    for (const char* genre : {"IWIMPSIMMAD", "IWIMPSALTNS", "IWIMPDIVSAL", "IWIMPGDIVSAL", "IWPMARGETNS", "IWIMPPERE"})
        for (const bool style2015 : {false, true}) {
            SCOPED_TRACE(std::string(genre) + (style2015 ? ", 2015 style" : ", older style"));
            StyleImpression2015 = style2015;
            LibereVariables();
            InitVariables();
            for (const auto& [nom, valeur] : valeurs)
                EcritVariable(prefixe(11), nom, valeur);
            AjouteImpression(genre, prefixe(11), tout);
            rendus.push_back(rendEtude());
            EXPECT_GE(rendus.back().pages.pages.size(), 2u);
            EXPECT_EQ(formes::fautesDeForme(rendus.back().pages), std::vector<std::string>{});
        }
    // A word in one form throughout the documents (in the order above).
    std::vector<const platform::page::RecordedDocument*> documents;
    for (const RenduEtude& r : rendus)
        documents.push_back(&r.pages);
    EXPECT_EQ(formes::accentsManquants(documents), std::vector<std::string>{});
    // Their sentences and lists as French writes them: a blank before a
    // semicolon, the lower-case items of a list parted by a comma and the
    // last one closed, a comma after a leading clause and none between a
    // subject and its verb, words that agree.
    verifieFormes(texteSuivi(documents),
                  {
                      {"83; et", "articles 39, 82, 83 ; et de prévoyance"},
                      {"frais.....", "remboursement de frais... Les"},
                      {"possible de celle d'un", "possible de celles d'un salarié cadre"},
                      {"T.N.S immédiatement", "son activité T.N.S. immédiatement"},
                      {"colonne T.N.S sont", "la colonne T.N.S. sont"},
                      {"en capital décès. ", "- 100 000 € en capital décès, - 12 000 € en rente invalidité, - 50 € en IJ. "},
                      {"de base de 120,5 € ", "majoration de la retraite de base de 120,5 €. "},
                      {"montant annuel précité. ", "montant annuel précité, - ou 10 %"},
                      {"est positif le montant", "Lorsque le solde annuel est positif, le montant"},
                      {"Cotisation Frais sur Cotisation ", "Cotisations Frais sur Cotisations Cumul"},
                      {"Calcul Marge", "Calcul de la marge disponible"},
                      {"en faveur de dividendes, oblige", "en faveur de dividendes oblige le dirigeant"},
                      {"prestations prévoyances", "les prestations de prévoyance maximales"},
                      {"déjà perçus. Sans", "déjà perçus, sans prendre en compte"},
                      {"expliquer la ventilation Masse", "la ventilation entre dividendes et salaire."},
                      {"Salaire brut :", nullptr},
                      {"minorés", " minoré "},
                      {"minorées.", nullptr},
                      {"optimisés", nullptr},
                      {"- financement personnel", "- Financement personnel"},
                      {" SAL. ", nullptr},
                      {" REM. ", nullptr},
                  });
}

// The full audit in both print styles writes each of these words in its one
// form: the faulty form never, the corrected one where the study prints it.
TEST_F(EtudeSocialeCompleteTest, TheFullAuditWritesItsWordsInOneForm)
{
    const std::vector<Forme> formes = {
        {"Non Cadres", "Non cadres"},
        {"Tranche d'âges", "Tranche d'âge"},
        {"Combinaison PU,PP", "Combinaison PP, PU"},
        {"par l'entreprise, Si ces intérêts", "par l'entreprise, si ces intérêts"},
        {"différentes méthodes, donnent", "différentes méthodes donnent"},
        {"- Transmission facilitée ", "- Transmission facilitée."},
        {" 1 ans", nullptr},
        {"- du montant légal ou conventionnel. ", "- du montant légal ou conventionnel, - de 50 %"},
        {", permet l'évaluation", "L'application du minimum légal permet l'évaluation des indemnités"},
        {"la moins onéreuse pour l'entreprise ", "la moins onéreuse pour l'entreprise."},
    };
    remplitAuditComplet();
    for (const bool style2015 : {false, true}) {
        SCOPED_TRACE(style2015 ? "2015 style" : "older style");
        StyleImpression2015 = style2015;
        const RenduEtude r = rendEtude();
        verifieFormes(texteSuivi({&r.pages}), formes);
    }
}

// --- Punctuation and running titles -----------------------------------------

namespace {

// The running titles of a rendering against their sections: every page of a
// document with a divider runs a title its divider gives, every page of one
// without runs the title of its first page; and no page under a divider
// names the company where its chapter stands (its footer names it).
std::vector<std::string> titresHorsSection(const RenduEtude& r, const std::string& societe)
{
    if (r.feuilles.size() != r.pages.pages.size())
        return {"page list of " + std::to_string(r.feuilles.size()) + " pages for "
                + std::to_string(r.pages.pages.size()) + " drawn"};
    std::vector<std::string> fautes;
    std::map<int, std::string> intercalaires; // document: the texts of its divider
    std::map<int, std::string> premieres; // document without one: the title of its first page
    for (size_t n = 0; n < r.pages.pages.size(); ++n) {
        std::vector<std::string> bande;
        std::string textes;
        for (const auto& op : r.pages.pages[n].ops)
            if (const auto* t = std::get_if<platform::page::TextOp>(&op)) {
                const std::string texte = enCapitales(blancsReduits(t->text));
                if (t->role == platform::page::TextRole::Band)
                    bande.push_back(texte);
                else
                    textes += " " + texte;
            }
        const int d = r.feuilles[n].Document;
        if (bande.empty()) {
            // A page without a title band: the divider when it opens its document.
            if (!intercalaires.count(d) && !premieres.count(d))
                intercalaires[d] = textes + " ";
            continue;
        }
        const std::string page = "page " + std::to_string(n + 1) + " (" + r.feuilles[n].Genre + "): ";
        const std::string& section = bande.front();
        std::string chapitre = bande.back();
        if (chapitre.ends_with(" (SUITE)"))
            chapitre.resize(chapitre.size() - 8);
        if (const auto i = intercalaires.find(d); i != intercalaires.end()) {
            if (i->second.find(" " + section + " ") == std::string::npos)
                fautes.push_back(page + "« " + section + " » sous l'intercalaire «" + i->second + "»");
            if (chapitre == enCapitales(societe))
                fautes.push_back(page + "la société pour chapitre sous « " + section + " »");
        } else if (const auto [p, nouvelle] = premieres.try_emplace(d, section); !nouvelle && p->second != section) {
            fautes.push_back(page + "« " + section + " » dans le document de « " + p->second + " »");
        }
    }
    return fautes;
}

} // namespace

// The whole audit and the IFC edition's study, in both print styles: each
// page runs the title of its section, under the chapter's name.
TEST_F(EtudeSocialeCompleteTest, EachPageRunsTheTitleOfItsSection)
{
    remplitAuditComplet();
    for (const bool style2015 : {false, true}) {
        SCOPED_TRACE(style2015 ? "audit, 2015 style" : "audit, older style");
        StyleImpression2015 = style2015;
        EXPECT_EQ(titresHorsSection(rendEtude(), "SOCIETE TEST"), std::vector<std::string>{});
    }
    etudesIFC([&](const RenduEtude& r) {
        EXPECT_EQ(titresHorsSection(r, "SOCIETE TEST"), std::vector<std::string>{});
    });
}

// The whole audit's company page, in both print styles and in its PDF: each
// associate with his share of the capital, as a percentage.
TEST_F(EtudeSocialeCompleteTest, TheCompanyPageNamesEachAssociateWithHisShare)
{
    remplitAuditComplet();
    for (const bool style2015 : {false, true}) {
        SCOPED_TRACE(style2015 ? "2015 style" : "older style");
        StyleImpression2015 = style2015;
        const RenduEtude r = rendEtude();
        const std::string pdf = texteDuPdfEtude(r, data.path() / "associes.pdf");
        const std::string phrase
            = "Les associés de l'entreprise sont : Jean DUPONT avec 60,00 % des parts Anne MARTIN avec 40,00 % des parts";
        EXPECT_TRUE(r.contient(phrase)) << phrase;
        EXPECT_TRUE(pdf.empty() || pdf.find(phrase) != std::string::npos) << pdf;
    }
}

// The whole audit, the studies of a company whose figures are all nil (each
// edition and the IFC edition's) and the documents other programs fill, in
// both print styles: no blank before a comma (a clause printed with its
// holes), no straight quote.
TEST_F(EtudeSocialeCompleteTest, TheStudiesQuoteWithGuillemetsAndPutNoBlankBeforeAComma)
{
    remplitAuditComplet();
    for (const bool style2015 : {false, true}) {
        SCOPED_TRACE(style2015 ? "audit, 2015 style" : "audit, older style");
        StyleImpression2015 = style2015;
        EXPECT_EQ(ponctuation::fautesDePonctuation(rendEtude().pages), std::vector<std::string>{});
    }
    etudesNulles([&](const RenduEtude& r) {
        EXPECT_EQ(ponctuation::fautesDePonctuation(r.pages), std::vector<std::string>{});
    });
    etudesIFC([&](const RenduEtude& r) {
        EXPECT_EQ(ponctuation::fautesDePonctuation(r.pages), std::vector<std::string>{});
    });
    documentsDesAutresProgrammes([&](const RenduEtude& r) {
        EXPECT_EQ(ponctuation::fautesDePonctuation(r.pages), std::vector<std::string>{});
    });
}

namespace {

// --- The valuation's formulas -------------------------------------------------

// The valuation document's faults of formula (studies/FormulesEvaluation.h)
// and its cash-flow table's columns, in both print styles of the study
// prepared: every formula prints its terms and its result ("0 €", "0,00 %"
// at 0), every rate its "%", a year heads each value column.
void verifieEvaluation()
{
    for (const bool style2015 : {false, true}) {
        SCOPED_TRACE(style2015 ? "2015 style" : "older style");
        StyleImpression2015 = style2015;
        const RenduEtude r = rendEtude();
        EXPECT_EQ(formules_evaluation::fautesDesFormules(r, "IWPIMPEVA"), std::vector<std::string>{});
        bool tableau = false;
        for (const auto& page : r.pages.pages) {
            const formules_evaluation::ColonnesCashFlows c = formules_evaluation::colonnesCashFlows(page);
            if (c.valeurs == 0)
                continue;
            tableau = true;
            EXPECT_EQ(c.annees, c.valeurs);
        }
        EXPECT_TRUE(tableau);
    }
}

TEST_F(EtudeSocialeCompleteTest, TheValuationOfTheFullAuditPrintsEveryFigureOfItsFormulas)
{
    remplitAuditComplet();
    verifieEvaluation();
}

TEST_F(EtudeSocialeCompleteTest, TheValuationOfANilCompanyPrintsEveryFigureOfItsFormulas)
{
    societeNulle();
    cocheTout();
    for (const char* edition : {"CALVENTO", "MERIDOCASTEL", "DIVERS"}) {
        SCOPED_TRACE(edition);
        CodeLogiciel = edition;
        PrepareImpressionEtude(selectionComplete());
        LibereVariables();
        InitVariables();
        ImpEtudeSociale(kCle);
        verifieEvaluation();
    }
}

} // namespace
