/*
 * Prints the report on a company's retirement indemnities and long-service medals: explanatory and
 * tax chapters, mortality and turn-over tables, the indemnities employee by employee, the medals
 * and a summary. Imprimer hands the selection to LanceImpressionMemorisee, and settings() supplies
 * the chapters as callbacks. Table contents are read as text with LitVariable, while the ceilings
 * and contribution rates quoted in the tax chapters come from the services. Each chapter creates
 * its own Tsimpression, calls openChapter before it writes and raises newPageFlag at its end. The
 * indemnities chapter adds up its own totals as it builds its rows; the medals and the summary are
 * written by static functions of TIMPRECAPMED and TIMPIFCPMED on this same document.
 */
#include "reports/audit/TIMPIFC.h"

#include "platform/page/Picture.h"
#include "print/PageGarde.h"
#include "print/ThemeCouleur.h"
#include "print/ReportTable.h"
#include "print/Tsimpression.h"
#include "reports/audit/PagesPaysage.h"
#include "reports/audit/TIMPIFCPMED.h"
#include "reports/audit/TIMPRECAPMED.h"
#include "services/ConstantesAnnuelles.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/FormatFrancais.h"
#include "services/LoiIndemnitesRupture.h"
#include "services/RowNumber.h"

#include <array>
#include <chrono>
#include <cmath>
#include <span>
#include <string>
#include <utility>
#include <vector>

using platform::page::Picture;

