// The agreement chapter's body: remarks of the agreement record, then the
// indemnity scales of each category written as a small tagged text and
// printed as two-column tables.
#include "reports/audit/TIMPSOC.h"

#include "print/ThemeCouleur.h"
#include "print/Tsimpression.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/FormatFrancais.h"
#include "services/dossier/Conventions.h"
#include "services/tables/ChampsIFC.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// A block (agreement remarks, a category's scale) starting lower than this
// (mm) starts a new page.
constexpr float kDebutBlocMaxMm = 200;
// A block of a title and one line (a category identical to another, or left
// to the legal minimum) starts a new page only lower than this (mm): it fits
// above the footer, rather than alone on a page.
constexpr float kDebutBlocCourtMaxMm = 250;

// Indexed directly by category number, so entry 0 is a filler. The same holds for the sentences
// below, which are indexed by the earlier category that the current one repeats.
constexpr const char* kTitresCategories[6]
    = {"", "CADRES SUPERIEURS", "CADRES", "AGENTS DE MAITRISE", "EMPLOYES", "OUVRIERS"};
constexpr const char* kIdentique[6] = {"", "     Identique aux cadres supérieurs.", "     Identique aux cadres.",
                                       "     Identique aux agents de maîtrise.", "     Identique aux employés.",
                                       "     Identique aux ouvriers."};
// Under a category without rows, and under the kinds of departure that no row
// covers.
constexpr const char* kVoirMinimum = "Voir le minimum légal.";

// A whole number as a sentence writes it ("5", "12", "-1").
std::string entier(double valeur)
{
    // lround takes halves away from zero, so 2.5 would print as "3". Ages and seniorities arrive
    // here as whole numbers; the first counted year is a double.
    return std::to_string(std::lround(valeur));
}

// Two digits with zeros, a negative number keeping its sign in front ("05", "-1").
std::string cleNombre(int valeur)
{
    // The zero padding makes text order agree with number order: "05" comes before "10", whereas
    // "5" would come after it. "-1" comes before "00", since the minus sign precedes the digits.
    char texte[16];
    std::snprintf(texte, sizeof texte, "%02d", valeur);
    return texte;
}

// Category "2", kind "1", age 60 and seniority 5 give "216005". The fixed widths let a plain text
// comparison sort by category, then kind, then age, then seniority.
std::string cleTri(const TIMPSOC::RegleConvention& r)
{
    return r.categorie + r.typeDepart + cleNombre(r.ageDe) + cleNombre(r.ancDe);
}

bool contient(const std::string& ligne, const char* mot)
{
    return ligne.find(mot) != std::string::npos;
}

} // namespace

void TIMPSOC::AlloueTablesConvention()
{
    regles_.clear();
}

// Drops the rules alone. The flags, avecMois_ and listes_ keep their last values until the next
// load or print replaces them.
void TIMPSOC::LibereTablesConvention()
{
    regles_.clear();
    regles_.shrink_to_fit();
}

