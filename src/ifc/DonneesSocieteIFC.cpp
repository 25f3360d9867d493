#include "ifc/DonneesSocieteIFC.h"

#include "ifc/ReglesAppliqueesIFC.h"
#include "ifc/ValorisationIFC.h"
#include "ifc/ValorisationsImpression.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/DictionnaireImpression.h"
#include "services/FormatFrancais.h"
#include "services/ParamDTA.h"
#include "services/RowNumber.h"
#include "services/dossier/Conventions.h"
#include "services/dossier/PyramideAges.h"
#include "services/dossier/Rubriques.h"
#include "services/dossier/SalaireExact.h"
#include "services/dossier/Salaries.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace {

const std::string kSelection = "O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,";

std::string prefixeDocument(const std::string& argument)
{
    return Gauche(argument, 14);
}

std::string sansBlancsFinaux(const std::string& texte)
{
    return NettoieChaine(texte, 2);
}

// Reads the open company into SOCIETE; false when its record is missing or
// is another company's.
bool litSocieteOuverte()
{
    if (!companyIsOpen())
        return false;
    HLitRecherche("SOCIETE", "CODSOC", CodeSocieteCourante);
    return !HEnDehors()
        && SOCIETE.text(societe::NUMCOMMER) + SOCIETE.text(societe::NUMSOC) == CodeSocieteCourante;
}

bool personneDeLaSociete()
{
    return !HEnDehors() && CLISOC.text(clisoc::CODSOC) == CodeSocieteCourante;
}

// The label of an ANNEXE rubric; false when no row carries exactly that code.
bool libelleAnnexe(const std::string& code, std::string& libelle)
{
    const std::string c = sansBlancsFinaux(code);
    if (c.empty())
        return false;
    HLitRecherche("ANNEXE", "codrubr", c);
    if (HEnDehors() || sansBlancsFinaux(ANNEXE.keyText(1)) != c)
        return false;
    libelle = sansBlancsFinaux(ANNEXE.text(annexe::LIBELLE));
    return true;
}

// The eight texts of one employee; the first, the name, orders the list.
struct Salarie {
    std::array<std::string, 8> textes;
};

} // namespace

void ImpPageGarde(const std::string& argument)
{
    const std::string prefixe = prefixeDocument(argument);
    AjouteImpression("IWPPGARDE", prefixe, kSelection);

    HLitRecherche("UTILISAT", "NUMCOMMER", NumeroUtilisateur);
    if (HEnDehors() || UTILISAT.text(utilisat::NUMCOMMER) != NumeroUtilisateur)
        UTILISAT.clear();
    EcritVariable(prefixe, "NOM", sansBlancsFinaux(UTILISAT.text(utilisat::NOM)));
    EcritVariable(prefixe, "PRENOM", sansBlancsFinaux(UTILISAT.text(utilisat::PRENOM)));
    const std::pair<const char*, int> champs[] = {{"ADR1", utilisat::ADR1}, {"ADR2", utilisat::ADR2}, {"CODPTT", utilisat::CODPTT}, {"VILLE", utilisat::VILLE}, {"TELEPHONE", utilisat::TELEPHONE}, {"TELECOPIE", utilisat::TELECOPIE}};
    for (const auto& [nom, champ] : champs)
        EcritVariable(prefixe, nom, UTILISAT.text(champ));

    if (litSocieteOuverte())
        EcritVariable(prefixe, "NOMSOCIETE", sansBlancsFinaux(SOCIETE.text(societe::NOMSOCIETE)));

    // The first value of the key's list: the file name without what follows
    // its first comma.
    EcritVariable(prefixe, "IMAGE", TParamDTA().Lit("IMAGE2"));
}