namespace {

// Paragraphs written between the margins, each followed by two new lines.
void paragraphes(Timp_rtf_document& doc, Tsimpression& impression, const std::vector<std::string>& textes)
{
    for (const std::string& texte : textes) {
        impression.EcritTexte(texte);
        doc.SautLignes(2);
    }
}

// Lines of one bulleted block: a single new line between them, two after.
void liste(Timp_rtf_document& doc, Tsimpression& impression, const std::vector<std::string>& lignes)
{
    // An empty list writes nothing, not even the closing gap.
    for (size_t i = 0; i < lignes.size(); ++i) {
        impression.EcritTexte(lignes[i]);
        doc.SautLignes(i + 1 == lignes.size() ? 2 : 1);
    }
}

// The fiscal chapters' inline font: font 05 in the theme's main colour with
// the 2015 styles, font 02 without.
std::string policeFiscale(Timp_rtf_document& doc)
{
    // Returns only the start of a style; callers append the size and weight, as in ",TAILLE:09".
    // The colour is not part of that text: it is set on the document as a side effect of this
    // call.
    if (StyleImpression2015) {
        doc.CouleurTexte(ThemeCouleur.Couleur);
        return "S::POLICE:05";
    }
    return "S::POLICE:02";
}

// « , règles de AAAA appliquées » after a year's amount when the year has no
// rules of its own; nothing otherwise.
std::string reglesAppliquees(const std::string& annee)
{
    // The comma is added only when there is a mention, so callers can append the result straight
    // after the year.
    const std::string mention = MentionReglesAppliquees(ChaineEnEntier(annee));
    return mention.empty() ? std::string() : ", " + mention;
}

// The day before `date` (YYYYMMDD).
std::string veille(std::string_view date)
{
    using namespace std::chrono;
    // Going through sys_days lets the calendar carry over months, years and leap days: 1 January
    // 2009 gives 31 December 2008, and 1 March 2024 gives 29 February 2024. The date must hold its
    // eight digits, since substr throws when it starts past the end of the text.
    const year_month_day jour{year{ChaineEnEntier(std::string(date.substr(0, 4)))},
                              month{static_cast<unsigned>(ChaineEnEntier(std::string(date.substr(4, 2))))},
                              day{static_cast<unsigned>(ChaineEnEntier(std::string(date.substr(6, 2))))}};
    const year_month_day avant{sys_days{jour} - days{1}};
    return EntierEnChaine(static_cast<int>(avant.year()), 4) + EntierEnChaine(static_cast<int>(unsigned(avant.month())), 2)
        + EntierEnChaine(static_cast<int>(unsigned(avant.day())), 2);
}

// The rates of the contribution on a retirement by the employer, period by
// period, each with the law that set it.
std::vector<std::string> periodesContribution()
{
    const std::span<const ContributionMiseRetraite> lignes = ContributionsMiseRetraite();
    std::vector<std::string> textes;
    for (size_t i = 0; i < lignes.size(); ++i) {
        const ContributionMiseRetraite& c = lignes[i];
        // The rate is a fraction printed as a whole percentage. It is rounded, not truncated: 0.29
        // * 100 falls just below 29 in floating point and truncation would print 28.
        std::string texte = "        - " + EntierEnTexte(static_cast<int32_t>(std::lround(c.taux * 100)))
            + " % pour les indemnités versées ";
        const bool derniere = i + 1 == lignes.size();
        // A period has no end date of its own: it ends the day before the next entry begins. The
        // entries must therefore be in ascending order of date and follow each other without gaps.
        // The last one is open-ended and reads "à compter du".
        if (!derniere)
            texte += "du " + DateEnToutesLettres(c.depuis) + " au " + DateEnToutesLettres(veille(lignes[i + 1].depuis));
        else
            texte += "à compter du " + DateEnToutesLettres(c.depuis);
        // The law is optional; an entry without one prints no empty brackets.
        if (!c.loi.empty())
            texte += " (" + std::string(c.loi) + ")";
        // Entries end with a comma and the last with a full stop, so the list reads as one
        // sentence after "Le taux de cette contribution est de :".
        textes.push_back(texte + (derniere ? "." : ","));
    }
    return textes;
}

const std::string kMortLargeurs = "15,25,15,25,15,25";
// Adds up to 145 (25 + 6 x 20), the width written out in the one-cell heading of ChapitreTurnOver.
const std::string kTurnLargeurs = "25,20,20,20,20,20,20";
const std::string kIfcLargeurs = "45,20,20,20,20,22,25,20,20,20,20"; // 252 mm: landscape only
// The width, in mm, of the category's title row and of the notes under its table.
const std::string kIfcLargeurTitreMm = "232";
// A female table starting lower than this (mm) would not fit: it starts a new page.
constexpr float kDebutTableFeminineMaxMm = 200;
const std::string kIfcEntete = kIfcLargeurs + "/c,c,c,c,c,c,c,c,c,c,c";
const std::string kIfcCorps = kIfcLargeurs + "/g,d,d,d,d,d,d,d,d,d,d";

// The two arrays are read downwards, cell by cell, as one title per column: "Salaire" over "au
// terme", "Charges" over "sociales". An entry moved in one must be moved in the other.
constexpr std::array<const char*, 11> kIfcTitres1
    = {"Salarié", "Nbre", "Salaire", "Indemnité", "Charges", "Correct°", "Correct°", "Correct°", "VAP", "Corr.",
       "indemn."};
constexpr std::array<const char*, 11> kIfcTitres2
    = {" ", "mois", "au terme", "", "sociales", "mortalité", "turn-over", "actu. fin.", "", "ancien.", "corrigée"};

// Columns are counted from 1: the salary, the indemnity, the charges, the VAP and the corrected
// indemnity. ChapitreIndemnitesFinCarriere lists the same five again when it fills the total row,
// so both lists have to change together; a column added only here would be summed but not printed.
bool sommee(int c)
{
    return c == 3 || c == 4 || c == 5 || c == 9 || c == 11;
}

// The formula's picture, read once for the print; null when missing.
std::shared_ptr<const Picture> imageFormule(TIMPIFC& document)
{
    const std::string fichier = document.fichierFormule();
    // A missing file gives a pointer to a null picture, not a null pointer, so the caller can
    // dereference the result without testing it and needs only isNull().
    if (fichier.empty())
        return std::make_shared<const Picture>();
    // The "formule:" prefix keeps this entry apart from other pictures stored under the same file
    // name.
    return document.Images().image("formule:" + fichier, [&] {
        Picture image = ImageConvertie(fichier, 210, 740);
        // The size is set inside the loader because the picture is handed out as const afterwards.
        // A picture that could not be converted is returned null, without a size.
        if (!image.isNull())
            image.setSizeMm(147, 41);
        return image;
    });
}

} // namespace

std::string TIMPIFC::fichierFormule() const
{
    // An empty result is what imageFormule takes as "no picture".
    return FichierImpression(NomFormule);
}

void TIMPIFC::Imprimer(const std::string& selection)
{
    LanceImpressionMemorisee(selection);
}