void TIMPSOC::ChargeConventionIFC(const std::string& codeDemande)
{
    // A shorter code is kept whole, and an empty one stays empty, since substr from position 0 is
    // valid on any string.
    const std::string code = codeDemande.substr(0, 5);
    regles_.clear();
    AncienneteProfession = false;
    SansDisposition = false;
    // Indexed by category number. texteCategorie consults it before looking at the rules, so a
    // category marked false gets no scale even if rows were loaded for it.
    avecMois_ = QualificationsAvecMois(code);

    // The table is closed before its name is switched, and again before it is switched back, so
    // that the substitution is not made on an open file.
    HFerme("IFC");
    HSubstNom("IFC", EstConventionUtilisateur(code) ? "IFC_U" : "IFC");
    // Starts at the first record of the code and stops at the first one carrying another code.
    // This relies on the CLEIFC key keeping the records of one agreement together.
    for (HLitRecherche("IFC", "CLEIFC", code); !HEnDehors() && IFC.text(ifc::CODE) == code;
         HLitSuivant("IFC", "CLEIFC")) {
        // Rows of kind "A" are not kept for printing. The `continue` still moves to the next
        // record, because the read is in the loop's header.
        if (IFC.text(ifc::TypeDepart) == "A")
            continue;
        RegleConvention r;
        r.code = IFC.text(ifc::CODE);
        r.categorie = IFC.text(ifc::Qualification);
        r.typeDepart = IFC.text(ifc::TypeDepart);
        r.ageDe = IFC.integer(ifc::AGE, ifc::AGEDEB);
        r.ageA = IFC.integer(ifc::AGE, ifc::AGEFIN);
        r.ancDe = IFC.integer(ifc::ANC, ifc::ANCDEB);
        r.ancA = IFC.integer(ifc::ANC, ifc::ANCFIN);
        const int catDe = IFC.integer(ifc::ANCCAT, ifc::ANCCATDEB);
        const int catA = IFC.integer(ifc::ANCCAT, ifc::ANCCATFIN);
        // A band of 0 to 99 means that no category seniority is set. Any other band replaces the
        // company one: ANC 0-99 with ANCCAT 5-99 is kept as 5-99, and the flag makes the chapter
        // print its remark on seniority in the profession.
        if (catDe != 0 || catA != 99) {
            AncienneteProfession = true;
            r.ancDe = catDe;
            r.ancA = catA;
        }
        r.moisFixes = IFC.real(ifc::NBMOIS, ifc::NBMOISA);
        r.moisParAnnee = IFC.real(ifc::NBMOIS, ifc::NBMOISB);
        r.premiereAnnee = IFC.real(ifc::ANDEB);
        r.maximum = IFC.real(ifc::MAX);
        regles_.push_back(std::move(r));
    }
    // Later reads of IFC (the valuation) expect the standard rules.
    HFerme("IFC");
    HSubstNom("IFC", "IFC");
    // An agreement marked as not handled is excluded, so this flag and the "NonTraitee" branch of
    // the printing cannot both apply.
    SansDisposition = std::none_of(avecMois_.begin(), avecMois_.end(), [](bool m) { return m; })
        && !optionActive(CCN, OptionConvention::NonTraitee);

    // Exchange sort on cleTri. Rows with equal keys can change places: keys 2a, 2b, 1 end as 1,
    // 2b, 2a. Another sort may therefore print such rows in a different order.
    for (size_t i = 0; i + 1 < regles_.size(); ++i)
        for (size_t j = i + 1; j < regles_.size(); ++j)
            if (cleTri(regles_[i]) > cleTri(regles_[j]))
                std::swap(regles_[i], regles_[j]);
}