void ImpSociete(const std::string& argument)
{
    using namespace societe;
    const std::string prefixe = prefixeDocument(argument);
    AjouteImpression("IWPIMPSOC", prefixe, kSelection);
    if (!litSocieteOuverte())
        return;

    EcritVariable(prefixe, "NOMSOCIETE", sansBlancsFinaux(SOCIETE.text(NOMSOCIETE)));
    const std::string sigle = sansBlancsFinaux(SOCIETE.text(SIGLE));
    if (!EstVide(sigle))
        EcritVariable(prefixe, "sigle", " ( " + sigle + " ) ");
    const std::pair<const char*, int> adresse[] = {{"adr1", ADR1}, {"adr2", ADR2}, {"codptt", CODPTT}, {"ville", VILLE}, {"telephone", TELEPHONE}, {"telecopie", TELECOPIE}};
    for (const auto& [nom, champ] : adresse)
        EcritVariable(prefixe, nom, sansBlancsFinaux(SOCIETE.text(champ)));

    if (!EstVide(SOCIETE.text(OBJET, 1))) {
        std::string objet;
        for (int ligne = 1; ligne <= 5; ++ligne)
            objet += sansBlancsFinaux(SOCIETE.text(OBJET, ligne));
        EcritVariable(prefixe, "xobjet", objet);
    }
    EcritVariable(prefixe, "ape", sansBlancsFinaux(SOCIETE.text(APE)));
    EcritVariable(prefixe, "NAF2008", sansBlancsFinaux(SOCIETE.text(APE2008)));
    EcritVariable(prefixe, "siret", sansBlancsFinaux(SOCIETE.text(SIRET)));
}

void PrepareCapitalSocial(const std::string& argument)
{
    ValorisationsImpression valorisations;
    PrepareCapitalSocial(argument, valorisations);
}

void PrepareCapitalSocial(const std::string& argument, ValorisationsImpression& valorisations)
{
    using namespace societe;
    const std::string prefixe = prefixeDocument(argument);
    if (!litSocieteOuverte())
        return;
    const std::string forme = SOCIETE.text(NUMFORME);
    const std::string activite = SOCIETE.text(NUMACTIV);
    const std::string regime = SOCIETE.text(REGFISCAL);
    const double capital = SOCIETE.real(CAPITAL);
    const double appele = SOCIETE.real(CAPLIB);
    const double valeurPart = SOCIETE.real(VALPART);

    const std::string convention = SOCIETE.text(CODCCN);
    EcritVariable(prefixe, "NOCONVENTION", convention);
    // The CCN buffer left holding the company's agreement: the agreement
    // chapter prints the provisions of its row (none without one).
    HLitRecherche("CCN", "CCN", convention);
    if (!HEnDehors() && !EstVide(convention)
        && sansBlancsFinaux(CCN.text(ccn::CCN)) == sansBlancsFinaux(convention))
        EcritVariable(prefixe, "CONVENTION", sansBlancsFinaux(CCN.text(ccn::LIBLONG)));
    else {
        CCN.clear();
        // A code this installation lacks (a dossier archive brought without
        // its user agreement) is named and said missing.
        EcritVariable(prefixe, "CONVENTION",
                      EstVide(convention) ? "Aucune, à choisir sur la fiche de l'entreprise"
                                          : "Convention " + sansBlancsFinaux(convention) + ", absente de cette installation");
    }
    // Who the agreement's rules value, when it is not the company's agreement
    // alone: some persons by rules the company's agreement lacks, or some by
    // the legal minimum beside it; the persons of the valuation's tables, as
    // they mark them. The staff counted in the pyramid alone is said beside.
    const std::vector<uint8_t> ccn = CCN.save();
    const std::vector<uint8_t> societeLue = SOCIETE.save();
    const EntreesIFC& entrees = valorisations.entreesIFC();
    const NonEvaluesIFC& nonEvalues = valorisations.nonEvalues();
    SOCIETE.restore(societeLue);
    const ReglesAppliqueesIFC regles = ReglesAppliqueesIFC::salaries(entrees);
    const std::array<bool, 6> avecMois = QualificationsAvecMois(convention);
    if (regles.parMinimumLegal() > 0 || std::none_of(avecMois.begin(), avecMois.end(), [](bool m) { return m; })) {
        std::string phrase = regles.phraseChapitre();
        int saisis = 0;
        const std::string comptes = SaisisParEffectifIFC(nonEvalues.saisis, nonEvalues.autres, &saisis);
        if (!phrase.empty() && saisis > 0)
            phrase += std::string(saisis == 1 ? " S'y ajoute " : " S'y ajoutent ") + comptes
                + (saisis == 1 ? ", qui n'est pas évalué." : ", qui ne sont pas évalués.");
        EcritVariable(prefixe, "REGLESIFC", phrase);
    }
    CCN.restore(ccn);

    std::string libelle;
    if (libelleAnnexe(forme, libelle)) {
        EcritVariable(prefixe, "libelle1", libelle);
        const std::string code = sansBlancsFinaux(forme);
        EcritVariable(prefixe, "libelle111", code == "01003" || code == "01008" ? "actions" : "parts");
    } else {
        EcritVariable(prefixe, "libelle111", "parts");
    }
    if (libelleAnnexe(activite, libelle))
        EcritVariable(prefixe, "libelle2", libelle);
    if (libelleAnnexe(regime, libelle))
        EcritVariable(prefixe, "libelle3", libelle);

    if (capital > 0) {
        EcritVariable(prefixe, "capital", FormatMontant(true, capital));
        if (appele > 0)
            EcritVariable(prefixe, "caplib", FormatMontant(true, appele));
    }
    if (valeurPart > 0)
        EcritVariable(prefixe, "valpart", FormatMontant(true, valeurPart));

    int32_t k = 0;
    for (HLitRecherche("CLISOC", "CODSOC", CodeSocieteCourante); personneDeLaSociete();
         HLitSuivant("CLISOC", "CODSOC")) {
        const double part = CLISOC.real(clisoc::PartCapital);
        if (CLISOC.text(clisoc::Associe) != "O" || !(part * 100 > 0))
            continue;
        EcritVariable(prefixe, "col1" + rowNumber(k),
                      sansBlancsFinaux(CLISOC.text(clisoc::PRENOM)) + " " + sansBlancsFinaux(CLISOC.text(clisoc::NOM)));
        // The share as the company page reads it: "avec 60,00 % des parts".
        EcritVariable(prefixe, "col2" + rowNumber(k), ReelEnPourcentage(true, 2, part));
        ++k;
    }
    EcritVariableEntier(prefixe, "nombreelem", k);
}