ReportFrame::Settings TIMPIFC::settings()
{
    Settings s;
    s.title = "LE PASSIF SOCIAL";
    s.defaultSelection.clear();
    s.dividerTitle = " LE PASSIF SOCIAL";
    s.dividerLine = LitVariable("NOMSOCIETE");
    s.chapters.emplace_back(4, 0, [this] { ChapitreGeneralites(); }).listedAs("Généralités");
    s.chapters.emplace_back(5, 0, [this] { ChapitreFiscaliteSalarie(); }).listedAs("Fiscalité pour le salarié");
    s.chapters.emplace_back(6, 0, [this] { ChapitreFiscaliteEntreprise(); })
        .listedAs("Fiscalité pour l'entreprise");
    s.chapters.emplace_back(7, 0, [this] { ChapitreTableMortalite(); }).listedAs("Tables de mortalité");
    s.chapters.emplace_back(8, 0, [this] { ChapitreTurnOver(); }).listedAs("Pourcentages de turn-over");
    // This chapter and the next pass 1 as second argument where the others pass 0. They are also
    // the two that open with kBasPagePaysageMm as their bottom limit, so the two choices go
    // together.
    s.chapters.emplace_back(9, 1, [this] { ChapitreIndemnitesFinCarriere(); })
        .listedAs("Indemnités de fin de carrière");
    s.chapters.emplace_back(10, 1, [this] { ChapitreMedailleTravail(); }).listedAs("Médaille du travail");
    s.chapters.emplace_back(11, 0, [this] { ChapitreRecapitulatif(); }).listedAs("Récapitulatif");
    return s;
}

void TIMPIFC::ChapitreGeneralites()
{
    Tsimpression impression(*this);
    openChapter(impression, " LE PASSIF SOCIAL;Généralités;ORANGE", "Généralités", 240, false, 2);
    impression.AppliqueStyle("TEXTE4");
    SautLignes(4);
    paragraphes(*this, impression,
                {"Le Code du travail (accord interprofessionnel du 10/12/77, art. L 122-13-14), les conventions collectives "
                 "ou les accords d'entreprise obligent l'employeur à verser à chaque salarié présent dans l'entreprise au "
                 "moment de son départ à la retraite une indemnité de fin de carrière.",
                 "Cette indemnité est toujours versée sous forme de capital, financé par le seul employeur.",
                 "Les montants en jeu peuvent être assez importants pour mettre en difficulté une entreprise qui ne "
                 "dispose pas des liquidités nécessaires.",
                 "Depuis la loi de finances de décembre 1984 (loi 84-1202), les provisions constituées à ce titre ne "
                 "sont plus déductibles. Les entreprises confient donc cet engagement à des compagnies d'assurances, des "
                 "mutuelles ou des institutions de prévoyance, dans le cadre de contrats collectifs qui imposent :"});
    // The second entry is not a bullet of its own: its deeper indent continues the first one, and
    // liste puts a single line break between them.
    liste(*this, impression,
          {"        - la perte définitive pour l'entreprise de la propriété des sommes constituées et donc",
           "          leur affectation irrévocable au financement des indemnités,",
           "        - la couverture exclusive des indemnités de fin de carrière, sauf en cas de liquidation "
           "judiciaire."});
    paragraphes(*this, impression,
                {"Depuis le 1er janvier 1996, les primes versées sont exonérées de la taxe de 9 % sur les conventions "
                 "d'assurance (article 998-3 du CGI) et des taxes assises sur les salaires (loi 95-116).",
                 "L'évaluation et le provisionnement du passif social sont obligatoires pour les sociétés cotées ; les "
                 "autres entreprises doivent seulement l'évaluer.",
                 "Principaux avantages pour l'entreprise :"});
    liste(*this, impression,
          {"        - Étalement de l'effort financier sur la durée.",
           "        - Déduction des primes versées du bénéfice imposable.",
           "        - Produits financiers du fonds collectif exonérés d'impôt.",
           "        - Fidélisation des salariés, dont les indemnités sont garanties.",
           "        - Transmission facilitée."});
    newPageFlag = true;
}