std::vector<std::string> TIMPSOC::texteCategorie(int c) const
{
    const std::string categorie = std::to_string(c);
    std::vector<std::string> t;
    // An empty result is a meaning of its own: ImprimeBaremes takes it as "left to the legal
    // minimum" and writes the category's block itself.
    if (c < 1 || c > 5 || !avecMois_[static_cast<size_t>(c)])
        return t;
    bool titre = false, tableOuverte = false;
    // Tells which kinds of departure already have their heading in the current age band, indexed 1
    // to 3 like typeDepart.
    bool vu[4] = {};
    int ageDe = 0, ageA = 0;
    for (const RegleConvention& r : regles_) {
        // A new age band needs its own headings. Retirement rows for 60-64 and then 65-99 give two
        // tables, "entre 60 et 64 ans" and "à partir de 65 ans". The test comes before the
        // category filter, so rows of other categories also move the band.
        if (r.ageDe != ageDe || r.ageA != ageA) {
            vu[1] = vu[2] = vu[3] = false;
            ageDe = r.ageDe;
            ageA = r.ageA;
        }
        if (r.categorie != categorie)
            continue;
        if (!titre) {
            titre = true;
            if (tableOuverte) {
                t.push_back("#FINTAB");
                tableOuverte = false;
            }
            // ImprimeBaremes counts on these four places: the title at index 1, where it is
            // removed for comparison, and line breaks at 0, 2 and 3. Adding or moving an entry
            // here means changing the indexes there.
            t.insert(t.end(), {"#RETOUR", kTitresCategories[c], "#RETOUR", "#RETOUR"});
        }

        std::string entete;
        // A kind that is not a single character becomes 0 and gets no heading, like any value
        // outside 1 to 3.
        const int genre = r.typeDepart.size() == 1 ? r.typeDepart[0] - '0' : 0;
        if (genre >= 1 && genre <= 3 && !vu[genre]) {
            entete = genre == 1 ? "     Mise à la retraite" : genre == 2 ? "     Départ volontaire"
                                                                         : "     Licenciement";
            if (tableOuverte)
                t.push_back("#FINTAB");
            vu[genre] = true;
        }
        // Ages 0 and 99 stand for open ends, so a 0-99 rule gets no age wording. The heading then
        // opens a table whose first two cells are the column titles.
        if (!entete.empty()) {
            if (r.ageDe != 0 && r.ageA == 99)
                entete += " à partir de " + entier(r.ageDe) + " ans";
            else if (r.ageDe == 0 && r.ageA != 99)
                entete += " jusqu'à " + entier(r.ageA) + " ans";
            else if (r.ageDe != 0 && r.ageA != 99)
                entete += " entre " + entier(r.ageDe) + " et " + entier(r.ageA) + " ans";
            t.insert(t.end(), {entete, "#RETOUR", "#DEBUTTAB", "#TABCOL1Ancienneté", "#TABCOL2Indemnités"});
            tableOuverte = true;
        }

        std::string anciennete;
        const std::string marge(10, ' ');
        // The legal severance indemnity's first rows start at 0 year: it is
        // due from its months of seniority.
        const std::string debutLegal = std::to_string(kMoisAncienneteIndemniteLegale) + " mois";
        // The legal case is tested first, since its bands starting at 0 would otherwise match the
        // general wordings below. Among those, 5-10 gives "de 5 à 10 ans", 0-5 "jusqu'à 5 ans",
        // 10-99 "au-delà de 10 ans" and 0-99 "dès la 1ère année".
        if (r.ancDe == 0 && RegleIndemniteLegale(r.code, r.typeDepart))
            anciennete = marge + (r.ancA != 99 ? "de " + debutLegal + " à " + entier(r.ancA) + " ans" : "dès " + debutLegal);
        else if (r.ancA != 99 && r.ancDe != 0)
            anciennete = marge + "de " + entier(r.ancDe) + " à " + entier(r.ancA) + " ans";
        else if (r.ancA != 99)
            anciennete = marge + "jusqu'à " + entier(r.ancA) + " ans";
        else if (r.ancDe > 0)
            anciennete = marge + "au-delà de " + entier(r.ancDe) + " ans";
        else if (r.ancDe == 0)
            anciennete = marge + "dès la 1ère année";
        if (!anciennete.empty())
            t.insert(t.end(), {"#LIGNE", "#TABCOL1" + anciennete});

        // A row whose first counted year lies before its band counts every
        // year of the band: it prints as the months it gives at the band's
        // start, then a year from the band's next year. The same months:
        // a + (S - d + 1) b = a + (c - d + 1) b + (S - c) b for S >= c > d.
        double moisFixes = r.moisFixes, premiereAnnee = r.premiereAnnee;
        // With 1 fixed month, 0.5 a year from year 5 and a band starting at 10, the row becomes 1
        // + (10 - 5 + 1) x 0.5 = 4 months, then 0.5 a year from year 11. At 12 years both forms
        // give 5 months. A first year of 1 or less is left alone, as no starting year is printed
        // for it.
        if (r.moisParAnnee > 0 && premiereAnnee > 1 && premiereAnnee < r.ancDe) {
            moisFixes += (r.ancDe - premiereAnnee + 1) * r.moisParAnnee;
            premiereAnnee = r.ancDe + 1;
        }
        std::string indemnite;
        // The parts appear as they are present: fixed months, months per year, or both joined by "
        // + ". When neither is above zero, no second cell is written.
        if (moisFixes > 0)
            indemnite = NombreImprime(moisFixes, 3) + " mois";
        if (moisFixes > 0 && r.moisParAnnee > 0)
            indemnite += " + ";
        if (r.moisParAnnee > 0)
            indemnite += NombreImprime(r.moisParAnnee, 3) + " mois par année";
        if (!indemnite.empty())
            t.push_back("#TABCOL2" + indemnite);

        // The starting year goes on a row of its own with an empty first cell. It uses the local
        // value, which may have been moved to the year after the band's start.
        if (premiereAnnee > 1)
            t.insert(t.end(), {"#LIGNE", "#TABCOL1", "#TABCOL2à partir de la " + entier(premiereAnnee) + "e année."});
        // 999 is the default and means no ceiling, so the extra row appears for smaller values
        // only.
        if (r.maximum < 999)
            t.insert(t.end(), {"#LIGNE", "#TABCOL1Maximum : " + NombreImprime(r.maximum, 3) + " mois.", "#TABCOL2"});
    }
    if (tableOuverte)
        t.push_back("#FINTAB");
    return t;
}

