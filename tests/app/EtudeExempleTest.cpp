#include "app/LignesBase.h"
#include "services/ConstantesAnnuelles.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <utility>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// What the IFC tables of a study year add when the year's payroll rules are
// another year's (the shipped ceilings run to 2026): « (règles de 2025
// appliquées aux charges sociales) ».
std::string reglesAppliquees(int annee)
{
    const std::string mention = MentionReglesAppliquees(annee);
    return annee > 2026 || mention.empty() ? std::string() : " (" + mention + " aux charges sociales)";
}

const fs::path kExemples = fs::path(IFC_SOURCE_DIR) / "examples";

struct Sortie {
    int status = -1;
    std::string out;
    std::string err;
};

Sortie execute(const QString& programme, const QStringList& arguments, int delaiMs,
               const QProcessEnvironment& environnement = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(environnement);
    p.start(programme, arguments);
    if (!p.waitForFinished(delaiMs)) {
        p.kill();
        p.waitForFinished();
        return {-1, {}, "timeout"};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput().toStdString(),
            p.readAllStandardError().toStdString()};
}

QString q(const fs::path& p)
{
    return QString::fromStdString(p.string());
}

std::vector<std::string> lignes(const std::string& texte)
{
    std::vector<std::string> l;
    std::istringstream in(texte);
    for (std::string ligne; std::getline(in, ligne);)
        l.push_back(ligne);
    return l;
}

std::string sansBlancs(const std::string& texte)
{
    std::string s;
    for (char c : texte)
        if (c != ' ' && c != '\t' && c != '\r')
            s += c;
    return s;
}

// The value last shown in `champ` of window `fenetre`, from the session's log.
std::string montre(const std::vector<std::string>& journal, const std::string& fenetre, const std::string& champ)
{
    std::string valeur;
    bool dedans = false;
    for (const std::string& l : journal) {
        if (l.size() > 6 && (l.rfind("Ouvre,", 0) == 0 || l.rfind("OUVRE,", 0) == 0))
            dedans = l.substr(6) == fenetre;
        else if (dedans && l.rfind("AFFICHE," + champ + "=", 0) == 0)
            valeur = sansBlancs(l.substr(9 + champ.size()));
    }
    return valeur;
}

// True when the whole amount `chiffres` is printed in `texte`, as "265183" or
// "265 183", between non-digits.
bool imprime(const std::string& texte, const std::string& chiffres)
{
    std::string groupe;
    for (size_t i = 0; i < chiffres.size(); ++i) {
        if (i > 0 && (chiffres.size() - i) % 3 == 0)
            groupe += ' ';
        groupe += chiffres[i];
    }
    for (const std::string& forme : {chiffres, groupe})
        for (size_t at = texte.find(forme); at != std::string::npos; at = texte.find(forme, at + 1)) {
            const size_t fin = at + forme.size();
            if ((at == 0 || !std::isdigit(static_cast<unsigned char>(texte[at - 1])))
                && (fin == texte.size() || !std::isdigit(static_cast<unsigned char>(texte[fin]))))
                return true;
        }
    return false;
}

std::string rogne(const std::string& s)
{
    const char* const blancs = " \f\r\t";
    const size_t debut = s.find_first_not_of(blancs);
    if (debut == std::string::npos)
        return {};
    return s.substr(debut, s.find_last_not_of(blancs) - debut + 1);
}

// The running heads of the pages (pdftotext starts a page with a form
// feed), in page order, each as "SECTION / chapter"
// (the section's line, then the next line that is not blank); a head
// repeated on the next pages counts once.
std::vector<std::string> titresPages(const std::string& texte, const std::vector<std::string>& sections)
{
    std::vector<std::string> titres;
    const std::vector<std::string> l = lignes(texte);
    for (size_t i = 0; i < l.size(); ++i) {
        const std::string s = rogne(l[i]);
        if (std::find(sections.begin(), sections.end(), s) == sections.end())
            continue;
        size_t j = i + 1;
        while (j < l.size() && rogne(l[j]).empty())
            ++j;
        const std::string titre = s + " / " + (j < l.size() ? rogne(l[j]) : "");
        if (titres.empty() || titres.back() != titre)
            titres.push_back(titre);
    }
    return titres;
}

// The running heads of the example's study, in page order.
std::vector<std::string> titresEtudeExemple()
{
    return {
        "L'ENTREPRISE / MENUISERIE DES CANUTS",
        "L'ENTREPRISE / La convention collective",
        "L'ENTREPRISE / Minimum légal",
        "L'ENTREPRISE / Option de départ et Paramètres de gratification",
        "LES HOMMES / Répartition de l'effectif",
        "LES HOMMES / Listes des salariés",
        // The divider lists every chapter on its one page; the first
        // chapter follows.
        "LE PASSIF SOCIAL / Généralités",
        "LE PASSIF SOCIAL / Fiscalité pour le salarié",
        "LE PASSIF SOCIAL / Fiscalité pour l'entreprise",
        "LE PASSIF SOCIAL / Table de mortalité",
        "LE PASSIF SOCIAL / Pourcentages de turn-over",
        "LE PASSIF SOCIAL / Indemnité de fin de carrière",
        "LE PASSIF SOCIAL / Médaille du travail",
        "LE PASSIF SOCIAL / Récapitulatif",
        "LES INDEMNITÉS DE FIN DE CARRIÈRE / Engagement de l'entreprise",
        "LES INDEMNITÉS DE FIN DE CARRIÈRE / Plan de financement",
        "MÉDAILLES DU TRAVAIL / Paramètres des gratifications",
        // Each page under the section its divider names, over its chapter.
        "PASSIF DES MÉDAILLES DU TRAVAIL / Récapitulatif",
        "PASSIF (IFC + MÉDAILLES) / Récapitulatif",
    };
}

// The running heads of a study of the IFC edition.
std::vector<std::string> titresEtude(const std::string& texte)
{
    return titresPages(texte, {"L'ENTREPRISE", "LES HOMMES", "LE PASSIF SOCIAL", "LES INDEMNITÉS DE FIN DE CARRIÈRE", "MÉDAILLES DU TRAVAIL", "PASSIF DES MÉDAILLES DU TRAVAIL", "PASSIF (IFC + MÉDAILLES)"});
}

// The print styles of the print window's « Nouvelle présentation », which
// keeps the one of the previous print: every print sets its own.
enum class Style { Nouvelle2015,
                   Ancienne };

std::ostream& operator<<(std::ostream& os, Style style)
{
    return os << (style == Style::Nouvelle2015 ? "2015" : "ancienne");
}

// The line of the print window's script that sets `style`.
std::string choixStyle(Style style)
{
    return std::string("set NVIMP=") + (style == Style::Nouvelle2015 ? "1" : "0") + "\n";
}

// The style a printed study's text shows: the older one writes " > " after
// each chapter's title in the running head, the 2015 one never.
Style stylePdf(const std::string& texte)
{
    static const std::regex bandeau("(LE PASSIF SOCIAL|LES HOMMES|L'ENTREPRISE) +> ");
    return std::regex_search(texte, bandeau) ? Style::Ancienne : Style::Nouvelle2015;
}

// The main job: examples/etude-ifc.txt played on a fresh root from a copy of
// the examples folder, as scripts/exemple does.
TEST(EtudeExemple, TheExampleStudyPrintsWhatTheScreensShowed)
{
    TempDir dir;
    for (const char* f : {"etude-ifc.txt", "salaries-dadsu.txt"})
        fs::copy_file(kExemples / f, dir.path() / f);
    const fs::path journal = dir.path() / "etude-ifc.log";
    const char* bin = std::getenv("IFCSOCIAL_BIN");
    // In universal time, the day of "--date" is the day the PDF is dated.
    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    environnement.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    const Sortie r = execute(bin ? QString::fromLocal8Bit(bin) : QString(IFC_BINARY_DIR "/ifcsocial"),
                             {"--root", q(dir.path() / "racine"), "--script", q(dir.path() / "etude-ifc.txt"), "--date", "20251231", "--log",
                              q(journal)},
                             180000, environnement);
    // The script's own expectations (imported staff, valuation totals) hold.
    ASSERT_EQ(r.status, 0) << r.err;
    // The database file alone, copied as a backup would copy it, holds the
    // run's last writes: the print's rows.
    const fs::path copie = dir.path() / "copie";
    fs::create_directory(copie);
    fs::copy_file(dir.path() / "racine" / "DONNEES" / "tables.db", copie / "tables.db");
    EXPECT_GT(lignesTableBase(copie / "tables.db", "INTERFA"), 0);
    EXPECT_EQ(lignesTableBase(copie / "tables.db", "INTERFA"), lignesTableBase(dir.path() / "racine" / "DONNEES" / "tables.db", "INTERFA"));
    const fs::path pdf = dir.path() / "etude-ifc.pdf";
    ASSERT_TRUE(fs::exists(pdf));
    // What the person saved is as private as the data.
    for (const fs::path& f : {pdf, journal})
        EXPECT_EQ(fs::status(f).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none) << f;

    IFC_REQUIRE_TOOL("pdftotext");
    const Sortie t = execute("pdftotext", {"-layout", q(pdf), "-"}, 60000);
    ASSERT_EQ(t.status, 0) << t.err;
    const std::string& texte = t.out;
    EXPECT_NE(texte.find("MENUISERIE DES CANUTS"), std::string::npos);
    // A new installation prints in the 2015 style.
    EXPECT_EQ(stylePdf(texte), Style::Nouvelle2015);
    // The company page (the second) prints the DADS-U's activity code whole,
    // as the 2008 code it is.
    const size_t page2 = texte.find('\f') + 1, page3 = texte.find('\f', page2);
    ASSERT_NE(page3, std::string::npos);
    std::string entreprise;
    for (size_t i = page2; i < page3; ++i)
        if (!std::isspace(static_cast<unsigned char>(texte[i])) || (!entreprise.empty() && entreprise.back() != ' '))
            entreprise += std::isspace(static_cast<unsigned char>(texte[i])) ? ' ' : texte[i];
    EXPECT_NE(entreprise.find("Code NAF (2008) : 4332A "), std::string::npos) << entreprise;
    EXPECT_EQ(texte.find("NAF (2003)"), std::string::npos);
    // The workforce page's age class is that of the staff's mean age, 51,2.
    std::string suivi;
    for (const char c : texte)
        if (!std::isspace(static_cast<unsigned char>(c)) || (!suivi.empty() && suivi.back() != ' '))
            suivi += std::isspace(static_cast<unsigned char>(c)) ? ' ' : c;
    EXPECT_NE(suivi.find("salariés. La moyenne d'âge est comprise entre 50 et 60 ans."), std::string::npos);
    // The file is dated by the run's day, not the system's.
    IFC_REQUIRE_TOOL("pdfinfo");
    const Sortie info = execute("pdfinfo", {"-isodates", q(pdf)}, 60000, environnement);
    ASSERT_EQ(info.status, 0) << info.err;
    const size_t date = info.out.find("CreationDate:");
    ASSERT_NE(date, std::string::npos) << info.out;
    EXPECT_EQ(info.out.substr(info.out.find_first_not_of(' ', date + 13), 11), "2025-12-31T") << info.out;

    // The totals of the valuation screens are the printed ones: the
    // recapitulation (IFC liability, the four medals, all), whose IFC
    // liability the IFC results show too, and the costs of the financing
    // solutions.
    const std::vector<std::string> log = lignes(readBytes(journal));
    std::vector<std::string> recap;
    for (int n = 1; n <= 6; ++n)
        recap.push_back(montre(log, "RECAPIFC_IFC", "TOTAL," + std::to_string(n)));
    ASSERT_GT(recap[0].size(), 3u) << "liability not shown";
    EXPECT_EQ(montre(log, "IFC2_IFC", "TOTAL,3"), recap[0]);
    std::vector<std::string> imprimes = recap;
    for (int n = 1; n <= 4; ++n)
        imprimes.push_back(montre(log, "IFC_SOL_IFC", "TOTAL," + std::to_string(n)));
    for (const std::string& total : imprimes) {
        ASSERT_FALSE(total.empty());
        EXPECT_TRUE(imprime(texte, total)) << total;
    }

    // The study's French: no misspelt form, capitals with their accents, one
    // spelling of turn-over, the pyramid window's age bands.
    for (const char* fautive : {"Charge sociales", "concernant,", "Médaille Vermeil", "11° année",
                                "au delà", "Année-age", "(IFC+", "INDEMNITES", "CARRIERE", "CATEGORIES", "Turn Over",
                                "turn over", "Turnover", "turn_over", "20-30 ans", "> 60 ans", " Age "})
        EXPECT_EQ(texte.find(fautive), std::string::npos) << fautive;
    // Its sentences and lists end as French writes them: no comma between the
    // commitment table's subject and its verb, the lower-case items of a list
    // parted by a comma and the last one closed, the financing chart's
    // conclusion closed, its legend in the table's forms.
    const struct {
        const char* fautive;
        const char* correcte;
    } phrases[] = {
        {"Salariés, permet l'évaluation", "Salariés n'étant pas saisies) permet l'évaluation des indemnités"},
        {"- du montant légal ou conventionnel.", "- du montant légal ou conventionnel, - de 50 %"},
        {"pour l'entreprise Le présent document", "la solution la moins onéreuse pour l'entreprise."},
        {"Prime Périodique", "Prime périodique"},
        {"Prime Unique", "Prime unique"},
    };
    // Read across line and page ends, blanks left out.
    const auto serre = [](const std::string& s) {
        std::string r;
        for (char c : s)
            if (!std::isspace(static_cast<unsigned char>(c)))
                r += c;
        return r;
    };
    const std::string continu = serre(texte);
    for (const auto& p : phrases) {
        EXPECT_EQ(continu.find(serre(p.fautive)), std::string::npos) << p.fautive;
        EXPECT_NE(continu.find(serre(p.correcte)), std::string::npos) << p.correcte;
    }
    EXPECT_EQ(titresEtude(texte), titresEtudeExemple());
}

// The program on the root `racine` on 31/12/2025, playing `script`, written
// as `nom`.txt in `dossier`; its log as `nom`.log there.
Sortie joue(const fs::path& dossier, const fs::path& racine, const std::string& nom, const std::string& script)
{
    const char* bin = std::getenv("IFCSOCIAL_BIN");
    const QString programme = bin ? QString::fromLocal8Bit(bin) : QString(IFC_BINARY_DIR "/ifcsocial");
    writeBytes(dossier / (nom + ".txt"), script);
    return execute(programme,
                   {"--root", q(racine), "--script", q(dossier / (nom + ".txt")), "--date", "20251231", "--log",
                    q(dossier / (nom + ".log"))},
                   180000);
}