void TIMPIFC::ChapitreFiscaliteSalarie()
{
    Tsimpression impression(*this);
    openChapter(impression, " LE PASSIF SOCIAL;Fiscalité pour le salarié;ORANGE", "Fiscalité pour le salarié", 240, false, 3);
    const std::string police = policeFiscale(*this);
    // Returns to the 9-point body style. The other lambdas end with it, so the text that follows a
    // heading or an underlined word needs no reset of its own.
    auto corps = [&] { impression.DefinitStyle(police, ",TAILLE:09"); };
    auto intertitre = [&](const std::string& texte) {
        impression.DefinitStyle(police, ",TAILLE:11,GRAS");
        impression.EcritTexte(texte);
        SautLignes(2);
        corps();
    };
    corps();
    SautLignes(4);
    paragraphes(*this, impression,
                {"Les indemnités de fin de carrière ne sont pas soumises au même régime fiscal et social selon que le départ "
                 "à la retraite est à l'initiative de l'employeur (mise à la retraite) ou du salarié (départ volontaire)."});
    intertitre("Départ à l'initiative de l'employeur : mise à la retraite du salarié");
    paragraphes(*this, impression,
                {"La mise à la retraite d'un salarié qui n'a pas atteint l'âge du taux plein s'analyse en un licenciement "
                 "(article L1237-8 du Code du travail).",
                 "Dans les deux cas, l'indemnité suit le régime fiscal et social des indemnités de licenciement. Les "
                 "indemnités versées dans le cadre d'un plan de sauvegarde de l'emploi ne sont pas imposables (article "
                 "80 quindecies du CGI, depuis le 1er janvier 2006)."});
    // Writes no line break, so that the underlined words stay inside the running sentence.
    auto souligne = [&](const std::string& texte) {
        impression.DefinitStyle(police, ",TAILLE:09,SOULIGNE");
        impression.EcritTexte(texte);
        corps();
    };
    // One sentence written in five pieces, since the style can only change between two calls to
    // EcritTexte. The spaces around the underlined words belong to the plain pieces, which keeps
    // them from being underlined.
    impression.EcritTexte("Exonération de l'impôt ");
    souligne("sur le revenu");
    impression.EcritTexte(" et de la ");
    souligne("taxe sur salaires");
    impression.EcritTexte(", dans la limite du plus élevé des montants suivants :");
    SautLignes(2);
    // Five times the annual ceiling: a ceiling of 40000 would give 200000 before the thousands are
    // grouped. The factor 5.0 and the words "5 PASS" in the text below must stay equal.
    const std::string plafonds
        = FormatMilliers(ReelEnChaine(1, 0, 5.0 * static_cast<double>(PlafondSecuAnnuel())));
    // PlafondSecuAnnuel is called without a year, so the year printed beside the amount is taken
    // separately, from the first four characters of DateTravail. A shorter date gives an empty
    // year instead of a fragment of one.
    const std::string annee = DateTravail.size() >= 4 ? DateTravail.substr(0, 4) : std::string();
    liste(*this, impression,
          {"        - du montant légal ou conventionnel,",
           "        - de 50 % du montant total de l'indemnité ou de deux fois la rémunération annuelle brute de "
           "l'année précédant le",
           "          versement de l'indemnité, dans la limite de 5 PASS, soit " + plafonds + " € en " + annee
               + reglesAppliquees(annee) + " (6 PASS pour les indemnités de licenciement)."});
    impression.EcritTexte("Exonération ");
    // Same method as the tax sentence above: a plain piece, an underlined one and a plain one,
    // with the line breaks only at the end.
    souligne("des cotisations de Sécurité Sociale");
    impression.EcritTexte(" dans la limite du plus élevé de 50 % de l'indemnité et de deux fois la rémunération "
                          "annuelle brute de l'année précédente, plafonnée à 2 PASS. Au-delà de 10 PASS, l'indemnité "
                          "est entièrement soumise aux cotisations, à la CSG et à la CRDS comme un salaire.");
    SautLignes(2);
    intertitre("Départ à l'initiative du salarié : départ volontaire à la retraite");
    paragraphes(*this, impression,
                {"Selon l'arrêt de la Cour de Cassation du 23 septembre 2009, l'indemnité n'est due que si le salarié "
                 "demande la liquidation de sa pension.",
                 "Depuis le 1er janvier 2010, les indemnités de départ volontaire à la retraite sont entièrement "
                 "soumises à l'impôt sur le revenu.",
                 "Toutes les indemnités de départ sont soumises à la CSG et à la CRDS."});

    impression.SautDePage(true, 0);
    SautLignes(2);
    impression.DefinitStyle(police, ",TAILLE:11,GRAS");
    // policeFiscale set the colour once, at the start of the chapter. It is set again for the
    // heading that opens this page, because the style text in police carries no colour. This is
    // also why the heading is written out here and does not go through intertitre.
    if (StyleImpression2015)
        CouleurTexte(ThemeCouleur.Couleur);
    impression.EcritTexte("Les médailles du travail");
    SautLignes(2);
    corps();
    paragraphes(*this, impression,
                {"Les gratifications versées à l'occasion de la remise d'une médaille du travail ne sont pas imposables "
                 "dans la limite du salaire mensuel de base du salarié (article 157, 6 du CGI)."});
    newPageFlag = true;
}