void TIMPSOC::ImprimeDispositionsConvention(Tsimpression& impression)
{
    // The style is applied before the colour, so that the red is set last and holds for the text.
    auto remarque = [&](const std::string& texte, bool texte2 = false) {
        LigneSuivante();
        if (texte2)
            impression.AppliqueStyle("TEXTE2");
        CouleurTexte(RTF_ROUGE);
        impression.EcritTexte(texte);
        LigneSuivante();
    };
    // The older styles carry a colour until another is set: the red of a
    // remark that ends the chapter would reach the next page's title band,
    // footer and lines.
    auto noir = [&] {
        if (!StyleImpression2015)
            CouleurTexte(RTF_NOIR);
    };

    // Who is valued by which rules, when the company's agreement alone does
    // not say it (persons under another agreement).
    const std::string regles = LitVariable("REGLESIFC");
    // Returns before the scales are built, so listes_ is not refilled in this case, nor in the
    // next one.
    if (SansDisposition) {
        remarque("Absence de disposition conventionnelle, se reporter au minimum légal");
        if (!regles.empty())
            remarque(regles, true);
        noir();
        return;
    }
    if (optionActive(CCN, OptionConvention::NonTraitee)) {
        LigneSuivante();
        impression.AppliqueStyle("TEXTE2");
        CouleurTexte(RTF_ROUGE);
        impression.EcritTexte("Cette convention collective n'est pas traitée par le logiciel.");
        LigneSuivante();
        // The dossier's own explanation, when there is one, takes the place of the standard
        // sentence instead of being added to it.
        impression.EcritTexte(regles.empty() ? "Le minimum légal est appliqué pour le calcul des IFC." : regles);
        LigneSuivante();
        noir();
        return;
    }
    if (!regles.empty())
        remarque(regles, true);

    // The options are independent of one another, so several remarks can follow each other, in the
    // order of these tests.
    auto option = [&](OptionConvention o) { return optionActive(CCN, o); };
    if (AncienneteProfession)
        remarque("La convention tient compte de l'ancienneté acquise dans la profession");
    if (option(OptionConvention::SansAncienneteApresTauxPlein))
        remarque("Ancienneté acquise après 65 ans non prise en compte.");
    if (option(OptionConvention::DepartVolontaireTauxPlein))
        remarque("Départ volontaire possible lorsque le salarié peut prétendre au bénéfice d'une retraite à taux "
                 "plein.",
                 true);
    if (option(OptionConvention::AnneeCommenceeEntiere))
        remarque("Toute année commencée est réputée entière.");
    if (option(OptionConvention::SansPresenceApresAgeLegal))
        remarque("Présence postérieure à l'âge légal non prise en compte.");
    if (option(OptionConvention::DepartVolontaire60a65))
        remarque("En cas de départ volontaire entre 60 et 65 ans, l'ancienneté retenue est celle que le salarié aurait "
                 "acquise s'il avait travaillé jusqu'à 65 ans.",
                 true);
    if (option(OptionConvention::AnneesEntreeDepartCompletes))
        remarque("Pour le calcul de l'ancienneté, l'année d'entrée en fonction et l'année de départ sont considérées "
                 "comme complètes.",
                 true);
    if (option(OptionConvention::AnneesRevolues))
        remarque("L'ancienneté est calculée par année révolue.");
    if (option(OptionConvention::AncienneteCategorie)) {
        LigneSuivante();
        CouleurTexte(RTF_ROUGE);
        impression.EcritTexte("Pour cette convention l'indemnité tient compte de l'ancienneté dans la catégorie.");
        LigneSuivante();
        impression.AppliqueStyle("TEXTE2");
        CouleurTexte(RTF_ROUGE);
        impression.EcritTexte("Cette ancienneté n'étant pas gérable par le logiciel, seule l'ancienneté dans "
                              "l'entreprise sera utilisée.");
        LigneSuivante();
    }
    if (option(OptionConvention::MaximumPlafondAgirc))
        remarque("Maximum : 12 fois le plafond mensuel AGIRC.");
    if (option(OptionConvention::CadresAvant1977))
        remarque("3 mois pour les cadres embauchés avant le 3/11/1977;");
    if (option(OptionConvention::SurPlafondSecu))
        remarque("Indemnités calculées sur le plafond SS.");
    // These remarks depend on the agreement's number, not on an option. The three numbers differ,
    // so at most one of them prints.
    const int numero = ChaineEnEntier(NettoieChaine(CCN.text(ccn::CCN), 3));
    if (numero == 467)
        remarque("Les secrétaires généraux sont saisis dans la catégorie des cadres supérieurs.");
    if (numero == 272)
        remarque("Les résultats ne tiennent pas compte de l'indemnité en cas de départ anticipé.");
    if (numero == 270)
        remarque("Les techniciens sont à saisir dans la catégorie des ouvriers.");

    LigneSuivante();
    impression.AppliqueStyle("TEXTE4");
    noir();
    // The five lists are built before anything is printed, because ImprimeBaremes compares each
    // category with the earlier ones. The rules must still be loaded at this point.
    for (int c = 1; c <= 5; ++c)
        listes_[static_cast<size_t>(c)] = texteCategorie(c);
    ImprimeBaremes(impression);
}