std::string SalaireHorsArticle82(const std::string& personne)
{
    const std::string cle = CompleteChaine(personne, 9) + CompleteChaine(CodeSocieteCourante, 8);
    if (CLISOC.keyText(1) != cle || EstVide(CLISOC.text(clisoc::CODCLI))) {
        HLitRecherche("CLISOC", "CODCLISOC", cle);
        if (!HEnDehors() && CLISOC.keyText(1) != cle)
            CLISOC.clear();
    }
    LitRubriquesSurcomplementaires("", CodeSocieteCourante, personne, "82001");
    // To the cent, as the card shows it: cents only where there are some.
    const double salaire = std::round((SalaireExact(CLISOC) - RETSURCO.real(retsurco::MONTANT)) * 100) / 100;
    return ReelEnChaine(-8, std::fmod(std::round(salaire * 100), 100) != 0 ? 2 : 0, salaire);
}

namespace {

// `personnel`: the run's staff at the working date, or null to count it here.
void impHommes(const std::string& argument, const PersonnelALaDate* personnel)
{
    using namespace societe;
    const std::string prefixe = prefixeDocument(argument);
    AjouteImpression("IWPIMPHOM", prefixe, kSelection);
    std::string nomSociete;
    // The headcounts of the study date, those of the persons listed below.
    TableauEffectifs effectifs{};
    std::optional<PersonnelALaDate> compte;
    if (litSocieteOuverte()) {
        nomSociete = sansBlancsFinaux(SOCIETE.text(NOMSOCIETE));
        EcritVariable(prefixe, "NOMSOCIETE", nomSociete);
        if (!personnel)
            personnel = &compte.emplace(DateDuJour(0));
        effectifs = personnel->effectifs();
    } else {
        personnel = nullptr;
        SOCIETE.clear();
    }

    // The salaried staff, as the table's total and every threshold read it.
    const float effectif = effectifs[5][0];
    std::string phrase = "L'effectif de la société " + nomSociete + " est de " + NombreImprime(effectif, 0)
        + (effectif > 1 ? " salariés." : " salarié.");

    static const std::array<const char*, 6> lignes = {"Dirigeants non salariés", "Cadres", "Articles 36",
                                                      "Non cadres", "Autres", "Total effectif salarié"};
    for (int r = 1; r <= 6; ++r) {
        const std::string ligne = "LG" + std::to_string(r);
        EcritVariable(prefixe, ligne + rowNumber(0), lignes[static_cast<size_t>(r - 1)]);
        for (int c = 1; c <= 7; ++c)
            EcritVariable(prefixe, ligne + rowNumber(c),
                          ReelEnChaine(-3, 0, effectifs[static_cast<size_t>(r - 1)][static_cast<size_t>(c - 1)]));
    }

    // The persons first (the salary reads move the CLISOC buffer), then
    // their texts.
    struct Lu {
        std::string code;
        std::string nom;
        std::string entree;
        std::string naissance;
        int categorie;
        double progression;
        int16_t cotisee;
    };
    std::vector<Lu> personnes;
    const std::string aujourdhui = DateDuJour(0);
    // The mean age of the staff whose age is known: the persons entered with
    // a birth date, at the working date in whole years, and those typed by hand in an age
    // band, each at the middle of his band (18 under 20, 63 from 60). No
    // age known (totals typed alone), no age said.
    double ages = 0;
    int32_t avecAge = 0;
    static constexpr std::array<double, 6> milieux = {18, 25, 35, 45, 55, 63};
    if (personnel)
        for (size_t bande = 1; bande < 7; ++bande) {
            int32_t saisis = personnel->saisis()[5][bande];
            for (size_t ligne = 1; ligne <= 4; ++ligne)
                saisis += personnel->saisis()[ligne][bande];
            ages += saisis * milieux[bande - 1];
            avecAge += saisis;
        }
    // The salaried directors present, named apart: code, name.
    std::vector<std::pair<std::string, std::string>> dirigeants;
    for (HLitRecherche("CLISOC", "CODSOC", CodeSocieteCourante); personneDeLaSociete();
         HLitSuivant("CLISOC", "CODSOC")) {
        if (!PresentALaDate(CLISOC.text(clisoc::DateEntreprise), aujourdhui))
            continue;
        // A director, salaried or not, is in no list printed and no staff.
        const std::string categorieLue = sansBlancsFinaux(CLISOC.text(clisoc::CATEGORIE));
        if (DirigeantSalarie(categorieLue, CLISOC.text(clisoc::Dirigeant)))
            dirigeants.emplace_back(CLISOC.text(clisoc::CODCLI), sansBlancsFinaux(CLISOC.text(clisoc::NOM)) + " " + sansBlancsFinaux(CLISOC.text(clisoc::PRENOM)));
        const int ligne = LigneEffectifs(categorieLue, CLISOC.text(clisoc::Dirigeant));
        const int categorie = std::max(ligne, 0);
        const std::string naissance = CLISOC.text(clisoc::DateNaiss);
        // In whole years, as the lists print them.
        if (categorie > 0 && !EstVide(naissance)) {
            ages += AgeEnAnnees(naissance, aujourdhui, 0);
            ++avecAge;
        }
        personnes.push_back({CLISOC.text(clisoc::CODCLI),
                             sansBlancsFinaux(CLISOC.text(clisoc::NOM)) + " "
                                 + sansBlancsFinaux(CLISOC.text(clisoc::PRENOM)),
                             CLISOC.text(clisoc::DateEntreprise), CLISOC.text(clisoc::DateNaiss), categorie,
                             CLISOC.real(clisoc::TauxProgression),
                             CLISOC.integer(clisoc::AnneesAnterieures, clisoc::NbCotisee)});
    }

    // The staff counted in the pyramid alone, whom no list names.
    int saisis = 0;
    std::string comptes;
    if (personnel) {
        const TableauEffectifs& part = personnel->saisis();
        comptes = SaisisParEffectifIFC({0, part[1][0], part[2][0], part[3][0]}, part[4][0] + part[5][0], &saisis);
    }
    if (saisis > 0) {
        phrase.pop_back(); // its full stop
        phrase += (saisis == static_cast<int>(effectif) ? (saisis == 1 ? ", saisi par son seul effectif dans la pyramide des âges."
                                                                       : ", tous saisis par leur seul effectif dans la pyramide des âges.")
                                                        : ", dont " + comptes + ".");
    }
    // The salaried directors, whom the liability pages name as not valued:
    // in no row of the table and no list, named apart, by their codes.
    std::sort(dirigeants.begin(), dirigeants.end());
    std::vector<std::string> nomsDirigeants;
    for (const auto& [code, nom] : dirigeants)
        nomsDirigeants.push_back(nom);
    const bool unDirigeant = nomsDirigeants.size() == 1;
    const std::string dirigeantsNommes = nomsDirigeants.empty()
        ? std::string()
        : (unDirigeant ? "Son dirigeant salarié, " : "Ses dirigeants salariés, ") + EnumerationFrancaise(nomsDirigeants) + ", ";
    if (!dirigeantsNommes.empty())
        phrase += " " + dirigeantsNommes + (unDirigeant ? "n'est pas compté" : "ne sont pas comptés") + " dans cet effectif.";

    const bool personneListee
        = std::any_of(personnes.begin(), personnes.end(), [](const Lu& p) { return p.categorie > 0; });
    std::string nonListes;
    if (saisis > 0 && !personneListee)
        nonListes = "Aucun salarié n'est listé : "
            + std::string(saisis == 1 ? "le salarié de la société est saisi par son seul effectif"
                                      : "les " + std::to_string(saisis) + " salariés de la société sont saisis par leur seul effectif")
            + " dans la pyramide des âges.";
    else if (saisis > 0)
        nonListes = (saisis == 1 ? "S'y ajoute " : "S'y ajoutent ") + comptes
            + (saisis == 1 ? ", qui n'est pas listé." : ", qui ne sont pas listés.");
    if (!dirigeantsNommes.empty())
        nonListes += (nonListes.empty() ? "" : " ") + dirigeantsNommes
            + (unDirigeant ? "n'est pas listé." : "ne sont pas listés.");
    if (!nonListes.empty())
        EcritVariable(prefixe, "HOMSAISIS", nonListes);

    if (avecAge > 0) {
        const double moyenne = ages / avecAge;
        phrase += std::string(" La moyenne d'âge est ")
            + (moyenne >= 60       ? "supérieure à 60 ans."
                   : moyenne >= 50 ? "comprise entre 50 et 60 ans."
                   : moyenne >= 40 ? "comprise entre 40 et 50 ans."
                   : moyenne >= 30 ? "comprise entre 30 et 40 ans."
                   : moyenne >= 20 ? "comprise entre 20 et 30 ans."
                                   : "inférieure à 20 ans.");
    }
    EcritVariable(prefixe, "LIGNE1", phrase);

    std::array<std::vector<Salarie>, 4> listes;
    for (const Lu& p : personnes) {
        Salarie s;
        s.textes[0] = p.nom;
        s.textes[1] = DateImprimee(p.entree, true);
        // A salary with cents prints them, as the card and the staff list show it.
        const std::string salaire = SalaireHorsArticle82(p.code);
        s.textes[2] = salaire.find('.') != std::string::npos ? MilliersDecimalesImprimes(NettoieChaine(salaire, 3))
                                                             : FormatMontantTexte(salaire, false);
        s.textes[3] = ChiffresImprimes(ReelEnChaine(0, 2, p.progression * 100));
        s.textes[4] = EntierEnChaine(p.cotisee, 0);
        s.textes[5] = DateImprimee(p.naissance, true);
        s.textes[6] = EntierEnChaine(AgeEnAnnees(p.naissance, "", 0), 0);
        s.textes[7] = ChiffresImprimes(ReelEnChaine(0, 2, AgeEnAnnees(p.entree, "", 0)));
        listes[static_cast<size_t>(p.categorie)].push_back(std::move(s));
    }
    // By name, the later of two equal names first.
    for (std::vector<Salarie>& liste : listes) {
        std::reverse(liste.begin(), liste.end());
        std::stable_sort(liste.begin(), liste.end(),
                         [](const Salarie& a, const Salarie& b) { return a.textes[0] < b.textes[0]; });
    }

    for (int j = 0; j <= 3; ++j) {
        const std::vector<Salarie>& liste = listes[static_cast<size_t>(j)];
        for (size_t q = 0; q < liste.size(); ++q)
            for (int c = 1; c <= 8; ++c)
                EcritVariable(prefixe,
                              "HOMCOL" + std::to_string(c) + std::to_string(j) + rowNumber(static_cast<int32_t>(q + 1)),
                              liste[q].textes[static_cast<size_t>(c - 1)]);
        EcritVariableEntier(prefixe, "HOMqualites" + std::to_string(j), static_cast<int32_t>(liste.size() + 1));
    }
}

} // namespace

void ImpHommes(const std::string& argument)
{
    impHommes(argument, nullptr);
}

void ImpHommes(const std::string& argument, const PersonnelALaDate& personnel)
{
    impHommes(argument, &personnel);
}