void TIMPIFC::ChapitreFiscaliteEntreprise()
{
    Tsimpression impression(*this);
    openChapter(impression, " LE PASSIF SOCIAL;Fiscalité pour l'entreprise;ORANGE", "Fiscalité pour l'entreprise", 240, false, 3);
    const std::string police = policeFiscale(*this);
    auto corps = [&] { impression.DefinitStyle(police, ",TAILLE:09"); };
    // Leaves the body style in force after the heading, so paragraphs can follow directly.
    auto intertitre = [&](const std::string& texte) {
        impression.DefinitStyle(police, ",TAILLE:11,GRAS");
        impression.EcritTexte(texte);
        SautLignes(2);
        corps();
    };
    corps();
    SautLignes(4);
    intertitre("Contribution patronale sur les indemnités de mise à la retraite");
    paragraphes(*this, impression,
                {"La loi de financement de la Sécurité Sociale pour 2008 a créé une contribution à la charge de l'employeur "
                 "sur les indemnités versées lors d'une mise à la retraite à l'initiative de l'employeur (article L137-12 "
                 "du Code de la sécurité sociale).",
                 "Le taux de cette contribution est de :"});
    // The rates and dates come from the table of contributions, so a new period appears here
    // without any change to this chapter.
    liste(*this, impression, periodesContribution());
    const std::string annee = DateTravail.size() >= 4 ? DateTravail.substr(0, 4) : std::string();
    // Turns a number of annual ceilings into a printed amount: with a ceiling of 40000, n = 2
    // gives 80000. The paragraph below takes n from the two kPlafonds constants but spells out "2
    // PASS" and "10 PASS" in its text, so a change to either constant needs the wording changed
    // too.
    const auto plafonds = [&](double n) {
        return FormatMilliers(ReelEnChaine(1, 0, n * static_cast<double>(PlafondSecuAnnuel())));
    };
    paragraphes(*this, impression,
                {"Depuis le 1er septembre 2023, elle porte sur la part de l'indemnité exclue de l'assiette des cotisations "
                 "de Sécurité Sociale, dans la limite de 2 PASS ("
                     + plafonds(kPlafondsExoneresIndemniteRupture) + " € en "
                     + annee + reglesAppliquees(annee)
                     + ") ; au-delà, l'indemnité est soumise aux cotisations patronales comme un salaire, et en totalité "
                       "au-delà de 10 PASS ("
                     + plafonds(kPlafondsAssujettissementTotalIndemniteRupture) + " €).",
                 "Elle est recouvrée par les organismes de recouvrement des cotisations de Sécurité Sociale.",
                 "L'employeur déclare chaque année à l'URSSAF, avant le 31 janvier, les départs en préretraite, les "
                 "mises à la retraite et les licenciements de salariés âgés de 60 ans ou plus.",
                 "Les entreprises qui déposent la DADS-U sont dispensées de cette déclaration.",
                 "Lorsque le salarié n'a pas atteint l'âge du taux plein, sa mise à la retraite par l'employeur "
                 "constitue un licenciement (article L1237-8 du Code du travail) : l'indemnité, calculée alors sur la "
                 "base d'une indemnité de licenciement, n'est pas soumise à cette contribution ; la part qui dépasse "
                 "2 PASS est soumise aux cotisations patronales comme un salaire."});
    intertitre("Charges sociales patronales pour indemnité de départ volontaire");
    impression.EcritTexte("L'accord national interprofessionnel de 1977 prévoit une indemnité de départ volontaire ");
    // The bold fragments are switched on and off in the middle of a sentence. Each corps() must
    // come before the next plain piece, or that piece would be bold as well.
    impression.DefinitStyle(police, ",TAILLE:09,GRAS");
    impression.EcritTexte("pour tout salarié qui choisit de");
    corps();
    impression.EcritTexte(" partir à la retraite, versée par l'entreprise ");
    impression.DefinitStyle(police, ",TAILLE:09,GRAS");
    impression.EcritTexte("qui l'emploie");
    corps();
    impression.EcritTexte(".");
    SautLignes(2);
    paragraphes(*this, impression,
                {"Son versement n'est pas subordonné à l'obtention d'une pension à taux plein.",
                 "En dehors d'un plan de sauvegarde de l'emploi, elle est soumise aux cotisations sociales, à la CSG et "
                 "à la CRDS comme un salaire."});
    newPageFlag = true;
}