// The example played on the root `racine` from a copy of its files in
// `dossier`.
Sortie joueExemple(const fs::path& dossier, const fs::path& racine)
{
    for (const char* f : {"etude-ifc.txt", "salaries-dadsu.txt"})
        fs::copy_file(kExemples / f, dossier / f);
    return joue(dossier, racine, "exemple", readBytes(dossier / "etude-ifc.txt"));
}

// The print of the example's study as the example runs it, from the menu:
// the tools menu's "Impressions", `style`, every section ticked, then `fin`.
std::string scriptImpression(Style style, const std::string& fin)
{
    std::string script = "expect window MENUPI\nanswer OUT\nexpect window MNUOUT_I\nselect Poste=~Impressions\n"
                         "answer TF0\nexpect window PAGEIMPRESSIONIFC\n"
        + choixStyle(style);
    for (const char* coche : {"EPAGEGARDE", "EENTREPRISE", "EHOMMES", "PASSIF", "passifgen", "passiffiscalite",
                              "passiffiscaliteEnt", "passiftable", "passifpourcentage", "passifindemnite",
                              "passifmedaille", "passifrecapitulatif", "PASSIFQUALITE,1", "PASSIFQUALITE,2",
                              "PASSIFQUALITE,3", "PASSIFQUALITE2,1", "PASSIFQUALITE2,2", "PASSIFQUALITE2,3", "EIFCG3",
                              "EIFCG3QUALITE,1", "EIFCG3QUALITE,2", "EIFCG3QUALITE,3", "EMED", "EMEDRECAP",
                              "EMEDRECAPIFC"})
        script += std::string("set ") + coche + "=1\n";
    return script + "answer TF0\n" + fin + "expect window MENUPI\nanswer ESC\nyes\n";
}

// The same with the charges summary and the statements of every category
// ticked, for the persons `listes` selects.
std::string scriptImpressionEtats(Style style, const std::string& fin, const std::string& listes)
{
    std::string impression = scriptImpression(style, fin);
    impression.insert(impression.find("answer TF0\n" + fin),
                      "set EBULPAIZ=1\nset EBULPAIZQUALITE,1=1\nset EBULPAIZQUALITE,2=1\nset EBULPAIZQUALITE,3=1\n"
                      "set EBULPAI=1\nset EBULPAIQUALITE,1=1\nset EBULPAIQUALITE,2=1\nset EBULPAIQUALITE,3=1\n"
                          + listes);
    return impression;
}

// The messages the print led to in a session's log: the boxes and errors
// after the print window's entry, up to the menu's next entry.
std::vector<std::string> messagesImpression(const std::vector<std::string>& journal)
{
    const auto saisie = [](const std::string& l) { return l.rfind("ECRAN,SAISIE", 0) == 0 || l.rfind("Ecran,Saisie", 0) == 0; };
    const auto fenetre = std::find(journal.rbegin(), journal.rend(), "Ouvre,pageimpressionIFC");
    auto l = std::find_if(journal.begin() + (journal.rend() - fenetre), journal.end(), saisie);
    std::vector<std::string> messages;
    for (l = l == journal.end() ? l : l + 1; l != journal.end() && !saisie(*l); ++l)
        if (l->rfind("BOITE,", 0) == 0 || l->rfind("ERREUR,", 0) == 0)
            messages.push_back(*l);
    return messages;
}