void TIMPSOC::pageBasse(Tsimpression& impression)
{
    // At 220 mm an ordinary block moves to a new page while a short one, whose limit is 250 mm,
    // stays. A position exactly on the limit stays too.
    if (PositionY() <= (blocCourt_ ? kDebutBlocCourtMaxMm : kDebutBlocMaxMm))
        return;
    impression.SautAvantSuite(Orientation);
    // The text style is set again for the new page, because the callers go on writing in TEXTE4
    // without knowing whether a break took place.
    impression.AppliqueStyle("TEXTE4");
    SautLignes(2);
}

void TIMPSOC::typesManquants(Tsimpression& impression, const std::vector<std::string>& lignes, size_t de)
{
    bool depart = false, licenciement = false, retraite = false;
    // The kinds are recognised by the wording of the headings that texteCategorie writes. Changing
    // a heading there without changing it here would report a kind as missing although its table
    // is printed.
    for (size_t i = de; i < lignes.size(); ++i) {
        depart = depart || contient(lignes[i], "Départ volontaire");
        licenciement = licenciement || contient(lignes[i], "Licenciement");
        retraite = retraite || contient(lignes[i], "Mise à la retraite");
    }
    // The first missing kind brings the indent and the later ones a comma: with no voluntary
    // departure and no dismissal the line reads "     Départ volontaire, Licenciement". If no kind
    // is missing, nothing is written.
    std::string separateur = " ", prefixe = "     ", texte;
    if (!depart) {
        texte += "     Départ volontaire";
        separateur = ",";
        prefixe.clear();
    }
    if (!licenciement) {
        texte += prefixe + separateur + " Licenciement";
        separateur = ",";
        prefixe.clear();
    }
    if (!retraite)
        texte += prefixe + separateur + " Mise à la retraite";
    if (texte.empty())
        return;
    impression.EcritTexte(texte);
    LigneSuivante();
    impression.EcritTexte(std::string(10, ' ') + kVoirMinimum);
    LigneSuivante();
}