void TIMPIFC::ChapitreTableMortalite()
{
    Tsimpression impression(*this);
    const std::string libelle = "Table de mortalité " + LitVariable("MORTSEXE");
    openChapter(impression, "LE PASSIF SOCIAL; Table de mortalité ;ORANGE", libelle, 240, false, 4);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(5);
    impression.EcritTexte(LitVariable("MORTLG1"));
    SautLignes(4);

    // The headings and the body share the same widths; only the alignment differs, with the ages
    // centred and the counts set to the right.
    const std::string entete = kMortLargeurs + "/c,c,c,c,c,c";
    const std::string corps = kMortLargeurs + "/c,d,c,d,c,d";
    for (const char sexe : {'M', 'F'}) {
        // Only the female table is tested, as the male one follows the chapter's opening. The test
        // comes before the title is written, so the title moves to the new page along with its
        // table.
        if (sexe == 'F' && PositionY() > kDebutTableFeminineMaxMm) {
            impression.SautAvantSuite(0);
            impression.AppliqueStyle("TEXTE2");
            SautLignes(2);
        }
        impression.AppliqueStyle("TITRE GRAPHE");
        impression.EcritTexte(sexe == 'M' ? "Table masculine" : "Table féminine");
        LigneSuivante();
        impression.AppliqueStyle("TEXTE2");
        LigneSuivante();

        ReportTable table;
        table.title(entete)
            .heading(entete, {" ", "Nombre", " ", "Nombre", " ", "Nombre"})
            .heading(entete, {"Âge", "de vivants", "Âge", "de vivants", "Âge", "de vivants"})
            .heading2015(entete)
            .bands();

        const std::string lettre(1, sexe);
        const int nombre = ChaineEnEntier(LitVariable("MORTNB1" + lettre)); // the lines plus one
        // A count of 25 gives rows 1 to 24. With 1 or less there are no body rows, but the table
        // is still drawn with its headings and closing row.
        for (int r = 1; r < nombre; ++r) {
            ReportTable::Cells cellules;
            // A row holds three pairs of age and number of survivors side by side, which is why
            // there are six columns. Column 2 of the female table's row 7 is read under
            // "MORTCOL2F" followed by rowNumber(7).
            for (int c = 1; c <= 6; ++c)
                cellules.push_back(ChiffresImprimes(LitVariable("MORTCOL" + std::to_string(c) + lettre + rowNumber(r))));
            table.row(r, corps, std::move(cellules));
        }
        table.closing(corps).draw(impression);
        impression.AppliqueStyle("TEXTE2");
        SautLignes(2);
    }
    newPageFlag = true;
}

void TIMPIFC::ChapitreTurnOver()
{
    Tsimpression impression(*this);
    openChapter(impression, "LE PASSIF SOCIAL;Pourcentages de turn-over;ORANGE", "Pourcentages de turn-over", 240,
                false, 5);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(5);
    impression.EcritTexte(LitVariable("TUOVLG2"));
    SautLignes(2);

    // Takes the column first and the row second, the order in which they appear in the key.
    auto cellule = [](int c, int r) { return LitVariable("TUOVCOL" + std::to_string(c) + rowNumber(r)); };
    const auto ligne = [&](int r) {
        ReportTable::Cells cellules;
        for (int c = 1; c <= 7; ++c)
            cellules.push_back(cellule(c, r));
        return cellules;
    };
    const std::string entete = kTurnLargeurs + "/c,c,c,c,c,c,c";
    ReportTable table;
    // The headings are data too: the first cell of row 1 spans the whole width, and row 2 gives
    // the seven column titles. That is why the body starts at row 3.
    table.title(entete).heading("145/c", {cellule(1, 1)}).heading(entete, ligne(2)).heading2015(entete).bands(" \\ \\ ");

    // Always the three categories, rows 3 to 5.
    const std::string corps = kTurnLargeurs + "/g,d,d,d,d,d,d";
    for (int r = 3; r <= 5; ++r) {
        ReportTable::Cells cellules = ligne(r);
        // The category name in the first cell goes through ChiffresImprimes along with the
        // figures, unlike the employee's name in the indemnities table.
        for (std::string& texte : cellules)
            texte = ChiffresImprimes(texte);
        table.row(r, corps, std::move(cellules));
    }
    table.closing(corps).draw(impression);
    SautLignes(2);
    newPageFlag = true;
}