// The example's company made read-only (its card's switch, an archive) shows
// the liability of the writable company in its results window and prints its
// study as the writable company does, page for page, with no message; its
// print changes none of its data but the work rows. So it does with a person
// added since its last valuation, and when it was only imported, never
// valued: the ages its options give those persons cannot be written on their
// rows, and they are valued at them all the same.
TEST(EtudeExemple, AReadOnlyCompanyPrintsTheStudyOfTheWritableOne)
{
    IFC_REQUIRE_TOOL("pdftotext");
    TempDir dir;
    for (const char* f : {"etude-ifc.txt", "salaries-dadsu.txt"})
        fs::copy_file(kExemples / f, dir.path() / f);
    const char* bin = std::getenv("IFCSOCIAL_BIN");
    const QString programme = bin ? QString::fromLocal8Bit(bin) : QString(IFC_BINARY_DIR "/ifcsocial");
    // The example, then a person added.
    const fs::path racine = dir.path() / "racine";
    Sortie r = execute(programme, {"--root", q(racine), "--script", q(dir.path() / "etude-ifc.txt"), "--date", "20251231"}, 180000);
    ASSERT_EQ(r.status, 0) << r.err;
    r = joue(dir.path(), racine, "ajout",
             "expect window MENUPI\nanswer HO3\nexpect window LSTSAL_IFC\nanswer NEW\nexpect window IFC_SALARIE_IFC\n"
             "set Nom=NOUVEAU\nset PreNom=Paul\nset Sexe=1\nset naiss=19880315\nset DteEnt=20060901\nset SalBrut=42000\nanswer TF0\n"
             "expect window LSTSAL_IFC\nanswer ESC\nexpect window MENUPI\nanswer ESC\nyes\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // The example up to its valuation: the company imported, its card
    // completed, a person added by hand.
    const std::string exemple = readBytes(dir.path() / "etude-ifc.txt");
    const size_t options = exemple.find("# Simulations, \"Options IFC");
    ASSERT_NE(options, std::string::npos);
    const fs::path importee = dir.path() / "importee";
    r = joue(dir.path(), importee, "import", exemple.substr(0, options));
    ASSERT_EQ(r.status, 0) << r.err;

    const fs::path pdf = dir.path() / "etude.pdf";
    // The results window first, then the print.
    const std::string impression = "expect window MENUPI\nanswer S11\nexpect window IFC2_IFC\nanswer ESC\n"
        + scriptImpression(Style::Nouvelle2015, "preview pdf " + pdf.string() + "\npreview close\n");
    // The print of a copy of the root: the liability of the results window
    // and the PDF's text.
    const auto imprimeCopie = [&](const fs::path& origine, const std::string& nom, const std::string& sql) {
        const fs::path copie = dir.path() / nom;
        fs::copy(origine, copie, fs::copy_options::recursive);
        const fs::path base = copie / "DONNEES" / "tables.db";
        EXPECT_TRUE(sql.empty() || executeBase(base, sql)) << sql;
        const std::string avant = contenuBase(base, {"INTERFA", "sqlite_sequence"});
        fs::remove(pdf);
        const Sortie s = joue(dir.path(), copie, nom, impression);
        EXPECT_EQ(s.status, 0) << s.err;
        const std::vector<std::string> journal = lignes(readBytes(dir.path() / (nom + ".log")));
        EXPECT_TRUE(messagesImpression(journal).empty());
        if (!sql.empty()) {
            EXPECT_TRUE(contenuBase(base, {"INTERFA", "sqlite_sequence"}) == avant);
        }
        const Sortie t = execute("pdftotext", {"-layout", q(pdf), "-"}, 60000);
        EXPECT_EQ(t.status, 0) << t.err;
        return std::pair{montre(journal, "IFC2_IFC", "TOTAL,3"), t.out};
    };
    for (const auto& [origine, passif] : {std::pair{racine, std::string("291636")}, std::pair{importee, std::string()}}) {
        SCOPED_TRACE(origine.filename().string());
        const auto reference = imprimeCopie(origine, origine.filename().string() + "-ecriture", "");
        ASSERT_GT(std::count(reference.second.begin(), reference.second.end(), '\f'), 30);
        if (!passif.empty()) {
            EXPECT_EQ(reference.first, passif);
            EXPECT_TRUE(imprime(reference.second, passif));
            EXPECT_NE(reference.second.find("NOUVEAU Paul"), std::string::npos);
        }
        for (const auto& [nom, sql] : {std::pair{"lectureseule", "UPDATE SOCIETE SET LECTSEULE = 'O'"},
                                       std::pair{"archive", "UPDATE SOCIETE SET ARCHIVE = 1"}}) {
            SCOPED_TRACE(nom);
            const auto copie = imprimeCopie(origine, origine.filename().string() + "-" + nom, sql);
            EXPECT_EQ(copie.first, reference.first);
            EXPECT_TRUE(copie.second == reference.second);
        }
    }
}

// The example's company with a person added after its options, printed while
// one of its root's folders fills: the work folder, where the print's charts
// are written, then the data folder. The print stops with one message naming
// that folder, before any preview (so no PDF), and leaves the data as they
// were; with room again the next print is the whole study, page for page as
// the print of a root that never filled, the added person's row included.
TEST(EtudeExemple, APrintWhoseFolderFillsStopsAndTheNextOnePrintsWhole)
{
    IFC_REQUIRE_TOOL("pdftotext");
    if (::geteuid() != 0)
        GTEST_SKIP() << "the folders need a small file system of their own (mounted as root)";
    TempDir dir;
    for (const char* f : {"etude-ifc.txt", "salaries-dadsu.txt"})
        fs::copy_file(kExemples / f, dir.path() / f);
    const char* bin = std::getenv("IFCSOCIAL_BIN");
    const QString programme = bin ? QString::fromLocal8Bit(bin) : QString(IFC_BINARY_DIR "/ifcsocial");
    const fs::path racine = dir.path() / "racine";
    Sortie r = execute(programme, {"--root", q(racine), "--script", q(dir.path() / "etude-ifc.txt"), "--date", "20251231"}, 180000);
    ASSERT_EQ(r.status, 0) << r.err;
    r = joue(dir.path(), racine, "ajout",
             "expect window MENUPI\nanswer HO3\nexpect window LSTSAL_IFC\nanswer NEW\nexpect window IFC_SALARIE_IFC\n"
             "set Nom=NOUVEAU\nset PreNom=Paul\nset Sexe=1\nset naiss=19880315\nset DteEnt=20060901\nset SalBrut=42000\nanswer TF0\n"
             "expect window LSTSAL_IFC\nanswer ESC\nexpect window MENUPI\nanswer ESC\nyes\n");
    ASSERT_EQ(r.status, 0) << r.err;

    // The print of a copy that never fills; another copy for the work folder.
    const fs::path copie = dir.path() / "copie";
    fs::copy(racine, copie, fs::copy_options::recursive);
    const fs::path racineTravail = dir.path() / "travail";
    fs::copy(racine, racineTravail, fs::copy_options::recursive);
    const fs::path pdf = dir.path() / "etude.pdf";
    const std::string sauve = "preview pdf " + pdf.string() + "\npreview close\n";
    r = joue(dir.path(), copie, "reference", scriptImpression(Style::Nouvelle2015, sauve));
    ASSERT_EQ(r.status, 0) << r.err;
    const Sortie reference = execute("pdftotext", {"-layout", q(pdf), "-"}, 60000);
    ASSERT_EQ(reference.status, 0) << reference.err;
    ASSERT_NE(reference.out.find("NOUVEAU Paul"), std::string::npos);
    fs::remove(pdf);
    // The next print, with room: no message, the whole study.
    const auto suivanteEntiere = [&](const fs::path& racineImprimee) {
        const Sortie s = joue(dir.path(), racineImprimee, "suivante", scriptImpression(Style::Nouvelle2015, sauve));
        ASSERT_EQ(s.status, 0) << s.err;
        EXPECT_TRUE(messagesImpression(lignes(readBytes(dir.path() / "suivante.log"))).empty());
        const Sortie texte = execute("pdftotext", {"-layout", q(pdf), "-"}, 60000);
        ASSERT_EQ(texte.status, 0) << texte.err;
        EXPECT_TRUE(texte.out == reference.out);
        fs::remove(pdf);
    };
    const std::string suite = " : le disque est plein. Rien n'a été imprimé et les données n'ont pas été modifiées. "
                              "Libérez de la place sur ce disque, puis relancez l'impression.";

    {
        // The work folders of the runs (each its own under PROG/TEMP) on a
        // small file system: the charts of the print find no room, from the
        // first one or later.
        const fs::path temp = racineTravail / "PROG" / "TEMP";
        const fs::path base = racineTravail / "DONNEES" / "tables.db";
        fs::remove_all(temp);
        DossierLimite limite(16 << 20, temp);
        const std::string debut = "L'impression est arrêtée : impossible d'enregistrer les graphiques de l'impression "
                                  "dans le dossier de travail « "
            + temp.string() + "/";
        for (const unsigned long long reste : {0ULL, 16ULL << 10}) {
            SCOPED_TRACE(reste);
            const std::string avant = contenuBase(base);
            ASSERT_FALSE(avant.empty());
            limite.remplit(reste);
            // Without any room, the start has said that the agreements'
            // transfer file found none.
            const std::string demarrage = reste == 0 ? "box 1\n" : "";
            r = joue(dir.path(), racineTravail, "arret", demarrage + scriptImpression(Style::Nouvelle2015, "box 1\nexpect message " + debut + "\n"));
            limite.libere();
            ASSERT_EQ(r.status, 0) << r.err;
            if (reste == 0) {
                const std::vector<std::string> journal = lignes(readBytes(dir.path() / "arret.log"));
                const std::string conventions = "BOITE,Erreur,Impossible d'enregistrer le fichier « CCN.EXT » dans le dossier « "
                    + temp.string() + "/";
                EXPECT_EQ(std::count_if(journal.begin(), journal.end(),
                                        [&](const std::string& l) { return l.rfind(conventions, 0) == 0; }),
                          1)
                    << ::testing::PrintToString(journal);
            }
            const std::vector<std::string> messages = messagesImpression(lignes(readBytes(dir.path() / "arret.log")));
            ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
            // "BOITE,Erreur," then the message, whose folder is the run's own.
            const std::string& message = messages[0];
            ASSERT_EQ(message.rfind("BOITE,Erreur," + debut, 0), 0u) << message;
            const size_t dossier = 13 + debut.size();
            const size_t fin = message.find(" »", dossier);
            ASSERT_NE(fin, std::string::npos) << message;
            EXPECT_EQ(message.substr(dossier, fin - dossier).find_first_not_of("0123456789"), std::string::npos) << message;
            EXPECT_EQ(message.substr(fin + 3), suite) << message;
            EXPECT_FALSE(fs::exists(pdf));
            EXPECT_TRUE(contenuBase(base) == avant);
        }
        suivanteEntiere(racineTravail);
    }

    // The data folder on a small file system of its own.
    const fs::path donnees = racine / "DONNEES";
    const fs::path ailleurs = dir.path() / "donnees";
    fs::rename(donnees, ailleurs);
    DossierLimite limite(64 << 20, donnees);
    for (const auto& f : fs::directory_iterator(ailleurs))
        fs::copy(f.path(), donnees / f.path().filename());
    const std::string arret = "L'impression est arrêtée : impossible d'enregistrer les calculs de l'impression dans "
                              "le dossier de données « "
        + donnees.string() + " »" + suite;
    int arretees = 0;
    for (const unsigned long long reste : {48ULL << 10, 64ULL << 10, 96ULL << 10, 128ULL << 10, 192ULL << 10}) {
        SCOPED_TRACE(reste);
        const std::string avant = contenuBase(donnees / "tables.db");
        ASSERT_FALSE(avant.empty());
        limite.remplit(reste);
        r = joue(dir.path(), racine, "arret", scriptImpression(Style::Nouvelle2015, "box 1\nexpect message " + arret + "\n"));
        limite.libere();
        if (r.status != 0) {
            // Room enough: the preview opened where the script wants the message.
            EXPECT_NE(r.err.find("aperçu"), std::string::npos) << r.err;
            break;
        }
        ++arretees;
        EXPECT_EQ(messagesImpression(lignes(readBytes(dir.path() / "arret.log"))),
                  std::vector<std::string>{"BOITE,Erreur," + arret});
        EXPECT_FALSE(fs::exists(pdf));
        EXPECT_TRUE(contenuBase(donnees / "tables.db") == avant);
    }
    EXPECT_GE(arretees, 1);
    suivanteEntiere(racine);
}

// The example with a person's growth rate kept at 250 % a year (the card asks,
// « Oui » keeps it): his salary at departure passes what the figures hold, so
// « Impressions » stops with one message naming him and the cause, draws no
// page and leaves the data as they were; his rate set back, the study prints
// whole again.
TEST(EtudeExemple, AStudyWhoseValuationGaveNoFigureIsNotPrinted)
{
    TempDir dir;
    const fs::path racine = dir.path() / "racine";
    Sortie r = joueExemple(dir.path(), racine);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto taux = [](const char* coeff, bool question) {
        return std::string("expect window MENUPI\nanswer HO3\nexpect window LSTSAL_IFC\nselect LSTSAL=~MOREAU\n"
                           "answer UPD\nexpect window IFC_SALARIE_IFC\nset Coeff=")
            + coeff + "\nanswer TF0\n" + (question ? "yes\n" : "") + "expect window LSTSAL_IFC\nanswer ESC\n";
    };
    const fs::path base = racine / "DONNEES" / "tables.db";
    const fs::path pdf = dir.path() / "etude.pdf";
    const std::string arret = "L'impression est arrêtée : rien n'a été imprimé. Calcul des IFC impossible pour "
                              "MOREAU Claire : un de ses montants est trop grand pour être calculé.";
    r = joue(dir.path(), racine, "taux", taux("250", true) + "expect window MENUPI\nanswer ESC\nyes\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string avant = contenuBase(base, {"INTERFA", "sqlite_sequence"});
    r = joue(dir.path(), racine, "arret", scriptImpression(Style::Nouvelle2015, "box 1\nexpect message " + arret + "\n"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> messages = messagesImpression(lignes(readBytes(dir.path() / "arret.log")));
    ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
    EXPECT_EQ(messages[0].rfind("BOITE,Erreur," + arret, 0), 0u) << messages[0];
    EXPECT_NE(messages[0].find("Corrigez sur la fiche du salarié son taux d'évolution annuel du salaire (250,00 %) ou son salaire."), std::string::npos) << messages[0];
    EXPECT_FALSE(fs::exists(pdf));
    EXPECT_TRUE(contenuBase(base, {"INTERFA", "sqlite_sequence"}) == avant);

    r = joue(dir.path(), racine, "corrige",
             taux("0", false) + scriptImpression(Style::Nouvelle2015, "preview pdf " + pdf.string() + "\npreview close\n"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(messagesImpression(lignes(readBytes(dir.path() / "corrige.log"))).empty());
    IFC_REQUIRE_TOOL("pdftotext");
    const Sortie t = execute("pdftotext", {"-layout", q(pdf), "-"}, 60000);
    ASSERT_EQ(t.status, 0) << t.err;
    EXPECT_TRUE(imprime(t.out, "278206"));
}

// The study date typed in the main menu (30/06/2026): on the writable
// company it is stored and the valuation is made at it; on the same company
// read-only, one message says nothing is stored, the menu shows the stored
// date again and the valuation is the one at that date, the example's.
TEST(EtudeExemple, AStudyDateTypedOnAReadOnlyCompanyIsSaidAndTheValuationIsAtTheDateShown)
{
    TempDir dir;
    const fs::path racine = dir.path() / "racine";
    Sortie r = joueExemple(dir.path(), racine);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string script = "expect window MENUPI\nset DATEETUDE=20260630\nanswer S11\nexpect window IFC2_IFC\n"
                               "answer ESC\nexpect window MENUPI\nanswer ESC\nyes\n";
    struct Vu {
        std::string passif, date;
        long messages = 0;
    };
    const auto joueCopie = [&](const std::string& nom, const std::string& sql) {
        const fs::path copie = dir.path() / nom;
        fs::copy(racine, copie, fs::copy_options::recursive);
        EXPECT_TRUE(sql.empty() || executeBase(copie / "DONNEES" / "tables.db", sql)) << sql;
        const Sortie s = joue(dir.path(), copie, nom, script);
        EXPECT_EQ(s.status, 0) << s.err;
        const std::vector<std::string> journal = lignes(readBytes(dir.path() / (nom + ".log")));
        Vu vu;
        vu.passif = montre(journal, "IFC2_IFC", "TOTAL,3");
        for (const std::string& l : journal) {
            if (l.rfind("AFFICHE,DATEETUDE=", 0) == 0)
                vu.date = l.substr(18);
            if (l.rfind("INFO,Ce dossier est en lecture seule", 0) == 0)
                ++vu.messages;
        }
        return vu;
    };
    const Vu ecriture = joueCopie("ecriture", "");
    const Vu lectureSeule = joueCopie("lectureseule", "UPDATE SOCIETE SET LECTSEULE = 'O'");
    EXPECT_EQ(ecriture.messages, 0);
    EXPECT_EQ(ecriture.date, "20260630");
    EXPECT_NE(ecriture.passif, "278206");
    EXPECT_EQ(lectureSeule.messages, 1);
    EXPECT_EQ(lectureSeule.date, "20251231");
    EXPECT_EQ(lectureSeule.passif, "278206");
}

// The example's root on a disk with room to open its data but not to write:
// the start says, in one box, that the agreements' transfer file found no
// room in the run's work folder, and keeps them; the company card's
// validation says the same of the data folder and keeps the card open as
// typed. Each message names the folder, the full disk and what to do;
// nothing is written.
TEST(EtudeExemple, AFullRootDiskIsNamedAtTheStartAndAtTheCompanyCard)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the root needs a small file system of its own (mounted as root)";
    TempDir dir;
    for (const char* f : {"etude-ifc.txt", "salaries-dadsu.txt"})
        fs::copy_file(kExemples / f, dir.path() / f);
    const char* bin = std::getenv("IFCSOCIAL_BIN");
    const QString programme = bin ? QString::fromLocal8Bit(bin) : QString(IFC_BINARY_DIR "/ifcsocial");
    const fs::path exemple = dir.path() / "exemple";
    Sortie r = execute(programme, {"--root", q(exemple), "--script", q(dir.path() / "etude-ifc.txt"), "--date", "20251231"}, 180000);
    ASSERT_EQ(r.status, 0) << r.err;

    const std::string donnees = contenuBase(exemple / "DONNEES" / "tables.db");
    ASSERT_FALSE(donnees.empty());
    const fs::path racine = dir.path() / "racine";
    DossierLimite limite(16 << 20, racine);
    ASSERT_TRUE(limite.toutLeDossier());
    fs::copy(exemple, racine, fs::copy_options::recursive);
    // Without the shared index the reading above left: the program makes its own.
    for (const char* reste : {"tables.db-shm", "tables.db-wal"})
        fs::remove(racine / "DONNEES" / reste);
    const fs::path base = racine / "DONNEES" / "tables.db";
    const std::string param = readBytes(racine / "FIC01" / "PARAM.DTA");
    // Room for the database's shared index, no more.
    limite.remplit(32 << 10);
    writeBytes(dir.path() / "fiche.txt",
               "box 1\nexpect message CCN.EXT\nexpect window MENUPI\nanswer EN1\nexpect window LSTSOCNEWPI\n"
               "set SAISOC=menuis\nanswer CHA\nselect TABLE2=~CANUTS\nanswer UPD\nexpect window IFC_SAIENTR\n"
               "set TAUXIS=26\nanswer TF0\nbox 1\nexpect message n'ont pas pu être enregistrées\n"
               "expect window IFC_SAIENTR\nexpect field TAUXIS=26\nanswer ESC\nexpect window MENUPI\nanswer ESC\nyes\n");
    r = execute(programme,
                {"--root", q(racine), "--script", q(dir.path() / "fiche.txt"), "--date", "20251231", "--log",
                 q(dir.path() / "fiche.log")},
                180000);
    limite.libere();
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> messages;
    for (const std::string& l : lignes(readBytes(dir.path() / "fiche.log")))
        if (l.rfind("BOITE,", 0) == 0 || l.rfind("ERREUR,", 0) == 0 || l.rfind("INFO,", 0) == 0)
            messages.push_back(l);
    ASSERT_EQ(messages.size(), 2u) << ::testing::PrintToString(messages);
    const std::string debut = "BOITE,Erreur,Impossible d'enregistrer le fichier « CCN.EXT » dans le dossier « "
        + (racine / "PROG" / "TEMP").string() + "/";
    const std::string suite = " » : le disque est plein. Les conventions collectives de l'utilisateur n'ont pas été "
                              "rechargées : le logiciel garde celles qu'il avait déjà. Libérez de la place sur ce disque, "
                              "puis relancez le logiciel.";
    EXPECT_EQ(messages[0].rfind(debut, 0), 0u) << messages[0];
    EXPECT_TRUE(messages[0].ends_with(suite)) << messages[0];
    EXPECT_EQ(messages[1], "BOITE,Erreur,Les modifications n'ont pas pu être enregistrées dans le dossier de données « " + (racine / "DONNEES").string() + " » : le disque est plein. Elles sont annulées. Libérez de la place sur ce disque, puis recommencez.");
    EXPECT_TRUE(contenuBase(base) == donnees);
    EXPECT_EQ(readBytes(racine / "FIC01" / "PARAM.DTA"), param);
}

// A new installation's first print, the print window left as it opens, is
// the study the example prints (nothing was ticked, and the preview was
// empty). The social liability ticked with none of its chapters then prints
// no divider page alone under its title.
TEST(EtudeExemple, ANewInstallationsFirstPrintIsTheExampleStudy)
{
    IFC_REQUIRE_TOOL("pdftotext");
    TempDir dir;
    fs::copy_file(kExemples / "salaries-dadsu.txt", dir.path() / "salaries-dadsu.txt");
    std::string exemple = readBytes(kExemples / "etude-ifc.txt");
    const size_t fenetre = exemple.find("expect window PAGEIMPRESSIONIFC\n");
    const size_t imprime = exemple.find("answer TF0\n", fenetre);
    ASSERT_NE(fenetre, std::string::npos);
    ASSERT_NE(imprime, std::string::npos);
    // The example with no tick of its own.
    std::string sansCoches;
    std::istringstream lignesFenetre(exemple.substr(fenetre, imprime - fenetre));
    for (std::string l; std::getline(lignesFenetre, l);)
        if (l.rfind("set ", 0) != 0)
            sansCoches += l + "\n";
    exemple.replace(fenetre, imprime - fenetre, sansCoches);
    const fs::path racine = dir.path() / "racine";
    Sortie r = joue(dir.path(), racine, "premiere", exemple);
    ASSERT_EQ(r.status, 0) << r.err;
    const fs::path pdf = dir.path() / "etude-ifc.pdf";
    Sortie t = execute("pdftotext", {"-layout", q(pdf), "-"}, 60000);
    ASSERT_EQ(t.status, 0) << t.err;
    EXPECT_EQ(titresEtude(t.out), titresEtudeExemple());

    // Only the staff and the social liability, none of its chapters.
    std::string seul = "expect window MENUPI\nanswer OUT\nexpect window MNUOUT_I\nselect Poste=~Impressions\n"
                       "answer TF0\nexpect window PAGEIMPRESSIONIFC\n"
        + choixStyle(Style::Nouvelle2015);
    for (const char* coche : {"EPAGEGARDE", "EENTREPRISE", "passifgen", "passiffiscalite", "passiffiscaliteEnt",
                              "passiftable", "passifpourcentage", "passifindemnite", "passifmedaille",
                              "passifrecapitulatif", "EIFCG3", "EMED", "EMEDRECAP", "EMEDRECAPIFC"})
        seul += std::string("set ") + coche + "=0\n";
    const fs::path hommes = dir.path() / "hommes.pdf";
    r = joue(dir.path(), racine, "passif",
             seul + "set EHOMMES=1\nset PASSIF=1\nanswer TF0\npreview pdf " + hommes.string()
                 + "\npreview close\nexpect window MENUPI\nanswer ESC\nyes\n");
    ASSERT_EQ(r.status, 0) << r.err;
    t = execute("pdftotext", {"-layout", q(hommes), "-"}, 60000);
    ASSERT_EQ(t.status, 0) << t.err;
    EXPECT_EQ(titresEtude(t.out),
              (std::vector<std::string>{"LES HOMMES / Répartition de l'effectif", "LES HOMMES / Listes des salariés"}));
    EXPECT_EQ(t.out.find("LE PASSIF SOCIAL"), std::string::npos) << t.out;
}

// The example's study with the charges summary of its three categories and
// the pay statements of every person offered: the hire of 2030 is offered in
// no list and printed nowhere, and the study is, page for page, the study of
// the company without him.
TEST(EtudeExemple, TheStudyWithItsChargesAndPayStatementsCountsOnlyItsStaff)
{
    IFC_REQUIRE_TOOL("pdftotext");
    TempDir dir;
    const fs::path racine = dir.path() / "racine";
    Sortie r = joueExemple(dir.path(), racine);
    ASSERT_EQ(r.status, 0) << r.err;

    const fs::path pdf = dir.path() / "etude.pdf";
    const std::string fin = "preview pdf " + pdf.string() + "\npreview close\n";
    const std::string impression = scriptImpressionEtats(Style::Nouvelle2015, fin, "select LISTE1=*\nselect LISTE2=*\nselect LISTE3=*\n");
    // `avant`: a session played on the copy before its print.
    const auto imprimeCopie = [&](const std::string& nom, const std::string& avant) {
        const fs::path copie = dir.path() / nom;
        fs::copy(racine, copie, fs::copy_options::recursive);
        if (!avant.empty()) {
            const Sortie s = joue(dir.path(), copie, nom + "-avant", avant);
            EXPECT_EQ(s.status, 0) << s.err;
        }
        fs::remove(pdf);
        const Sortie s = joue(dir.path(), copie, nom, impression);
        EXPECT_EQ(s.status, 0) << s.err;
        const std::string journal = readBytes(dir.path() / (nom + ".log"));
        EXPECT_EQ(journal.find("BLANCHARD"), std::string::npos);
        const Sortie t = execute("pdftotext", {"-layout", q(pdf), "-"}, 60000);
        EXPECT_EQ(t.status, 0) << t.err;
        return t.out;
    };
    const std::string etude = imprimeCopie("avec", "");
    EXPECT_EQ(etude.find("BLANCHARD"), std::string::npos);
    // The "Non cadres" total, their cost and the three categories' total (the
    // 2025 unemployment at 4.05 % for four months, 4.00 % for eight).
    for (const char* total : {"489 100,00", "Coût pour l'entreprise : 489 100,00 + 135 778,00 = 624 878,00", "707 700,00"})
        EXPECT_NE(etude.find(total), std::string::npos) << total;
    // The statements of the persons offered are printed.
    for (const char* etat : {"Existant - Mr", "Existant - Mme"})
        EXPECT_NE(etude.find(etat), std::string::npos) << etat;
    // Deleted as a person deletes him: the headcounts, which hold every
    // person entered, lose him too.
    EXPECT_TRUE(etude
                == imprimeCopie("sans", "expect window MENUPI\nanswer HO4\nexpect window LSTSAL_IFC\n"
                                        "select LSTSAL=~BLANCHARD\nanswer DLT\nyes\nexpect window LSTSAL_IFC\n"
                                        "answer ESC\nexpect window MENUPI\nanswer ESC\nyes\n"));
    EXPECT_EQ(lignesTableBase(dir.path() / "sans" / "DONNEES" / "tables.db", "CLISOC") + 1,
              lignesTableBase(dir.path() / "avec" / "DONNEES" / "tables.db", "CLISOC"));
}

// An amount as the charges summary prints it ("250 000,01", "28 000"), in
// cents; nothing for a text that is no amount.
std::optional<int64_t> centimesImprimes(const std::string& texte)
{
    static const std::regex montant("(-?)([0-9]{1,3}(?: [0-9]{3})*)(?:,([0-9]{2}))?");
    std::smatch m;
    if (!std::regex_match(texte, m, montant))
        return std::nullopt;
    std::string chiffres;
    for (char c : m[2].str())
        if (c != ' ')
            chiffres += c;
    const int64_t c = std::stoll(chiffres) * 100 + (m[3].matched ? std::stoll(m[3].str()) : 0);
    return m[1].length() ? -c : c;
}

// The charges summary of a printed study: its sections ("Les cadres", ...,
// "Récapitulatif général") in order, each with its rows (the name and the six
// amounts: salary, net taxable, net to pay, employee, employer and total
// charges) and its total row, then the cost sentence of the section.
struct SectionRecapitulatif {
    std::string titre;
    std::vector<std::pair<std::string, std::array<int64_t, 6>>> lignes;
    std::optional<std::array<int64_t, 6>> total;
    std::string cout;
};

std::vector<SectionRecapitulatif> recapitulatifCharges(const std::string& texte)
{
    std::vector<SectionRecapitulatif> sections;
    const size_t debut = texte.find("État récapitulatif des salaires et charges sociales");
    if (debut == std::string::npos)
        return sections;
    static const std::regex separation(" {2,}");
    for (const std::string& l : lignes(texte.substr(debut))) {
        const std::string r = rogne(l);
        if (!sections.empty() && sections.back().titre == "Récapitulatif général" && sections.back().total)
            break;
        if (r == "Les cadres" || r == "Les articles 36" || r == "Les non cadres" || r == "Récapitulatif général") {
            sections.push_back({r, {}, {}, {}});
            continue;
        }
        if (sections.empty())
            continue;
        if (r.rfind("Coût pour l'entreprise", 0) == 0 && sections.back().cout.empty()) {
            sections.back().cout = r;
            continue;
        }
        if (sections.back().total)
            continue;
        std::vector<std::string> champs;
        for (std::sregex_token_iterator i(r.begin(), r.end(), separation, -1), fin; i != fin; ++i)
            champs.push_back(*i);
        if (champs.size() < 6 || champs.size() > 7)
            continue;
        std::array<int64_t, 6> montants{};
        bool tous = true;
        for (size_t k = 0; k < 6 && tous; ++k) {
            const std::optional<int64_t> c = centimesImprimes(champs[champs.size() - 6 + k]);
            tous = c.has_value();
            montants[k] = c.value_or(0);
        }
        if (!tous)
            continue;
        if (champs.size() == 7)
            sections.back().lignes.emplace_back(champs[0], montants);
        else
            sections.back().total = montants;
    }
    return sections;
}

// A printed row adds up across: the salary less the employee charges is the
// net to pay, both charges make their total.
void verifieLigne(const std::string& qui, const std::array<int64_t, 6>& m)
{
    EXPECT_EQ(m[0] - m[3], m[2]) << qui << " : net à payer";
    EXPECT_EQ(m[3] + m[4], m[5]) << qui << " : total des charges";
}

// The charges summary printed from its text, as a client would check it:
// every row adds up across, every column adds up down to its total, the
// general recapitulation repeats the sections' totals, the cost sentence is
// the salaries plus the employer charges. Salaries with cents past what a
// 4-byte real keeps (typed on the card, imported from a DADS-U) print to the
// cent on the summary and on the workforce page, at two study dates, in both
// print styles.
TEST(EtudeExemple, TheChargesSummaryAddsUpAcrossAndDownToTheCent)
{
    IFC_REQUIRE_TOOL("pdftotext");
    TempDir dir;
    // The example played on its file with one salary changed: the totals it
    // checks are not this staff's.
    std::string exemple;
    for (const std::string& l : lignes(readBytes(kExemples / "etude-ifc.txt")))
        if (l.rfind("expect field TOTAL,", 0) != 0 && l.rfind("expect field PASSIF=", 0) != 0)
            exemple += l + "\n";
    std::string dadsu = readBytes(kExemples / "salaries-dadsu.txt");
    const std::string importe = "S40.G28.05.029.001,'28000.00'"; // BERTHIER's year
    ASSERT_NE(dadsu.find(importe), std::string::npos);
    dadsu.replace(dadsu.find(importe), importe.size(), "S40.G28.05.029.001,'199999.99'");
    writeBytes(dir.path() / "salaries-dadsu.txt", dadsu);
    const fs::path racine = dir.path() / "racine";
    Sortie r = joue(dir.path(), racine, "exemple", exemple);
    ASSERT_EQ(r.status, 0) << r.err;

    struct Fiche {
        const char* liste;
        const char* nom;
        const char* saisi;
        const char* imprime;
    };
    const Fiche fiches[] = {{"HO2", "COLIN", "250000,01", "250 000,01"}, {"HO3", "MOREAU", "48000,37", "48 000,37"}};
    std::string script;
    for (const Fiche& f : fiches)
        script += std::string("expect window MENUPI\nanswer ") + f.liste + "\nexpect window LSTSAL_IFC\nselect LSTSAL=~"
            + f.nom + "\nanswer UPD\nexpect window IFC_SALARIE_IFC\nset SalBrut=" + f.saisi
            + "\nanswer TF0\nexpect window LSTSAL_IFC\nanswer ESC\n";
    // The card opened again shows what was typed.
    for (const Fiche& f : fiches) {
        std::string montre = f.saisi;
        montre[montre.find(',')] = '.';
        script += std::string("expect window MENUPI\nanswer ") + f.liste + "\nexpect window LSTSAL_IFC\nselect LSTSAL=~"
            + f.nom + "\nanswer UPD\nexpect window IFC_SALARIE_IFC\nexpect field SalBrut=" + montre
            + "\nanswer ESC\n";
    }
    const std::string quitte = "expect window MENUPI\nanswer ESC\nyes\n";
    std::vector<std::pair<Style, fs::path>> pdfs;
    for (const char* date : {"20251231", "20260630"})
        for (const Style style : {Style::Nouvelle2015, Style::Ancienne}) {
            const fs::path pdf
                = dir.path() / (std::string(date) + (style == Style::Ancienne ? "-ancien" : "-2015") + ".pdf");
            std::string impression = scriptImpressionEtats(style, "preview pdf " + pdf.string() + "\npreview close\n",
                                                           "select LISTE1=*\nselect LISTE2=*\nselect LISTE3=*\n");
            impression.resize(impression.size() - quitte.size());
            script += std::string("expect window MENUPI\nset DATEETUDE=") + date + "\nanswer DAT\n" + impression;
            pdfs.emplace_back(style, pdf);
        }
    r = joue(dir.path(), racine, "cents", script + quitte);
    ASSERT_EQ(r.status, 0) << r.err;

    for (const auto& [style, pdf] : pdfs) {
        SCOPED_TRACE(pdf.filename().string());
        const Sortie t = execute("pdftotext", {"-layout", q(pdf), "-"}, 60000);
        ASSERT_EQ(t.status, 0) << t.err;
        EXPECT_EQ(stylePdf(t.out), style);
        const std::vector<SectionRecapitulatif> sections = recapitulatifCharges(t.out);
        std::vector<std::string> titres;
        for (const SectionRecapitulatif& s : sections)
            titres.push_back(s.titre);
        ASSERT_EQ(titres, (std::vector<std::string>{"Les cadres", "Les articles 36", "Les non cadres", "Récapitulatif général"}));
        std::map<std::string, int64_t> salaires;
        for (size_t i = 0; i < sections.size(); ++i) {
            const SectionRecapitulatif& s = sections[i];
            SCOPED_TRACE(s.titre);
            ASSERT_TRUE(s.total.has_value());
            ASSERT_FALSE(s.lignes.empty());
            std::array<int64_t, 6> somme{};
            for (const auto& [nom, m] : s.lignes) {
                verifieLigne(nom, m);
                for (size_t k = 0; k < 6; ++k)
                    somme[k] += m[k];
                salaires[nom] = m[0];
            }
            EXPECT_EQ(somme, *s.total);
            verifieLigne("total", *s.total);
            if (i < 3) {
                // The general recapitulation's row of the section.
                EXPECT_EQ(sections[3].lignes.at(i).second, *s.total);
                const auto euros = [](int64_t c) {
                    std::string e = std::to_string(c / 100);
                    for (int at = static_cast<int>(e.size()) - 3; at > 0; at -= 3)
                        e.insert(static_cast<size_t>(at), " ");
                    const std::string cents = std::to_string(100 + c % 100).substr(1);
                    return e + "," + cents;
                };
                EXPECT_EQ(s.cout, "Coût pour l'entreprise : " + euros((*s.total)[0]) + " + " + euros((*s.total)[4]) + " = " + euros((*s.total)[0] + (*s.total)[4]));
            }
        }
        EXPECT_EQ(salaires["BERTHIER Anne"], 19999999);
        EXPECT_EQ(salaires["COLIN Ines"], 25000001);
        EXPECT_EQ(salaires["MOREAU Claire"], 4800037);
        // The workforce page's list too.
        const size_t recapitulatif = t.out.find("État récapitulatif des salaires et charges sociales");
        for (const char* montant : {"199 999,99", "250 000,01", "48 000,37"})
            EXPECT_LT(t.out.find(montant), recapitulatif) << montant;
    }
}

// The amounts of a printed line from `debut` on, each with the column it
// ends at, in cents.
std::vector<std::pair<size_t, int64_t>> montantsEnColonnes(const std::string& ligne, size_t debut)
{
    static const std::regex montant("[0-9]{1,3}(?: [0-9]{3})*");
    std::vector<std::pair<size_t, int64_t>> montants;
    for (std::sregex_iterator i(ligne.begin() + static_cast<std::ptrdiff_t>(debut), ligne.end(), montant), fin;
         i != fin; ++i)
        montants.emplace_back(debut + static_cast<size_t>(i->position() + i->length()), *centimesImprimes(i->str()));
    return montants;
}

// A printed table read from its text: each person's line (his name, a cell
// per column, empty where nothing is printed) and the totals line.
struct TableImprimee {
    std::string titre;
    std::vector<std::pair<std::string, std::vector<std::optional<int64_t>>>> lignes;
    std::vector<int64_t> total;
};

// The recapitulations of the IFC and medal liabilities of a printed study, in
// page order: six columns (the IFC, the four medals, the total), each
// amount in the column of the totals line it stands under.
std::vector<TableImprimee> recapitulatifsPassif(const std::string& texte)
{
    static const std::regex personne("^ +([A-Z][^ ]*(?: [^ ]+)*) {2,}[0-9]");
    static const std::regex totaux("^ +[0-9][0-9 ]*$");
    std::vector<TableImprimee> tables;
    std::vector<std::pair<std::string, std::vector<std::pair<size_t, int64_t>>>> lues;
    bool dedans = false;
    for (const std::string& l : lignes(texte)) {
        if (l.find("Récapitulatif du passif (IFC + Médailles) au ") != std::string::npos) {
            dedans = true;
            lues.clear();
            continue;
        }
        std::smatch m;
        if (!dedans)
            continue;
        if (std::regex_search(l, m, personne)) {
            lues.emplace_back(m[1].str(), montantsEnColonnes(l, static_cast<size_t>(m.length(0) - 1)));
            continue;
        }
        if (!std::regex_match(l, totaux))
            continue;
        const auto total = montantsEnColonnes(l, 0);
        if (total.size() != 6)
            continue;
        TableImprimee table;
        for (const auto& t : total)
            table.total.push_back(t.second);
        for (const auto& [nom, montants] : lues) {
            std::vector<std::optional<int64_t>> cellules(6);
            for (const auto& [fin, valeur] : montants) {
                size_t colonne = 0;
                for (size_t c = 1; c < total.size(); ++c)
                    if (std::abs(static_cast<long>(fin) - static_cast<long>(total[c].first))
                        < std::abs(static_cast<long>(fin) - static_cast<long>(total[colonne].first)))
                        colonne = c;
                cellules[colonne] = valeur;
            }
            table.lignes.emplace_back(nom, cellules);
        }
        tables.push_back(std::move(table));
        dedans = false;
    }
    return tables;
}

// The medal tables of a printed study, in page order: each category's table
// (its title, a line per medal with the gratuity, the charges and the
// liability, over as many pages as it takes, its totals line), then
// « Toutes les catégories » (a line per category and « TOTAL »), titled so.
std::vector<TableImprimee> tablesMedailles(const std::string& texte)
{
    const std::string n = "([0-9]{1,3}(?: [0-9]{3})*)";
    const std::regex ligne("(?:Argent|Vermeil|Or|Grand Or) +[0-9]{4} - [0-9]+ +[0-9]+(?:,[0-9]+)? +" + n + " {2,}" + n
                           + " {2,}" + n + " *[0-9]+,[0-9]{2}/[0-9]+,[0-9]{2} +[0-9]+/[0-9]+ +[0-9],[0-9]{6} +[0-9],[0-9]{6} +"
                           + n + " *$");
    const std::regex totaux("^ +" + n + " {2,}" + n + " {2,}" + n + " *$");
    const std::regex synthese("^ +(Les cadres|Les articles 36|Les non cadres|TOTAL) {2,}" + n + " {2,}" + n + " {2,}" + n
                              + " *$");
    const auto montant = [](const std::ssub_match& m) { return *centimesImprimes(m.str()); };
    std::vector<TableImprimee> tables;
    TableImprimee lue;
    std::string titre;
    for (const std::string& l : lignes(texte)) {
        const std::string r = rogne(l);
        if (r == "Les cadres" || r == "Les articles 36" || r == "Les non cadres") {
            titre = r;
            continue;
        }
        std::smatch m;
        if (std::regex_search(l, m, ligne)) {
            lue.lignes.emplace_back(r, std::vector<std::optional<int64_t>>{montant(m[2]), montant(m[3]), montant(m[4])});
        } else if (!lue.lignes.empty() && std::regex_match(l, m, totaux)) {
            lue.titre = titre;
            lue.total = {montant(m[1]), montant(m[2]), montant(m[3])};
            tables.push_back(std::move(lue));
            lue = {};
        } else if (std::regex_match(l, m, synthese)) {
            if (tables.empty() || tables.back().titre != "Toutes les catégories" || !tables.back().total.empty())
                tables.push_back({"Toutes les catégories", {}, {}});
            const std::vector<int64_t> montants = {montant(m[2]), montant(m[3]), montant(m[4])};
            if (m[1] == "TOTAL")
                tables.back().total = montants;
            else
                tables.back().lignes.emplace_back(m[1].str(), std::vector<std::optional<int64_t>>(montants.begin(), montants.end()));
        }
    }
    return tables;
}

// Column `c` of `lignes` added down; an empty cell adds nothing.
int64_t somme(const std::vector<std::pair<std::string, std::vector<std::optional<int64_t>>>>& lignes, size_t c)
{
    int64_t s = 0;
    for (const auto& l : lignes)
        s += l.second.at(c).value_or(0);
    return s;
}

// The recapitulation of the IFC and medal liabilities and the medal tables
// of the example, as a client checks them: every line adds up across (the
// IFC and the four medals make the total), every column adds up down to its
// total, the medals' « Toutes les catégories » repeats each category's
// totals and adds them. So they do in the windows of the assistant, and in
// the study printed in both styles (each amount is rounded once, then
// added).
TEST(EtudeExemple, TheRecapitulationAndTheMedalTablesAddUpAcrossAndDown)
{
    IFC_REQUIRE_TOOL("pdftotext");
    TempDir dir;
    const fs::path racine = dir.path() / "racine";
    Sortie r = joueExemple(dir.path(), racine);
    ASSERT_EQ(r.status, 0) << r.err;

    // The windows, from the example's log: the cells of each row added to
    // the totals shown.
    const std::vector<std::string> journal = lignes(readBytes(dir.path() / "exemple.log"));
    std::string fenetre;
    std::map<std::string, std::vector<std::vector<std::string>>> rangees;
    std::map<std::string, std::map<int, int64_t>> affiches;
    for (const std::string& l : journal) {
        if (l.rfind("Ouvre,", 0) == 0)
            fenetre = l.substr(6);
        else if (l.rfind("TABLE,AJOUTE,TABLE1=", 0) == 0) {
            std::vector<std::string> cellules;
            std::istringstream in(l.substr(20));
            for (std::string c; std::getline(in, c, '\t');)
                cellules.push_back(rogne(c));
            rangees[fenetre].push_back(cellules);
        } else if (l.rfind("AFFICHE,TOTAL,", 0) == 0) {
            const size_t egal = l.find('=');
            affiches[fenetre][std::stoi(l.substr(14, egal - 14))] = std::stoll(sansBlancs(l.substr(egal + 1)));
        }
    }
    const auto entier = [](const std::string& c) { return c.empty() ? 0 : std::stoll(c); };
    {
        SCOPED_TRACE("RECAPIFC_IFC");
        const auto& recap = rangees["RECAPIFC_IFC"];
        ASSERT_EQ(recap.size(), 19u);
        std::array<int64_t, 7> colonnes{};
        for (const auto& c : recap) {
            ASSERT_GE(c.size(), 7u);
            int64_t ligne = 0;
            for (size_t k = 1; k <= 5; ++k)
                ligne += entier(c[k]);
            EXPECT_EQ(ligne, entier(c[6])) << c[0];
            for (size_t k = 1; k <= 6; ++k)
                colonnes[k] += entier(c[k]);
        }
        for (int k = 1; k <= 6; ++k)
            EXPECT_EQ(affiches["RECAPIFC_IFC"][k], colonnes[static_cast<size_t>(k)]) << k;
    }
    {
        SCOPED_TRACE("PASSIFMEDAILLE_IFC");
        const auto& medailles = rangees["PASSIFMEDAILLE_IFC"];
        ASSERT_FALSE(medailles.empty());
        std::array<int64_t, 3> colonnes{};
        for (const auto& c : medailles) {
            ASSERT_GE(c.size(), 12u);
            colonnes[0] += entier(c[5]);
            colonnes[1] += entier(c[6]);
            colonnes[2] += entier(c[11]);
        }
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(affiches["PASSIFMEDAILLE_IFC"][k], colonnes[static_cast<size_t>(k - 1)]) << k;
    }

    // The study, in each style.
    const std::string quitte = "expect window MENUPI\nanswer ESC\nyes\n";
    std::string script;
    const std::vector<Style> styles = {Style::Nouvelle2015, Style::Ancienne, Style::Nouvelle2015};
    std::vector<fs::path> pdfs;
    for (size_t i = 0; i < styles.size(); ++i) {
        pdfs.push_back(dir.path() / ("etude-" + std::to_string(i) + ".pdf"));
        std::string impression = scriptImpression(styles[i], "preview pdf " + pdfs.back().string() + "\npreview close\n");
        impression.resize(impression.size() - quitte.size());
        script += impression;
    }
    r = joue(dir.path(), racine, "styles", script + quitte);
    ASSERT_EQ(r.status, 0) << r.err;
    for (size_t i = 0; i < pdfs.size(); ++i) {
        SCOPED_TRACE(pdfs[i].filename().string());
        const Sortie t = execute("pdftotext", {"-layout", q(pdfs[i]), "-"}, 60000);
        ASSERT_EQ(t.status, 0) << t.err;
        EXPECT_EQ(stylePdf(t.out), styles[i]);

        // The recapitulation, in the social liability's chapter and alone.
        const std::vector<TableImprimee> recapitulatifs = recapitulatifsPassif(t.out);
        ASSERT_EQ(recapitulatifs.size(), 2u) << t.out;
        for (const TableImprimee& table : recapitulatifs) {
            ASSERT_EQ(table.lignes.size(), 19u);
            for (const auto& [nom, cellules] : table.lignes) {
                int64_t ligne = 0;
                for (size_t c = 0; c < 5; ++c)
                    ligne += cellules[c].value_or(0);
                EXPECT_EQ(ligne, cellules[5].value_or(-1)) << nom;
            }
            int64_t colonnes = 0;
            for (size_t c = 0; c < 6; ++c) {
                EXPECT_EQ(somme(table.lignes, c), table.total[c]) << c;
                colonnes += c < 5 ? table.total[c] : 0;
            }
            EXPECT_EQ(colonnes, table.total[5]);
        }

        // The medal tables, in the same two places: each category's, then
        // all categories.
        const std::vector<TableImprimee> medailles = tablesMedailles(t.out);
        std::map<std::string, std::vector<int64_t>> categories;
        int syntheses = 0;
        for (const TableImprimee& table : medailles) {
            SCOPED_TRACE(table.titre);
            ASSERT_EQ(table.total.size(), 3u);
            for (size_t c = 0; c < 3; ++c)
                EXPECT_EQ(somme(table.lignes, c), table.total[c]) << c;
            if (table.titre != "Toutes les catégories") {
                categories[table.titre] = table.total;
                continue;
            }
            ++syntheses;
            ASSERT_EQ(table.lignes.size(), categories.size());
            for (const auto& [nom, cellules] : table.lignes)
                for (size_t c = 0; c < 3; ++c)
                    EXPECT_EQ(cellules[c], categories.at(nom).at(c)) << nom;
            categories.clear();
        }
        EXPECT_EQ(syntheses, 2);
    }
}

// Each amount of the IFC results and of the financing plan is rounded once
// from its exact value, and each total adds the amounts its column shows: the
// results window (BERTHIER's indemnity without charges, 19 058.67, shows
// 19 059), the financing window and the study's plan, whose « Coût » row is
// the window's totals.
TEST(EtudeExemple, EachTotalAddsTheRoundedAmountsOfItsColumn)
{
    IFC_REQUIRE_TOOL("pdftotext");
    TempDir dir;
    const Sortie r = joueExemple(dir.path(), dir.path() / "racine");
    ASSERT_EQ(r.status, 0) << r.err;

    std::string fenetre;
    std::map<std::string, std::vector<std::vector<std::string>>> rangees;
    std::map<std::string, std::map<int, int64_t>> totaux;
    for (const std::string& l : lignes(readBytes(dir.path() / "exemple.log"))) {
        const std::string ajout = "Table,Ajoute,";
        if (l.rfind("Ouvre,", 0) == 0) {
            fenetre = l.substr(6);
        } else if (l.rfind(ajout, 0) == 0 && l.find('=') != std::string::npos) {
            std::vector<std::string> cellules;
            std::istringstream in(l.substr(l.find('=') + 1));
            for (std::string c; std::getline(in, c, '\t');)
                cellules.push_back(sansBlancs(c));
            rangees[fenetre].push_back(cellules);
        } else if (l.rfind("AFFICHE,TOTAL,", 0) == 0) {
            const size_t egal = l.find('=');
            totaux[fenetre][std::stoi(l.substr(14, egal - 14))] = std::stoll(sansBlancs(l.substr(egal + 1)));
        } else if (l.rfind("AFFICHE,PU3=", 0) == 0) {
            totaux[fenetre][0] = std::stoll(sansBlancs(l.substr(12)));
        }
    }
    const auto entier = [](const std::string& c) -> int64_t { return c.empty() ? 0 : std::stoll(c); };
    const auto somme = [&](const std::string& f, size_t colonne) {
        int64_t s = 0;
        for (const auto& c : rangees[f])
            s += colonne < c.size() ? entier(c[colonne]) : 0;
        return s;
    };

    // The detailed results: indemnity, charges, present value, liability.
    ASSERT_EQ(rangees["IFC2_IFC"].size(), 19u);
    const std::pair<int, size_t> resultats[] = {{1, 4}, {2, 5}, {4, 9}, {3, 11}};
    for (const auto& [total, colonne] : resultats)
        EXPECT_EQ(totaux["IFC2_IFC"][total], somme("IFC2_IFC", colonne)) << "TOTAL," << total;
    bool berthier = false;
    for (const auto& c : rangees["IFC2_IFC"])
        if (c[0] == "BERTHIERAnne") {
            berthier = true;
            EXPECT_EQ(c[4], "19059");
            EXPECT_EQ(c[5], "7623"); // 40 % of contribution
        }
    EXPECT_TRUE(berthier);

    // The financing window: payouts, periodic premiums, the combination's
    // premiums after its single premium, the single premium.
    const auto& plan = rangees["IFC_SOL_IFC"];
    ASSERT_EQ(plan.size(), 27u);
    const std::map<int, int64_t>& solution = totaux["IFC_SOL_IFC"];
    EXPECT_EQ(solution.at(1), somme("IFC_SOL_IFC", 1));
    EXPECT_EQ(solution.at(2), somme("IFC_SOL_IFC", 2));
    EXPECT_EQ(solution.at(3), solution.at(0) + somme("IFC_SOL_IFC", 4));
    EXPECT_EQ(solution.at(1), 730971);

    // The study's plan: its « Coût » row prints the window's totals.
    const Sortie t = execute("pdftotext", {"-layout", q(dir.path() / "etude-ifc.pdf"), "-"}, 60000);
    ASSERT_EQ(t.status, 0) << t.err;
    std::string cout;
    std::istringstream in(t.out);
    for (std::string ligne; std::getline(in, ligne);)
        if (const std::string r = sansBlancs(ligne); r.rfind("Coût", 0) == 0 && r.size() > 5 && std::isdigit(static_cast<unsigned char>(r[5])))
            cout = ligne;
    EXPECT_EQ(sansBlancs(cout), "Coût" + std::to_string(solution.at(1)) + std::to_string(solution.at(2)) + std::to_string(solution.at(3)) + std::to_string(solution.at(4)))
        << cout;
}

// With no program to open documents (no xdg-open), the preview's « PDF » and
// « Word » outputs keep the document in the user's documents folder, which
// the message names, and it is still there after the program quits (the
// message named the work folder, which the program empties when it quits).
TEST(EtudeExemple, ADocumentNoProgramOpensIsStillThereAfterQuitting)
{
    IFC_REQUIRE_TOOL("pdfinfo");
    TempDir dir;
    const fs::path racine = dir.path() / "racine";
    Sortie r = joueExemple(dir.path(), racine);
    ASSERT_EQ(r.status, 0) << r.err;

    TempDir maison;
    TempDir programmes; // a PATH without xdg-open
    const fs::path documents = maison.path() / "Documents";
    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    environnement.insert("HOME", q(maison.path()));
    environnement.insert("XDG_CONFIG_HOME", q(maison.path() / ".config"));
    environnement.insert("PATH", q(programmes.path()));
    const std::string message = "expect message Il est enregistré sous le nom « Aperçu du 31-12-2025";
    const std::string dossier = " » dans le dossier « " + documents.string() + " ».\n";
    writeBytes(dir.path() / "visualise.txt",
               "expect window MENUPI\nanswer OUT\nexpect window MNUOUT_I\nselect Poste=~Impressions\nanswer TF0\n"
               "expect window PAGEIMPRESSIONIFC\n"
                   + choixStyle(Style::Nouvelle2015) + "answer TF0\npreview pdf\nbox 1\nexpect message Impossible d'ouvrir "
                                                       "le document PDF : le programme xdg-open\n"
                   + message + ".pdf" + dossier + "preview word\nbox 1\n" + message + ".doc" + dossier
                   + "preview close\nexpect window MENUPI\nanswer ESC\nyes\n");
    const char* bin = std::getenv("IFCSOCIAL_BIN");
    r = execute(bin ? QString::fromLocal8Bit(bin) : QString(IFC_BINARY_DIR "/ifcsocial"),
                {"--root", q(racine), "--script", q(dir.path() / "visualise.txt"), "--date", "20251231", "--log",
                 q(dir.path() / "visualise.log")},
                180000, environnement);
    ASSERT_EQ(r.status, 0) << r.err;
    // The program has quit: its work folder is gone, the documents are kept.
    std::error_code ec;
    EXPECT_TRUE(fs::is_empty(racine / "PROG" / "TEMP", ec) || !fs::exists(racine / "PROG" / "TEMP"));
    const Sortie info = execute("pdfinfo", {q(documents / "Aperçu du 31-12-2025.pdf")}, 60000);
    ASSERT_EQ(info.status, 0) << info.err;
    const size_t pages = info.out.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info.out;
    EXPECT_GT(std::atoi(info.out.c_str() + pages + 6), 30) << info.out;
    EXPECT_EQ(readBytes(documents / "Aperçu du 31-12-2025.doc").rfind("{\\rtf", 0), 0u);
}

// The headcounts the study's workforce page prints ("Cadres", "Articles 36",
// "Non cadres", "Total effectif salarié" and the sentence's number) and the
// persons its lists give by category, read from the PDF's text.
struct EffectifsImprimes {
    std::map<std::string, int> tableau; // label -> headcount
    int phrase = -1;
    std::map<std::string, int> listes; // "Les cadres" ... -> persons listed
    std::string noms; // the lists' lines
};

EffectifsImprimes effectifsImprimes(const std::string& texte)
{
    EffectifsImprimes e;
    const std::vector<std::string> l = lignes(texte);
    const std::regex phrase("L'effectif de la société .* est de ([0-9]+) salariés?\\.");
    const std::regex ligne("^\\s*(Dirigeants non salariés|Cadres|Articles 36|Non cadres|Autres|Total effectif salarié)"
                           "(\\s+([0-9]+))?(\\s|$)");
    // A person's row: a name, then the entry and birth dates.
    const std::regex personne("^\\s+[A-Z].*[0-9]{2}-[0-9]{2}-[0-9]{4}.*[0-9]{2}-[0-9]{2}-[0-9]{4}");
    size_t i = 0;
    std::smatch m;
    for (; i < l.size(); ++i)
        if (std::regex_search(l[i], m, phrase)) {
            e.phrase = std::stoi(m[1]);
            break;
        }
    for (; i < l.size() && e.tableau.size() < 6; ++i)
        if (std::regex_search(l[i], m, ligne) && !e.tableau.count(m[1]))
            e.tableau[m[1]] = m[3].matched ? std::stoi(m[3]) : 0;
    std::string liste;
    for (; i < l.size() && rogne(l[i]) != "LE PASSIF SOCIAL"; ++i) {
        const std::string s = rogne(l[i]);
        if (s == "Les dirigeants non salariés" || s == "Les cadres" || s == "Les articles 36" || s == "Les non cadres") {
            liste = s;
            e.listes[liste] += 0;
        } else if (!liste.empty() && l[i].find("Situation arrêtée") == std::string::npos
                   && std::regex_search(l[i], personne)) {
            ++e.listes[liste];
            e.noms += l[i] + "\n";
        }
    }
    return e;
}

// The example with three hires about its year end (a non cadre on
// 31-12-2025, an executive and a non cadre on 01-01-2026), printed at study
// dates on both sides of them, in both print styles: the workforce page
// counts, category by category, the persons its lists give, and its
// sentence their sum, whatever the date the persons were entered at.
TEST(EtudeExemple, TheWorkforcePageCountsThePersonsListedAtEveryStudyDate)
{
    IFC_REQUIRE_TOOL("pdftotext");
    TempDir dir;
    const fs::path racine = dir.path() / "racine";
    Sortie r = joueExemple(dir.path(), racine);
    ASSERT_EQ(r.status, 0) << r.err;

    struct Embauche {
        const char* liste;
        const char* nom;
        const char* naissance;
        const char* entree;
    };
    const Embauche embauches[] = {
        {"HO4", "VEILLE", "19920310", "20251231"},
        {"HO2", "AVRIL", "19850620", "20260101"},
        {"HO4", "JANVIER", "20010905", "20260101"},
    };
    std::string script;
    for (const Embauche& e : embauches)
        script += std::string("expect window MENUPI\nanswer ") + e.liste
            + "\nexpect window LSTSAL_IFC\nanswer NEW\nexpect window IFC_SALARIE_IFC\nset Nom=" + e.nom
            + "\nset PreNom=Paul\nset Sexe=1\nset naiss=" + e.naissance + "\nset DteEnt=" + e.entree
            + "\nset SalBrut=40000\nanswer TF0\nexpect window LSTSAL_IFC\nanswer ESC\n";
    const std::string quitte = "expect window MENUPI\nanswer ESC\nyes\n";
    struct Etude {
        std::string date;
        Style style;
        fs::path pdf;
    };
    std::vector<Etude> pdfs;
    for (const char* date : {"20250630", "20251231", "20260630"})
        for (const Style style : {Style::Nouvelle2015, Style::Ancienne}) {
            const fs::path pdf
                = dir.path() / (std::string(date) + (style == Style::Ancienne ? "-ancien" : "-2015") + ".pdf");
            std::string impression = scriptImpression(style, "preview pdf " + pdf.string() + "\npreview close\n");
            ASSERT_EQ(impression.substr(impression.size() - quitte.size()), quitte);
            impression.resize(impression.size() - quitte.size());
            script += std::string("expect window MENUPI\nset DATEETUDE=") + date + "\nanswer DAT\n" + impression;
            pdfs.push_back({date, style, pdf});
        }
    r = joue(dir.path(), racine, "dates", script + quitte);
    ASSERT_EQ(r.status, 0) << r.err;

    for (const auto& [date, style, pdf] : pdfs) {
        SCOPED_TRACE(pdf.filename().string());
        const Sortie t = execute("pdftotext", {"-layout", q(pdf), "-"}, 60000);
        ASSERT_EQ(t.status, 0) << t.err;
        EXPECT_EQ(stylePdf(t.out), style);
        EffectifsImprimes e = effectifsImprimes(t.out);
        ASSERT_EQ(e.tableau.size(), 6u) << t.out;
        EXPECT_EQ(e.tableau.at("Dirigeants non salariés"), e.listes["Les dirigeants non salariés"]);
        EXPECT_EQ(e.tableau.at("Cadres"), e.listes["Les cadres"]);
        EXPECT_EQ(e.tableau.at("Articles 36"), e.listes["Les articles 36"]);
        EXPECT_EQ(e.tableau.at("Non cadres"), e.listes["Les non cadres"]);
        EXPECT_EQ(e.tableau.at("Autres"), 0);
        const int salaries = e.listes["Les cadres"] + e.listes["Les articles 36"] + e.listes["Les non cadres"];
        EXPECT_EQ(e.tableau.at("Total effectif salarié"), salaries);
        EXPECT_EQ(e.phrase, salaries);
        // The hires listed from their day on.
        for (const Embauche& h : embauches)
            EXPECT_EQ(e.noms.find(std::string(h.nom) + " Paul") != std::string::npos, h.entree <= date) << h.nom;
        // The example's 19 persons of 31-12-2025 are there from 2005 on.
        EXPECT_EQ(salaries, 19 + (date >= "20251231") + 2 * (date >= "20260101")) << e.noms;
    }
}

// The example with two executives more, typed on their cards: a director
// (« Dirigeant » Oui), whom no valuation values, and a person born on
// 01-01-1958, entered in 2005, retired by the employer at 67 on 01-01-2025.
// Printed at five study dates, in both print styles: the valuation page and
// the recapitulations name the director where they say whom they value, the
// workforce page where it says whom it counts and lists, and the person is
// valued at his departure, then, that date past, as leaving at the study date: a
// seniority prorata of 1 at most, equal to 1 once the date is past, his
// liability his present value; in a later year, his indemnity is owed in the
// study's year, at his age of that year, word for word on the commitment
// table, the detailed valuation, the financing plan and the recapitulations.
// Every detailed table's totals add up its lines.
TEST(EtudeExemple, ADirectorIsNamedAndAPersonPastHisDepartureLeavesAtTheStudyDate)
{
    IFC_REQUIRE_TOOL("pdftotext");
    TempDir dir;
    const fs::path racine = dir.path() / "racine";
    Sortie r = joueExemple(dir.path(), racine);
    ASSERT_EQ(r.status, 0) << r.err;

    const auto cadre = [](const std::string& nom, const std::string& prenom, const std::string& champs) {
        return "expect window MENUPI\nanswer HO2\nexpect window LSTSAL_IFC\nanswer NEW\nexpect window "
               "IFC_SALARIE_IFC\nset Nom="
            + nom + "\nset PreNom=" + prenom + "\n" + champs
            + "set SalBrut=50000\nanswer TF0\nexpect window LSTSAL_IFC\nanswer ESC\n";
    };
    std::string script = cadre("DURAND", "Paul", "set Sexe=1\nset naiss=19650404\nset DteEnt=20100101\nset Dirigeant=1\n")
        + cadre("AUBERT", "Paule", "set Sexe=2\nset naiss=19580101\nset DteEnt=20050101\n");
    const std::string quitte = "expect window MENUPI\nanswer ESC\nyes\n";
    struct Etude {
        const char* date;
        bool ancien; // the older print style
        fs::path pdf;
    };
    std::vector<Etude> etudes = {{"20241231", false, {}},
                                 {"20250630", true, {}},
                                 {"20251231", false, {}},
                                 {"20260630", false, {}},
                                 {"20261231", true, {}}};
    for (Etude& e : etudes) {
        e.pdf = dir.path() / (std::string(e.date) + ".pdf");
        std::string impression = scriptImpression(e.ancien ? Style::Ancienne : Style::Nouvelle2015,
                                                  "preview pdf " + e.pdf.string() + "\npreview close\n");
        impression.resize(impression.size() - quitte.size());
        script += std::string("expect window MENUPI\nset DATEETUDE=") + e.date + "\nanswer DAT\n" + impression;
    }
    r = joue(dir.path(), racine, "cadres", script + quitte);
    ASSERT_EQ(r.status, 0) << r.err;

    // The valuation table's line of a person: present value, prorata, liability.
    const std::regex ligne("^ +AUBERT Paule .* {2,}([0-9]{1,3}(?: [0-9]{3})*) +([0-9]+),([0-9]{2})/([0-9]+),([0-9]{2}) +"
                           "([0-9]{1,3}(?: [0-9]{3})*) *$");
    for (const Etude& e : etudes) {
        SCOPED_TRACE(e.date);
        const Sortie t = execute("pdftotext", {"-layout", q(e.pdf), "-"}, 60000);
        ASSERT_EQ(t.status, 0) << t.err;
        EXPECT_EQ(stylePdf(t.out), e.ancien ? Style::Ancienne : Style::Nouvelle2015);
        std::string texte;
        for (const char c : t.out)
            if (!std::isspace(static_cast<unsigned char>(c)) || (!texte.empty() && texte.back() != ' '))
                texte += std::isspace(static_cast<unsigned char>(c)) ? ' ' : c;
        EXPECT_NE(texte.find("Indemnités calculées pour tout le personnel, sauf le dirigeant DURAND Paul, qui n'est "
                             "pas évalué"
                             + reglesAppliquees(std::stoi(std::string(e.date).substr(0, 4))) + "."),
                  std::string::npos)
            << texte;
        // The workforce page counts him in no row: a salaried director is
        // no « Dirigeant non salarié », nor staff; no list names him. Its
        // sentence and its lists name him apart.
        const EffectifsImprimes effectifs = effectifsImprimes(t.out);
        ASSERT_EQ(effectifs.tableau.size(), 6u) << t.out;
        EXPECT_EQ(effectifs.tableau.at("Dirigeants non salariés"), 0);
        EXPECT_EQ(effectifs.tableau.at("Cadres"), effectifs.listes.at("Les cadres"));
        EXPECT_EQ(effectifs.phrase, effectifs.tableau.at("Total effectif salarié"));
        EXPECT_EQ(effectifs.noms.find("DURAND Paul"), std::string::npos) << effectifs.noms;
        EXPECT_NE(texte.find(std::to_string(effectifs.phrase)
                             + " salariés. Son dirigeant salarié, DURAND Paul, n'est pas compté dans cet effectif."),
                  std::string::npos)
            << texte;
        EXPECT_NE(texte.find("Son dirigeant salarié, DURAND Paul, n'est pas listé."), std::string::npos);
        EXPECT_EQ(texte.find("Indemnités calculées pour tout le personnel."), std::string::npos);
        // So do the recapitulations of the medals and of both liabilities.
        const std::string d = e.date;
        const std::string date = d.substr(6, 2) + "-" + d.substr(4, 2) + "-" + d.substr(0, 4);
        for (const char* recapitulatif : {"Récapitulatif du passif des médailles du travail calculé au ",
                                          "Récapitulatif du passif (IFC + Médailles) au "})
            EXPECT_NE(texte.find(std::string(recapitulatif) + date
                                 + " concernant les cadres, les articles 36 et les non cadres, sauf le dirigeant "
                                   "DURAND Paul, qui n'est pas évalué."),
                      std::string::npos)
                << recapitulatif;

        int vues = 0;
        for (const std::string& l : lignes(t.out)) {
            std::smatch m;
            if (!std::regex_search(l, m, ligne))
                continue;
            ++vues;
            const int actuelle = std::stoi(m[2].str() + m[3].str()), depart = std::stoi(m[4].str() + m[5].str());
            EXPECT_LE(actuelle, depart) << l;
            if (std::string(e.date) >= "20250101") {
                EXPECT_EQ(actuelle, depart) << l;
                EXPECT_EQ(m[1].str(), m[6].str()) << l;
            }
        }
        EXPECT_EQ(vues, 1) << t.out;

        // The lines of the detailed valuation (salary, indemnity, charges,
        // present value, liability) summed until each table's totals; whole
        // months may read glued to their mark (« *6 »): the text's columns
        // are read from the glyphs' places.
        const std::string n = "([0-9]{1,3}(?: [0-9]{3})*)";
        const std::regex detail("^ +[A-Z][^ ]*(?: [^ ]+)* {2,}(?:\\* ?)?[0-9]+(?:,[0-9]+)? {2,}" + n + " {2,}" + n + " {2,}" + n
                                + " {2,}[0-9]+/[0-9]+ {2,}[0-9],[0-9]{6} {2,}[0-9],[0-9]{6} {2,}" + n
                                + " {2,}[0-9]+,[0-9]{2}/[0-9]+,[0-9]{2} {2,}" + n + " *$");
        const std::regex totaux("^ +" + n + " {2,}" + n + " {2,}" + n + " {2,}" + n + " {2,}" + n + " *$");
        const auto nombre = [](const std::string& chiffres) {
            std::string c;
            for (const char ch : chiffres)
                if (ch != ' ')
                    c += ch;
            return std::stoll(c);
        };
        std::array<long long, 5> sommes{};
        int lignesTable = 0, tables = 0;
        for (const std::string& l : lignes(t.out)) {
            std::smatch m;
            if (std::regex_search(l, m, detail)) {
                for (size_t k = 0; k < 5; ++k)
                    sommes[k] += nombre(m[k + 1].str());
                ++lignesTable;
            } else if (lignesTable > 0 && std::regex_search(l, m, totaux)) {
                ++tables;
                for (size_t k = 0; k < 5; ++k)
                    EXPECT_EQ(nombre(m[k + 1].str()), sommes[k]) << l;
                sommes = {};
                lignesTable = 0;
            }
        }
        EXPECT_EQ(tables, 3);
        EXPECT_EQ(lignesTable, 0);

        if (d < "20260101")
            continue;
        // A later year: 68 in 2026, the legal months of his seniority at the
        // study date, 40 % of contribution, nothing weighed.
        const bool juin = d == "20260630";
        const std::string mois = juin ? "* 6,33" : "* 6,5", indemnite = juin ? "26 383" : "27 083";
        const std::string charges = juin ? "10 553" : "10 833", total = juin ? "36 937" : "37 917";
        const std::string anciennete = juin ? "21,50/21,50" : "22,00/22,00";
        for (const std::string& attendue :
             {"AUBERT Paule 68 2026 " + mois + " " + indemnite + " " + charges + " " + total,
              "AUBERT Paule " + mois + " 50 000 " + indemnite + " " + charges + " 90566/90566 1,000000 1,000000 " + total
                  + " " + anciennete + " " + total,
              "AUBERT Paule " + total + " " + total, " 2026 " + total + " "})
            EXPECT_NE(texte.find(attendue), std::string::npos) << attendue;
    }
}

// The job a first-time user does after the calculation's notice: the menu it
// names, « Modifier » on the company's agreement, the rules typed for four
// qualifications, the fifth (« OUVRIERS ») left empty, one question, yes.
// The company and its persons are then valued by those rules, but for the 9
// workers, valued by the legal minimum: the agreement's page prints the
// scales of each qualification and the legal minimum for the workers, the
// IFC chapter counts the persons valued by each, the mark « * » stands on the
// workers' lines alone; and the dossier exported and imported into an empty
// root gives the same liability.
TEST(EtudeExemple, TheRulesEnteredWhereTheNoticeSendsApplyAndTravel)
{
    IFC_REQUIRE_TOOL("pdftotext");
    TempDir dir;
    for (const char* f : {"etude-ifc.txt", "salaries-dadsu.txt"})
        fs::copy_file(kExemples / f, dir.path() / f);
    const fs::path racine = dir.path() / "racine";
    const char* bin = std::getenv("IFCSOCIAL_BIN");
    const QString programme = bin ? QString::fromLocal8Bit(bin) : QString(IFC_BINARY_DIR "/ifcsocial");
    Sortie r = execute(programme, {"--root", q(racine), "--script", q(dir.path() / "etude-ifc.txt"), "--date", "20251231"}, 180000);
    ASSERT_EQ(r.status, 0) << r.err;

    const std::string assistant = "expect window MENUPI\nanswer SIM\nexpect window MNUSIM_I\n"
                                  "select Poste=~Assistant passif social\nanswer TF0\nexpect window IFC2_IFC\n";
    // Each qualification of the first tab (retirement by the employer, the
    // example's option): 15 months.
    std::string regles;
    for (int qualification = 1; qualification <= 4; ++qualification)
        regles += (qualification > 1 ? "set SELECT1=" + std::to_string(qualification) + "\nanswer QUA\n" : std::string())
            + "set TABLE1,1,NBMOISA1=15\n";
    const fs::path archive = dir.path() / "dossier.zip";
    const fs::path pdf = dir.path() / "regles.pdf";
    const std::string script = assistant + "expect message ne permettent pas de la traiter\nanswer ESC\n"
        + "expect window MENUPI\nanswer SIM\nexpect window MNUSIM_I\n"
          "select Poste=~Conventions collectives et règles IFC\nanswer TF0\nexpect window LSTCCN2_IFC\n"
          "select CCN=~jusqu'à 10 Salariés\nanswer UPD\nexpect window IFCSAI_IFC\n"
        + regles + "answer TF0\nyes\nexpect window LSTCCN2_IFC\nanswer ESC\n" + assistant + "answer ESC\n"
        + "expect window MENUPI\nanswer EN5\nexpect window EXPORT_IFC\nset directori2=" + archive.string()
        + "\nanswer TF0\n" + scriptImpression(Style::Nouvelle2015, "preview pdf " + pdf.string() + "\npreview close\n");
    r = joue(dir.path(), racine, "regles", script);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> log = lignes(readBytes(dir.path() / "regles.log"));
    const auto question = std::find_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("OuiNon,", 0) == 0; });
    ASSERT_NE(question, log.end());
    EXPECT_EQ(*question, "OuiNon,Les règles sont enregistrées dans la convention « 10000 Bâtiment ouvriers jusqu'à 10 "
                         "Salariés », copie de la convention standard 01596, qui reste inchangée. Appliquer cette "
                         "convention à l'entreprise MENUISERIE DES CANUTS et à ses 19 salariés ainsi qu'à la personne "
                         "embauchée après le 31-12-2025 ?");
    const std::vector<std::string> avant(log.begin(), question), apres(question, log.end());
    const std::string passifAvant = montre(avant, "IFC2_IFC", "TOTAL,3");
    const std::string passifApres = montre(apres, "IFC2_IFC", "TOTAL,3");
    ASSERT_FALSE(passifAvant.empty());
    EXPECT_NE(passifApres, passifAvant);
    // The notice is gone: the company's agreement is now one with rules.
    EXPECT_FALSE(std::any_of(apres.begin(), apres.end(), [](const std::string& l) {
        return l.find("ne permettent pas de la traiter") != std::string::npos;
    }));

    const Sortie t = execute("pdftotext", {"-layout", q(pdf), "-"}, 60000);
    ASSERT_EQ(t.status, 0) << t.err;
    std::string texte;
    for (const char c : t.out)
        if (!std::isspace(static_cast<unsigned char>(c)) || (!texte.empty() && texte.back() != ' '))
            texte += std::isspace(static_cast<unsigned char>(c)) ? ' ' : c;
    // This sentence said « L'application de la convention collective … permet
    // l'évaluation » before, as if the workers were valued by its rules.
    const std::string convention = "la convention collective Bâtiment ouvriers jusqu'à 10 Salariés";
    EXPECT_NE(texte.find("L'application de " + convention + " à 10 salariés et du minimum légal aux 9 autres (les "
                                                            "règles de "
                         + convention + " pour les ouvriers n'étant pas saisies) permet l'évaluation"),
              std::string::npos)
        << texte;
    EXPECT_NE(texte.find("Les règles saisies de " + convention + " sont appliquées pour le calcul des IFC de 10 "
                                                                 "salariés, le minimum légal pour les 9 autres."),
              std::string::npos);
    // The scales: four qualifications alike, the workers' the legal minimum;
    // « TOUTES LES CATÉGORIES » only on the legal minimum's own page.
    for (const char* bareme : {"EMPLOYES Identique aux cadres supérieurs.", "OUVRIERS Voir le minimum légal."})
        EXPECT_NE(texte.find(bareme), std::string::npos) << bareme;
    // The workers' two lines fit under the others' on the same page.
    const size_t employes = t.out.find("EMPLOYES"), ouvriers = t.out.find("OUVRIERS");
    ASSERT_LT(employes, ouvriers);
    EXPECT_EQ(t.out.find('\f', employes), t.out.find('\f', ouvriers));
    size_t toutes = 0;
    for (size_t p = texte.find("TOUTES LES CATÉGORIES"); p != std::string::npos; p = texte.find("TOUTES LES CATÉGORIES", p + 1))
        ++toutes;
    EXPECT_EQ(toutes, 1u);
    for (const char* faux : {"L'application du minimum légal", "Le minimum légal est appliqué pour le calcul",
                             "n'est pas traitée par le logiciel"})
        EXPECT_EQ(texte.find(faux), std::string::npos) << faux;
    // The months of each line of the valuation table and of the commitment
    // table: 15 unmarked, or the legal minimum's, fewer, marked.
    // A person's line: his name, then the figures.
    const std::regex marquee("^ +[A-Z]+ [A-Z][a-z]+ .*\\* *([0-9]+,[0-9]{2}) {2,}[0-9]");
    const std::regex quinzeMois("^ +[A-Z]+ [A-Z][a-z]+ .* {2,}15 {2,}[0-9]");
    int marquees = 0, quinze = 0;
    for (const std::string& l : lignes(t.out)) {
        std::smatch m;
        if (std::regex_search(l, m, marquee)) {
            ++marquees;
            EXPECT_LT(std::stod(std::regex_replace(m[1].str(), std::regex(","), ".")), 15) << l;
        }
        quinze += std::regex_search(l, quinzeMois) ? 1 : 0;
    }
    EXPECT_EQ(marquees, 2 * 9);
    EXPECT_EQ(quinze, 2 * 10);
    EXPECT_TRUE(imprime(t.out, passifApres)) << passifApres;

    // The archive into an empty root: the same liability, nothing said
    // about a missing agreement.
    r = joue(dir.path(), dir.path() / "vide", "import",
             "expect window MENUPI\nanswer E45\nexpect window IMPORT_IFC\nset directori2=" + archive.string()
                 + "\nanswer TF0\nexpect window DADSSOC\nanswer TF0\n" + assistant
                 + "answer ESC\nexpect window MENUPI\nanswer ESC\nyes\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> importe = lignes(readBytes(dir.path() / "import.log"));
    EXPECT_EQ(montre(importe, "IFC2_IFC", "TOTAL,3"), passifApres);
    EXPECT_FALSE(std::any_of(importe.begin(), importe.end(), [](const std::string& l) {
        return l.find("ne contient pas la convention") != std::string::npos
            || l.find("ne permettent pas de la traiter") != std::string::npos;
    }));
}

// The yearly refresh of the salaries: the example's agreement given its
// rules through « Modifier » and « Oui » (a user copy for the company and its
// persons), then the same DADS-U imported again. Every person keeps the copy:
// the closing message names no other agreement, and the liability is the
// one before the import.
TEST(EtudeExemple, TheSameDADSUAgainKeepsTheAgreementCopyAndTheLiability)
{
    TempDir dir;
    const fs::path racine = dir.path() / "racine";
    Sortie r = joueExemple(dir.path(), racine);
    ASSERT_EQ(r.status, 0) << r.err;

    const std::string assistant = "expect window MENUPI\nanswer SIM\nexpect window MNUSIM_I\n"
                                  "select Poste=~Assistant passif social\nanswer TF0\nexpect window IFC2_IFC\n";
    std::string regles;
    for (int qualification = 1; qualification <= 5; ++qualification)
        regles += (qualification > 1 ? "set SELECT1=" + std::to_string(qualification) + "\nanswer QUA\n" : std::string())
            + "set TABLE1,1,NBMOISA1=15\n";
    // The persons typed by hand are not in the file: they stay.
    const std::string script = "expect window MENUPI\nanswer SIM\nexpect window MNUSIM_I\n"
                               "select Poste=~Conventions collectives et règles IFC\nanswer TF0\nexpect window LSTCCN2_IFC\n"
                               "select CCN=~jusqu'à 10 Salariés\nanswer UPD\nexpect window IFCSAI_IFC\n"
        + regles + "answer TF0\nyes\nexpect window LSTCCN2_IFC\nanswer ESC\n" + assistant + "answer ESC\n"
        + "expect window MENUPI\nanswer E43\nexpect window DADSU_IFC\nset directori2=../../salaries-dadsu.txt\n"
          "answer TF0\nexpect window DADSU2\nselect TABLE2=~CANUTS\nanswer TF0\nno\n"
          "expect message Import de la DADS-U terminé\n"
        + assistant + "answer ESC\nexpect window MENUPI\nanswer ESC\nyes\n";
    r = joue(dir.path(), racine, "encore", script);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> log = lignes(readBytes(dir.path() / "encore.log"));
    const auto import = std::find(log.begin(), log.end(), "Ouvre,DADSU_IFC");
    ASSERT_NE(import, log.end());
    const std::vector<std::string> avant(log.begin(), import), apres(import, log.end());
    const std::string passifCopie = montre(avant, "IFC2_IFC", "TOTAL,3");
    ASSERT_FALSE(passifCopie.empty());
    EXPECT_NE(passifCopie, "278206");
    EXPECT_EQ(montre(apres, "IFC2_IFC", "TOTAL,3"), passifCopie);
    const auto fin = std::find_if(apres.begin(), apres.end(),
                                  [](const std::string& l) { return l.rfind("INFO,Import de la DADS-U terminé", 0) == 0; });
    ASSERT_NE(fin, apres.end());
    EXPECT_EQ(fin->find("autre convention collective"), std::string::npos) << *fin;
    EXPECT_EQ(fin->find("remplace"), std::string::npos) << *fin;
}

// The example's DADS-U in three blocks: its company's first ten persons, the
// eleventh, and the other companies; `personnes`: how many its company has.
struct ExempleCoupe {
    std::vector<std::string> tete, onzieme, reste;
    int personnes = 0;
};

ExempleCoupe coupeExemple()
{
    ExempleCoupe c;
    bool autreSociete = false;
    for (const std::string& l : lignes(readBytes(kExemples / "salaries-dadsu.txt"))) {
        if (l.rfind("S20.G01.00.001,", 0) == 0 && l.rfind("S20.G01.00.001,'900000001'", 0) != 0)
            autreSociete = true;
        if (!autreSociete && l.rfind("S30.G01.00.001,", 0) == 0)
            ++c.personnes;
        if (autreSociete)
            c.reste.push_back(l);
        else if (c.personnes <= 11)
            (c.personnes == 11 ? c.onzieme : c.tete).push_back(l);
    }
    return c;
}

// A company of 10 at the study date and a person hired the day after, brought
// by a DADS-U import, then by an archive imported into an empty root: the
// study with its charges summary and statements reads word for word as that
// of the company without him.
TEST(EtudeExemple, ALaterHireBroughtByADadsuOrAnArchiveChangesNoChargeOfTheStudy)
{
    IFC_REQUIRE_TOOL("pdftotext");
    TempDir dir;
    // The example's file cut to the first 11 persons of its company (one left
    // in the year: 10 at the study date), and the same with a copy of the
    // eleventh hired on 01-01-2026.
    const ExempleCoupe coupe = coupeExemple();
    ASSERT_EQ(coupe.personnes, 20);
    const std::vector<std::string>& tete = coupe.tete;
    const std::vector<std::string>& dixieme = coupe.onzieme;
    const std::vector<std::string>& reste = coupe.reste;
    std::vector<std::string> embauche = dixieme;
    for (std::string& l : embauche) {
        if (l.rfind("S30.G01.00.001,", 0) == 0)
            l = "S30.G01.00.001,'1790169109299'";
        else if (l.rfind("S30.G01.00.002,", 0) == 0)
            l = "S30.G01.00.002,'NOUVEAU'";
        else if (l.rfind("S45.G01.00.001.001,", 0) == 0)
            l = "S45.G01.00.001.001,'01012026'";
        else if (l.rfind("S40.G01.00.001,", 0) == 0) // his contract's period
            l = "S40.G01.00.001,'01012026'";
        else if (l.rfind("S40.G01.00.003,", 0) == 0)
            l = "S40.G01.00.003,'31122026'";
    }
    const auto fichier = [&](bool avecEmbauche) {
        std::string texte;
        for (const std::vector<std::string>* bloc : {&tete, &dixieme, avecEmbauche ? &std::as_const(embauche) : nullptr, &reste})
            if (bloc)
                for (const std::string& l : *bloc)
                    texte += l + "\n";
        return texte;
    };

    const std::string importe = "expect window MENUPI\nanswer E43\nexpect window DADSU_IFC\n"
                                "set directori2=../../salaries-dadsu.txt\nanswer TF0\nexpect window DADSU2\n"
                                "select TABLE2=~CANUTS\nanswer TF0\n"
                                "expect window MENUPI\nanswer EN1\nexpect window LSTSOCNEWPI\nset SAISOC=menuis\n"
                                "answer CHA\nselect TABLE2=~CANUTS\nanswer UPD\nexpect window IFC_SAIENTR\n"
                                "select CCN=~jusqu'à 10 Salariés\nanswer TF0\nexpect window MENUPI\n"
                                "answer ESC\nyes\n";
    const fs::path pdf = dir.path() / "etude.pdf";
    const std::string fin = "preview pdf " + pdf.string() + "\npreview close\n";
    // No article 36 among them: no list of theirs.
    const std::string impression = scriptImpressionEtats(Style::Nouvelle2015, fin, "select LISTE1=*\nselect LISTE3=*\n");
    const auto etude = [&](const fs::path& racine, const std::string& nom) {
        fs::remove(pdf);
        const Sortie s = joue(dir.path(), racine, nom, impression);
        EXPECT_EQ(s.status, 0) << s.err;
        const Sortie t = execute("pdftotext", {"-layout", q(pdf), "-"}, 60000);
        EXPECT_EQ(t.status, 0) << t.err;
        return t.out;
    };
    const auto dadsu = [&](bool avecEmbauche) {
        const std::string nom = avecEmbauche ? "avec" : "sans";
        writeBytes(dir.path() / "salaries-dadsu.txt", fichier(avecEmbauche));
        const Sortie s = joue(dir.path(), dir.path() / nom, nom + "-import", importe);
        EXPECT_EQ(s.status, 0) << s.err;
        return etude(dir.path() / nom, nom);
    };
    const std::string sans = dadsu(false);
    for (const char* partie : {"est de 10 salariés", "Récapitulatif général", "Existant - "})
        EXPECT_NE(sans.find(partie), std::string::npos) << partie;
    EXPECT_EQ(dadsu(true), sans);

    const fs::path archive = dir.path() / "dossier.zip";
    Sortie r = joue(dir.path(), dir.path() / "avec", "export",
                    "expect window MENUPI\nanswer EN5\nexpect window EXPORT_IFC\nset directori2=" + archive.string()
                        + "\nanswer TF0\nexpect window MENUPI\nanswer ESC\nyes\n");
    ASSERT_EQ(r.status, 0) << r.err;
    r = joue(dir.path(), dir.path() / "vide", "archive",
             "expect window MENUPI\nanswer E45\nexpect window IMPORT_IFC\nset directori2=" + archive.string()
                 + "\nanswer TF0\nexpect window DADSSOC\nanswer TF0\nexpect window MENUPI\nanswer ESC\nyes\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(etude(dir.path() / "vide", "vide"), sans);

    // He came in each way.
    for (const char* racine : {"avec", "vide"})
        EXPECT_EQ(lignesTableBase(dir.path() / racine / "DONNEES" / "tables.db", "CLISOC"),
                  lignesTableBase(dir.path() / "sans" / "DONNEES" / "tables.db", "CLISOC") + 1)
            << racine;
}

// A company of the example's DADS-U (its first 11 persons, one of whom left
// in the year, and `copies` copies of the eleventh, each of his own name)
// with one non cadre typed by hand in « Pyramide des âges »: at 10 + 1 and
// 49 + 1 the study counts him, and a later hire typed on the person card, the
// DADS staff list saved, the same DADS-U imported again and the dossier
// archive taken into another installation leave the study word for word.
TEST(EtudeExemple, AHeadcountTypedByHandStaysThroughEveryWindowAndImport)
{
    IFC_REQUIRE_TOOL("pdftotext");
    TempDir dir;
    const ExempleCoupe coupe = coupeExemple();
    const std::vector<std::string>& tete = coupe.tete;
    const std::vector<std::string>& onzieme = coupe.onzieme;
    const std::vector<std::string>& reste = coupe.reste;
    const auto fichier = [&](int copies) {
        std::string texte;
        for (const auto* bloc : {&tete, &onzieme})
            for (const std::string& l : *bloc)
                texte += l + "\n";
        for (int c = 0; c < copies; ++c)
            for (std::string l : onzieme) {
                const std::string numero = std::to_string(100 + c);
                if (l.rfind("S30.G01.00.001,", 0) == 0)
                    l = "S30.G01.00.001,'1800269110" + numero + "'";
                else if (l.rfind("S30.G01.00.002,", 0) == 0)
                    l = std::string("S30.G01.00.002,'COPIE") + static_cast<char>('A' + c / 26)
                        + static_cast<char>('A' + c % 26) + "'";
                texte += l + "\n";
            }
        for (const std::string& l : reste)
            texte += l + "\n";
        return texte;
    };

    const std::string dadsu = "expect window MENUPI\nanswer E43\nexpect window DADSU_IFC\n"
                              "set directori2=../../salaries-dadsu.txt\nanswer TF0\nexpect window DADSU2\n"
                              "select TABLE2=~CANUTS\nanswer TF0\n";
    const std::string convention = "expect window MENUPI\nanswer EN1\nexpect window LSTSOCNEWPI\nset SAISOC=menuis\n"
                                   "answer CHA\nselect TABLE2=~CANUTS\nanswer UPD\nexpect window IFC_SAIENTR\n"
                                   "select CCN=~jusqu'à 10 Salariés\nanswer TF0\n";
    const std::string quitte = "expect window MENUPI\nanswer ESC\nyes\n";
    const fs::path pdf = dir.path() / "etude.pdf";
    std::string impression = scriptImpressionEtats(Style::Nouvelle2015, "preview pdf " + pdf.string() + "\npreview close\n",
                                                   "select LISTE1=*\nselect LISTE3=*\n");
    ASSERT_EQ(impression.substr(impression.size() - quitte.size()), quitte);
    impression.resize(impression.size() - quitte.size());
    const auto quatre = [](int n) {
        const std::string t = std::to_string(n);
        return std::string(4 - t.size(), ' ') + t;
    };
    // `avant`, then the pyramid as the window shows it (`attendu`: its non
    // cadres and total, nothing checked when 0), then the study.
    const auto etude = [&](const fs::path& racine, const std::string& nom, const std::string& avant, int nonCadres,
                           int total) {
        std::string pyramide = "expect window MENUPI\nanswer HO1\nexpect window PYRAMIDE_IFC\n";
        if (total > 0)
            pyramide += "expect field NBNCAD,1=" + quatre(nonCadres) + "\nexpect field TOTEFF,1=" + quatre(total) + "\n";
        fs::remove(pdf);
        const Sortie s = joue(dir.path(), racine, nom, avant + pyramide + "answer ESC\n" + impression + quitte);
        EXPECT_EQ(s.status, 0) << nom << ": " << s.err;
        const Sortie t = execute("pdftotext", {"-layout", q(pdf), "-"}, 60000);
        EXPECT_EQ(t.status, 0) << t.err;
        return t.out;
    };

    for (const int presents : {10, 49}) {
        SCOPED_TRACE(std::to_string(presents) + " + 1");
        const std::string taille = std::to_string(presents);
        writeBytes(dir.path() / "salaries-dadsu.txt", fichier(presents - 10));
        const fs::path base = dir.path() / (taille + "-base");
        Sortie r = joue(dir.path(), base, taille + "-import", dadsu + convention + quitte);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string sans = etude(base, taille + "-sans", "", 0, 0);
        EXPECT_NE(sans.find("est de " + taille + " salariés"), std::string::npos);
        const std::vector<std::string> vue = lignes(readBytes(dir.path() / (taille + "-sans.log")));
        const int nonCadres = std::stoi(montre(vue, "PYRAMIDE_IFC", "NBNCAD,1"));
        const int trente = std::stoi(montre(vue, "PYRAMIDE_IFC", "NBNCAD,4"));

        // One non cadre of 30-39 typed beside them.
        const std::string saisie = "expect window MENUPI\nanswer HO1\nexpect window PYRAMIDE_IFC\nset NBNCAD,1="
            + std::to_string(nonCadres + 1) + "\nset NBNCAD,4=" + std::to_string(trente + 1)
            + "\nanswer TF0\n";
        const std::string avec = etude(base, taille + "-avec", saisie, nonCadres + 1, presents + 1);
        EXPECT_NE(avec.find("est de " + std::to_string(presents + 1) + " salariés"), std::string::npos);
        EXPECT_TRUE(avec != sans);
        // Where the study says whom it values, he is said not to be, by
        // number: the valuation page and the medal and IFC + medal
        // recapitulations (each in its chapter and alone).
        const auto continu = [](const std::string& texte) {
            std::string c;
            for (const char ch : texte)
                if (!std::isspace(static_cast<unsigned char>(ch)) || (!c.empty() && c.back() != ' '))
                    c += std::isspace(static_cast<unsigned char>(ch)) ? ' ' : ch;
            return c;
        };
        const std::string sauf = ", sauf 1 non cadre saisi par son seul effectif dans la pyramide des âges, qui n'est "
                                 "pas évalué.";
        const auto fois = [](const std::string& texte, const std::string& phrase) {
            int n = 0;
            for (size_t at = texte.find(phrase); at != std::string::npos; at = texte.find(phrase, at + 1))
                ++n;
            return n;
        };
        EXPECT_EQ(fois(continu(avec), "Indemnités calculées pour tout le personnel" + sauf), 1);
        EXPECT_EQ(fois(continu(avec), "concernant les cadres, les articles 36 et les non cadres" + sauf), 4);
        EXPECT_EQ(fois(continu(sans), "concernant les cadres, les articles 36 et les non cadres."), 4);
        EXPECT_EQ(continu(sans).find("saisi par son seul effectif"), std::string::npos);
        // The workforce page, its lists and the commitment page say him too.
        const std::string seul = "1 non cadre saisi par son seul effectif dans la pyramide des âges";
        EXPECT_EQ(fois(continu(avec), "est de " + std::to_string(presents + 1) + " salariés, dont " + seul + "."), 1);
        EXPECT_EQ(fois(continu(avec), "S'y ajoute " + seul + ", qui n'est pas listé."), 1);
        EXPECT_EQ(fois(continu(avec), "de la société MENUISERIE DES CANUTS, sauf " + seul + ", qui n'est pas évalué, comme suit :"), 1);

        const auto copie = [&](const std::string& nom) {
            const fs::path racine = dir.path() / (taille + "-" + nom);
            fs::copy(base, racine, fs::copy_options::recursive);
            return racine;
        };
        const fs::path archive = dir.path() / (taille + "-dossier.zip");
        struct Voie {
            const char* nom;
            std::string avant;
        };
        const Voie voies[] = {
            {"carte", "expect window MENUPI\nanswer HO4\nexpect window LSTSAL_IFC\nanswer NEW\n"
                      "expect window IFC_SALARIE_IFC\nset Nom=EMBAUCHE\nset PreNom=Paul\nset Sexe=1\n"
                      "set naiss=19920310\nset DteEnt=20260101\nset SalBrut=40000\nanswer TF0\n"
                      "expect window LSTSAL_IFC\nanswer ESC\n"
                      "expect window MENUPI\nanswer EN5\nexpect window EXPORT_IFC\nset directori2="
                 + archive.string() + "\nanswer TF0\n"},
            {"liste", "expect window MENUPI\nanswer HO5\nexpect window DADS2_IFC\nset TABLE2,1,COL3=3\n"
                      "answer TF0\n"},
        };
        for (const Voie& v : voies) {
            SCOPED_TRACE(v.nom);
            EXPECT_TRUE(etude(copie(v.nom), taille + "-" + v.nom, v.avant, nonCadres + 1, presents + 1) == avec);
        }
        // The imports, each in a session of its own, then the study.
        const fs::path reimport = copie("reimport");
        r = joue(dir.path(), reimport, taille + "-reimport-import", dadsu + quitte);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(etude(reimport, taille + "-reimport", "", nonCadres + 1, presents + 1) == avec);
        const fs::path autre = dir.path() / (taille + "-archive");
        r = joue(dir.path(), autre, taille + "-archive-import",
                 "expect window MENUPI\nanswer E45\nexpect window IMPORT_IFC\nset directori2=" + archive.string()
                     + "\nanswer TF0\nexpect window DADSSOC\nanswer TF0\n" + quitte);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(etude(autre, taille + "-archive", "", nonCadres + 1, presents + 1) == avec);
    }
}

} // namespace