void TIMPSOC::ImprimeBaremes(Tsimpression& impression)
{
    // Leaves out index 1, the category's title, which would make otherwise equal scales differ.
    auto sansTitre = [](const std::vector<std::string>& l) {
        std::vector<std::string> r = l;
        if (r.size() > 1)
            r.erase(r.begin() + 1);
        return r;
    };
    // A category is identical to an earlier one with the same scales, or,
    // without any (the legal minimum), to an earlier one without any.
    int identique[6] = {};
    for (int c = 2; c <= 5; ++c) {
        const auto& liste = listes_[static_cast<size_t>(c)];
        // Stops at the first match, so a category refers to the earliest one with the same scale:
        // if 1, 3 and 4 are alike, 4 points to 1 and not to 3. Zero means no match.
        for (int j = 1; j < c && !identique[c]; ++j) {
            const auto& autre = listes_[static_cast<size_t>(j)];
            if (liste.empty() ? autre.empty() : !autre.empty() && sansTitre(liste) == sansTitre(autre))
                identique[c] = j;
        }
    }
    // Done after the comparison, which relies on empty lists. The filler has the same opening as a
    // real list up to index 2, then carries the legal minimum sentence at index 3, which the loop
    // below uses to recognise it.
    for (int c = 1; c <= 5; ++c)
        if (listes_[static_cast<size_t>(c)].empty())
            listes_[static_cast<size_t>(c)]
                = {"#RETOUR", kTitresCategories[c], "#RETOUR", std::string(5, ' ') + kVoirMinimum, "#RETOUR"};

    // Category 2 can match only category 1, and the later ones are tested against 1 first, so four
    // non-zero entries mean that all five scales are the same. The first list is printed once from
    // index 2, past its own title.
    if (identique[2] && identique[3] && identique[4] && identique[5]) {
        pageBasse(impression);
        impression.AppliqueStyle("TEXTE4");
        impression.EcritTexte("TOUTES LES CATÉGORIES");
        LigneSuivante();
        const auto& liste = listes_[1];
        for (size_t i = 2; i < liste.size(); ++i)
            ImprimeTexteBalise(impression, liste[i]);
        typesManquants(impression, liste, 2);
        return;
    }
    for (int c = 1; c <= 5; ++c) {
        const auto& liste = listes_[static_cast<size_t>(c)];
        if (liste.size() <= 2)
            continue;
        // Set before pageBasse, which picks its limit from it, and kept during the block, because
        // ImprimeTexteBalise calls pageBasse again for its plain lines. Index 3 exists in both
        // kinds of list: real ones open with four entries and the filler has five.
        blocCourt_ = identique[c] || contient(liste[3], kVoirMinimum);
        pageBasse(impression);
        if (const int j = identique[c]) {
            LigneSuivante();
            ImprimeTexteBalise(impression, liste[1]);
            ImprimeTexteBalise(impression, liste[2]);
            // A category left to the legal minimum says so directly, even when it repeats an
            // earlier one, so the reader is not sent to another category to learn it.
            if (liste.size() > 3 && contient(liste[3], kVoirMinimum))
                ImprimeTexteBalise(impression, liste[3]);
            else
                impression.EcritTexte(kIdentique[j]);
            LigneSuivante();
        } else {
            for (const std::string& ligne : liste)
                ImprimeTexteBalise(impression, ligne);
            // The filler has exactly five entries, so it is excluded here: its sentence already
            // covers the three kinds of departure.
            if (liste.size() > 5) {
                pageBasse(impression);
                typesManquants(impression, liste, 0);
            }
        }
        blocCourt_ = false;
    }
}

void TIMPSOC::ImprimeTexteBalise(Tsimpression& impression, const std::string& ligne)
{
    // Only plain lines test the page position. A break can thus come before a title or a table
    // heading, but this test does not place one between the rows of a table.
    if (!contient(ligne, "#")) {
        pageBasse(impression);
        impression.EcritTexte(ligne);
        return;
    }
    const bool jeu2015 = StyleImpression2015;
    const std::string theme = "(" + ThemeCouleur.Nom + ")\\50,50/g,g";
    if (contient(ligne, "#DEBUTTAB")) {
        // The opening tag also defines the header row, so the two "#TABCOL" lines that follow it
        // fill the column titles. Later rows need their "#LIGNE" before their cells.
        impression.NouveauTableau();
        impression.PlacementTableau = 3;
        impression.DefinitColonnes(
            jeu2015 ? "(T)(K100)(TGC#BLANC#9)()()\\50,50/g,g" : "(T)(G90)(TG9)(1B)" + theme, " ");
    }
    if (contient(ligne, "#LIGNE"))
        impression.DefinitColonnes(jeu2015 ? "(L)(G100)(TC#RTF_G#9)()\\50,50/g,g" : "(L)(G100)(T9)(1GD)" + theme, " ");
    // The tag is eight characters long, so "#TABCOL1Ancienneté" writes "Ancienneté", and the bare
    // tag writes an empty cell.
    if (contient(ligne, "#TABCOL1"))
        impression.EcritCellule(1, ligne.size() > 8 ? ligne.substr(8) : std::string());
    if (contient(ligne, "#TABCOL2"))
        impression.EcritCellule(2, ligne.size() > 8 ? ligne.substr(8) : std::string());
    // Writes the closing row without cells, then returns to TEXTE4, since the next line may be the
    // heading of another table.
    if (contient(ligne, "#FINTAB")) {
        impression.DefinitColonnes(jeu2015 ? "(F)(G100)(TC#RTF_G#9)()\\50,50/g,g" : "(F)(G100)(T9)(1H)" + theme, " ");
        impression.AppliqueStyle("TEXTE4");
    }
    if (contient(ligne, "#RETOUR"))
        LigneSuivante();
}