void TIMPIFC::ChapitreIndemnitesFinCarriere()
{
    Tsimpression impression(*this);
    openChapter(impression, "LE PASSIF SOCIAL;Indemnité de fin de carrière;ORANGE", "Indemnités de fin de carrière",
                kBasPagePaysageMm, false, 6);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(5);

    // A missing picture leaves its place blank.
    const std::shared_ptr<const Picture> formule = imageFormule(*this);
    // The 147 and 41 repeat the size that imageFormule gives the picture; change them in both
    // places.
    if (!formule->isNull())
        impression.DessineImage(*formule, 10, 147, 41, 43);
    else
        SautLignes(10);
    SautLignes(4);
    impression.EcritTexte(LitVariable("IFCINDLG3"));
    LigneSuivante();

    // Each note prints under a category's table only when that category has
    // such a line.
    const bool style2015 = StyleImpression2015;
    for (int q = 1; q <= 3; ++q) {
        // Reaches the next page by adding lines until the page turns. A position that has not
        // grown after LigneSuivante means a new page has begun. Without that test the loop would
        // carry on down the new page, where the position is again above the limit, and would not
        // end there either.
        if (PositionY() > kDebutTableauPaysageMaxMm) {
            impression.AppliqueStyle("TEXTE2");
            float avant = PositionY();
            while (PositionY() < kBasPagePaysageMm) {
                LigneSuivante();
                if (PositionY() <= avant)
                    break; // a new page began
                avant = PositionY();
            }
            if (style2015)
                impression.LimiteBasPage = kBasPagePaysageMm;
        }
        const std::string categorie = std::to_string(q);
        // This is the number of rows itself, not the number plus one as with MORTNB1, hence the r
        // <= nombre of the loop below. Nothing is printed for a category without rows.
        const int nombre = ChaineEnEntier(LitVariable("IFCINDQUALITE" + categorie));
        if (nombre <= 0)
            continue;

        const std::string titreLigne = style2015 ? "(T)(B)(AGC#RTF_G#13)/" + kIfcLargeurTitreMm + "/c"
                                                 : "(T)(G100)(AG13)/" + kIfcLargeurTitreMm + "/c";
        ReportTable::Cells titres2(kIfcTitres2.begin(), kIfcTitres2.end());
        // Indices 3 and 8 are the second title lines of "Indemnité" and "VAP", empty in
        // kIfcTitres2; the copy gets a space in their place.
        titres2[3] = titres2[8] = " ";
        ReportTable table;
        table.line(titreLigne, {q == 1 ? "Les cadres" : q == 2 ? "Les articles 36"
                                                               : "Les non cadres"})
            .line(titreLigne, {" "})
            .heading2015(kIfcEntete)
            .heading(kIfcEntete, ReportTable::Cells(kIfcTitres1.begin(), kIfcTitres1.end()))
            .heading(kIfcEntete, std::move(titres2))
            .heading(kIfcEntete)
            .bands();

        // Summed in double and rounded once when printed.
        std::array<double, 12> totaux{};
        // Declared inside the category loop, like the totals, so that nothing carries over from
        // one category to the next.
        bool minimumLegal = false, ligneRouge = false;
        for (int r = 1; r <= nombre; ++r) {
            // Shared by the colour flag and the cells of the row. Column 4 of the first row of
            // category 2 is read under "IFCINDLCOL42" followed by rowNumber(1).
            const std::string suffixe = categorie + rowNumber(r);
            const bool rouge = SupprimeEspaces(LitVariable("IFCINDLCOUL" + suffixe)) == "O";
            std::string style;
            // Under the 2015 styles a row's style depends only on its red flag. Otherwise the
            // background also alternates, G94 for odd rows and G90 for even ones.
            if (style2015)
                style = rouge ? "(L)(B)(TC#RTF_OR#9)()()/" : "(L)(B)(TC#RTF_G#9)()()/";
            else
                style = std::string(r % 2 ? "(L)(G94)" : "(L)(G90)")
                    + (rouge ? "(TC#RTF_ROUGE#9)()(RTF_NOIR)/" : "(TC#RTF_NOIR#9)()(RTF_NOIR)/");
            ligneRouge = ligneRouge || rouge;
            ReportTable::Cells cellules;
            for (int c = 1; c <= 11; ++c) {
                std::string texte = LitVariable("IFCINDLCOL" + std::to_string(c) + suffixe);
                // Added from the text as read, before ChiffresImprimes rewrites it for print. The
                // array has twelve entries so that columns 1 to 11 index it directly; entry 0
                // stays unused.
                if (sommee(c))
                    totaux[static_cast<size_t>(c)] += ChaineEnReel(texte);
                // Only a leading asterisk counts once the spaces are removed: " * 1200" raises the
                // flag, "1200 *" does not. One such cell in any column is enough for the note to
                // print.
                if (SupprimeEspaces(texte).rfind('*', 0) == 0)
                    minimumLegal = true;
                // Column 1 is the employee's name and is printed as read; the other columns are
                // treated as figures.
                if (c > 1)
                    texte = ChiffresImprimes(texte);
                cellules.push_back(std::move(texte));
            }
            table.line(style + kIfcCorps, std::move(cellules));
        }
        // The totals, then the notes in rows of their own before the last.
        ReportTable::Cells total(11, " ");
        // The totals are indexed by column number and the cells from 0, hence c - 1: the total of
        // column 3 goes into cell 2. The columns that are not summed keep their space.
        for (int c : {3, 4, 5, 9, 11})
            total[static_cast<size_t>(c - 1)] = ChiffresImprimes(ReelEnChaine(1, 0, totaux[static_cast<size_t>(c)]));
        table.line("EFH/" + kIfcCorps).line("FHG/" + kIfcCorps).line("FMG/" + kIfcCorps, std::move(total));
        table.line(style2015 ? "(A)(B)(A3)()()/" + kIfcCorps : "(A)(G90)(A3)(1B)(" + ThemeCouleur.Nom + ")/" + kIfcCorps);
        // The notes are rows of the table, each a single wide cell in place of the eleven columns.
        // They have to be added between the totals and the final "FB" row.
        if (minimumLegal)
            table.line(style2015 ? "(A)(B)(TC#RTF_G#9)()/" + kIfcLargeurTitreMm + "/g"
                                 : "(A)(G100)(T9)()/" + kIfcLargeurTitreMm + "/g",
                       {"(*) Le minimum légal est plus favorable."})
                .noteOf("*");
        if (ligneRouge)
            table.line(style2015 ? "(A)(B)(TC#RTF_OR#9)()()/" + kIfcLargeurTitreMm + "/g"
                                 : "(A)(G100)(TC#RTF_ROUGE#9)()(RTF_ROSE)/" + kIfcLargeurTitreMm + "/g",
                       {"Une ligne rouge indique que les calculs ont été effectués sur la base d'une indemnité de "
                        "licenciement."});
        // The last row is added once the notes are known, so that it closes the table whether
        // there are none, one or two of them. The rows have only been collected up to here; draw
        // prints them.
        table.line("FB/" + kIfcCorps).draw(impression);
        impression.AppliqueStyle("TEXTE2");
        LigneSuivante();
    }
    SautLignes(3);
    newPageFlag = true;
}

void TIMPIFC::ChapitreRecapitulatif()
{
    Tsimpression impression(*this);
    openChapter(impression, "Le passif social;Récapitulatif;ORANGE", "Récapitulatif", 220, false, 8);
    // The summary is written by TIMPIFCPMED, so a change to its layout there also changes this
    // chapter. Only the page opening and the bottom limit, 220 here, are decided locally.
    TIMPIFCPMED::ecritRecapitulatif(*this, impression, true);
    newPageFlag = true;
}

void TIMPIFC::ChapitreMedailleTravail()
{
    Tsimpression impression(*this);
    openChapter(impression, "LE PASSIF SOCIAL;Médaille du travail;ORANGE", "Médaille du travail", kBasPagePaysageMm, true, 7);
    // As with the summary, the body belongs to another class. It receives this chapter's own
    // impression, so it has to be called after openChapter has set up the page.
    TIMPRECAPMED::ecritPassifMedailles(*this, impression, true);
    newPageFlag = true;
}
