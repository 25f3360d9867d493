#include "ifc/RapportsPassifIFC.h"
#include "ifc/ReglesAppliqueesIFC.h"
#include "ifc/ConventionsIFC.h"
#include "ifc/IndemniteDepart.h"

#include "ifc/DonneesMedailles.h"
#include "ifc/EcritGraphesIFC.h"
#include "ifc/FacteursIFC.h"
#include "ifc/FinancementIFC.h"
#include "ifc/TableauxIFC.h"
#include "ifc/ValorisationIFC.h"
#include "ifc/ValorisationsImpression.h"
#include "platform/text/Encodage.h"
#include "services/ChampsFenetre.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/DictionnaireImpression.h"
#include "services/FormatFrancais.h"
#include "services/dossier/Conventions.h"
#include "services/RowNumber.h"
#include "services/tables/Champs.h"
#include "services/tables/ChampsIFC.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <numeric>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// The five parts of a preparation argument; the prefix cut to 14 characters.
struct Argument {
    std::string prefixe;
    std::array<std::string, 4> drapeaux; // slots 1 to 3
    std::string seul;
};

Argument decoupe(const std::string& texte)
{
    std::vector<std::string> parties;
    DecoupeChaineVirgule(texte, parties, 5);
    Argument a;
    a.prefixe = Gauche(parties[0], 14);
    for (size_t c = 1; c <= 3; ++c)
        a.drapeaux[c] = parties[c];
    a.seul = parties[4];
    return a;
}

// Empty flags taken from the print window's "PASSIFQUALITE,n"; the flags kept
// in QualitesRetenues, one character each.
void regleDrapeaux(Argument& a)
{
    for (int c = 1; c <= 3; ++c) {
        std::string& d = a.drapeaux[static_cast<size_t>(c)];
        if (d.empty())
            RecupereChamp("PASSIFQUALITE," + std::to_string(c), -1, d);
        QualitesRetenues[static_cast<size_t>(c)] = Gauche(d, 1);
    }
}

bool retenue(const Argument& a, const std::string& categorie)
{
    return (categorie == "1" || categorie == "2" || categorie == "3") && a.drapeaux[static_cast<size_t>(categorie[0] - '0')] == "O";
}

// The categories ticked in the argument.
std::array<bool, 4> retenues(const Argument& a)
{
    std::array<bool, 4> r{};
    for (size_t c = 1; c <= 3; ++c)
        r[c] = a.drapeaux[c] == "O";
    return r;
}

bool retenueQualites(const std::string& categorie)
{
    return (categorie == "1" || categorie == "2" || categorie == "3") && QualitesRetenues[static_cast<size_t>(categorie[0] - '0')] == "O";
}

// Reads the person of the open company into CLISOC; a person not found leaves
// the buffer cleared.
bool litPersonne(const std::string& code)
{
    const std::string cle = CompleteChaine(Gauche(code, 9), 9) + CompleteChaine(CodeSocieteCourante, 8);
    HLitRecherche("CLISOC", "CODCLISOC", cle);
    if (HEnDehors() || CLISOC.keyText(1) != cle) {
        CLISOC.clear();
        return false;
    }
    return true;
}

std::string nomTrimme(const RecordBuffer& personne)
{
    return NettoieChaine(personne.text(clisoc::NOM), 3) + " " + NettoieChaine(personne.text(clisoc::PRENOM), 3);
}

// A name of each person of the open company, as `forme` makes it of the
// person's CLISOC row (its name and first name only): for a loop that names many persons and reads nothing
// else of them. The company's rows are read in one walk the first time a
// name is asked for; a person the walk did not meet once exactly is read by
// its key (litPersonne), as a person not found, whose name is made of the
// emptied buffer. `termine` reads the last person asked for again, leaving
// CLISOC as a litPersonne of each would have.
class NomsPersonnes {
public:
    using Forme = std::string (*)(const RecordBuffer&);
    explicit NomsPersonnes(Forme forme)
        : forme_(forme)
    {
    }

    // The person's name; `trouve` as litPersonne returns it.
    std::string nom(const std::string& code, bool* trouve = nullptr)
    {
        if (!lu_)
            litSociete();
        dernier_ = code;
        demande_ = true;
        const auto it = noms_.find(cle(code));
        if (it != noms_.end() && it->second.unique) {
            if (trouve)
                *trouve = true;
            return it->second.nom;
        }
        const bool lu = litPersonne(code);
        if (trouve)
            *trouve = lu;
        return forme_(CLISOC);
    }

    void termine()
    {
        if (demande_)
            litPersonne(dernier_);
        demande_ = false;
    }

private:
    struct Nom {
        std::string nom;
        bool unique = true;
    };

    static std::string cle(const std::string& code)
    {
        return CompleteChaine(Gauche(code, 9), 9) + CompleteChaine(CodeSocieteCourante, 8);
    }

    void ajoute(const std::string& cle)
    {
        const auto [it, nouveau] = noms_.try_emplace(cle);
        if (nouveau)
            it->second.nom = forme_(CLISOC);
        else
            it->second.unique = false;
    }

    void litSociete()
    {
        lu_ = true;
        const std::string societe = CompleteChaine(CodeSocieteCourante, 8);
        // The fields of the key and of the name only; CLISOC is then left as
        // the walk of whole rows leaves it.
        HParcourtRubriquesPuisPositionne("CLISOC", "CODSOC", societe,
                                         {clisoc::CODCLI, clisoc::CODSOC, clisoc::NOM, clisoc::PRENOM}, [&](int32_t) {
                                             if (CompleteChaine(CLISOC.text(clisoc::CODSOC), 8) != societe)
                                                 return false;
                                             ajoute(CLISOC.keyText(1));
                                             return true;
                                         });
    }

    Forme forme_;
    bool lu_ = false;
    bool demande_ = false;
    std::string dernier_;
    std::unordered_map<std::string, Nom> noms_;
};

// Byte order of the Windows-1252 forms: blank, upper case, lower case, accented letters.
bool avant(const std::string& a, const std::string& b)
{
    const std::string x = Utf8VersCp1252(a);
    const std::string y = Utf8VersCp1252(b);
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(), [](char p, char q) {
        return static_cast<unsigned char>(p) < static_cast<unsigned char>(q);
    });
}

std::string montant9(double valeur)
{
    return ReelEnChaine(-9, 0, valeur);
}

std::string entier(double valeur)
{
    return ReelEnChaine(1, 0, valeur);
}

std::string deuxDerniers(int32_t annee)
{
    const std::string a = EntierEnChaine(annee, 4);
    return a.substr(a.size() - 2);
}

// ---------------------------------------------------------------- indemnities

struct LigneIndemnite {
    std::string nom;
    std::array<std::string, 13> textes; // 2 to 12
};

} // namespace

void PrepareIFCIndemnites(ValorisationsImpression& valorisations, const std::string& argument)
{
    const EntreesIFC& entrees = valorisations.entreesIFC();
    PrepareIFCIndemnites(entrees, valorisations.nonEvalues(), argument);
}

void PrepareIFCIndemnites(std::span<const EntreeIFC> entrees, const NonEvaluesIFC& nonEvalues,
                          const std::string& argument)
{
    Argument a = decoupe(argument);
    const std::string& prefixe = a.prefixe;
    EcritVariable(prefixe, "NOMSOCIETE", NettoieChaine(SOCIETE.text(societe::NOMSOCIETE), 2));
    regleDrapeaux(a);
    EcritVariable(prefixe, "IFCINDLG3", AvecReglesAppliqueesIFC(PhraseIndemnitesCalculeesIFC(retenues(a), nonEvalues)));

    // Rows of each category in array order, then sorted by name with the
    // later of equal names first.
    std::array<std::vector<LigneIndemnite>, 4> listes;
    NomsPersonnes noms([](const RecordBuffer& p) {
        return NettoieChaine(p.text(clisoc::NOM), 2) + " " + NettoieChaine(p.text(clisoc::PRENOM), 2);
    });
    const FacteursSociete facteursSociete = FacteursSociete::lus();
    for (const EntreeIFC& e : entrees) {
        if (!retenue(a, e.Categorie))
            continue;
        LigneIndemnite l;
        l.nom = noms.nom(e.Code);
        auto& t = l.textes;
        t[2] = MoisImprimes(e.MarqueMinimum + ReelEnChaine(-9, 2, e.NbMois));
        t[3] = montant9(e.SalaireTerme);
        t[4] = montant9(e.HorsCharges);
        t[5] = montant9(e.Charges);
        TexteSurvie(facteursSociete, e, t[6]);
        TexteTurnover(facteursSociete, e, t[7]);
        TexteActualisation(facteursSociete, e, t[8]);
        t[9] = montant9(e.ValeurActuelle);
        TexteProrata(facteursSociete, e, t[10]);
        t[11] = montant9(e.Passif);
        t[12] = e.MarqueLicenciement;
        listes[static_cast<size_t>(e.Categorie[0] - '0')].push_back(std::move(l));
    }
    noms.termine();
    for (int c = 1; c <= 3; ++c) {
        auto& liste = listes[static_cast<size_t>(c)];
        std::reverse(liste.begin(), liste.end());
        std::stable_sort(liste.begin(), liste.end(),
                         [](const LigneIndemnite& x, const LigneIndemnite& y) { return avant(x.nom, y.nom); });
        const std::string categorie = std::to_string(c);
        for (size_t r = 0; r < liste.size(); ++r) {
            const std::string fin = categorie + rowNumber(static_cast<int32_t>(r + 1));
            const LigneIndemnite& l = liste[r];
            EcritVariable(prefixe, "IFCINDLCOL1" + fin, l.nom);
            for (int col = 2; col <= 11; ++col)
                EcritVariable(prefixe, "IFCINDLCOL" + std::to_string(col) + fin, l.textes[static_cast<size_t>(col)]);
            EcritVariable(prefixe, "IFCINDLCOUL" + fin, l.textes[12]);
        }
    }
    for (int c = 1; c <= 3; ++c)
        EcritVariableEntier(prefixe, "IFCINDQUALITE" + std::to_string(c),
                            static_cast<int32_t>(listes[static_cast<size_t>(c)].size()));
}

// ------------------------------------------------------ commitment and financing

namespace {

std::string codeInterfaSociete()
{
    return Gauche(MajusculeSansAccent(NettoieChaine(CodeSocieteCourante, 2)), 14);
}

// The row in the buffer is one of keyword `mot` ("IFC1", "IFC2").
bool ligneDe(const std::string& mot)
{
    return !HEnDehors() && Gauche(INTERFA.text(interfa::MOTCLEF), 4) == mot;
}

bool deLaSociete()
{
    return INTERFA.text(interfa::CODE) == codeInterfaSociete();
}

// The first row of `mot` of the open company, by key "codmot"; rows of
// another company are passed over.
bool premiereLigne(const std::string& mot)
{
    for (HLitRecherche("INTERFA", "CODMOT", mot); ligneDe(mot); HLitSuivant("INTERFA", "CODMOT"))
        if (deLaSociete())
            return true;
    return false;
}

// The next row of `mot` of the open company.
bool ligneSuivante(const std::string& mot)
{
    for (HLitSuivant("INTERFA", "CODMOT"); ligneDe(mot); HLitSuivant("INTERFA", "CODMOT"))
        if (deLaSociete())
            return true;
    return false;
}

std::vector<std::string> parties(std::string_view texte)
{
    std::vector<std::string> p;
    DecoupeChaineVirgule(texte, p, 64);
    p.insert(p.begin(), std::string()); // numbered from 1
    return p;
}

// Frees the working arrays and the financing tables on every way out.
struct TablesPassif {
    bool solutions = false;
    TablesPassif() { AlloueTableauxIFC(); }
    ~TablesPassif()
    {
        if (solutions)
            LibereTablesSolutionIFC();
        LibereTableauxIFC();
    }
    TablesPassif(const TablesPassif&) = delete;
    TablesPassif& operator=(const TablesPassif&) = delete;
};

// The rules that valued the persons of the rows `lignes` retained: each
// person's agreement as the valuation left it on his row, and the mark of
// his months.
ReglesAppliqueesIFC reglesDesLignes(const Argument& a, const std::vector<std::string>& lignes)
{
    ReglesAppliqueesIFC regles;
    const std::string entreprise = CompleteChaine(CodeSocieteCourante, 8);
    const std::string convention = SOCIETE.text(societe::CODCCN);
    const std::vector<uint8_t> garde = CLISOC.save();
    for (const std::string& texte : lignes) {
        const auto p = parties(texte);
        if (!retenue(a, p[2]))
            continue;
        const std::string cle = CompleteChaine(Gauche(p[1], 9), 9) + entreprise;
        HLitRecherche("CLISOC", "CODCLISOC", cle);
        if (HEnDehors() || CLISOC.keyText(1) != cle)
            CLISOC.clear();
        regles.ajouteSalarie(convention, Gauche(NettoieChaine(p[7], 3), 1) == "*");
    }
    CLISOC.restore(garde);
    return regles;
}

void ecritTableEngagements(const std::string& prefixe, const Argument& a, const std::string& nomSociete,
                           const NonEvaluesIFC& nonEvalues)
{
    // The rows first, then the persons.
    std::vector<std::string> lignes;
    for (bool lu = true; lu; lu = ligneSuivante("IFC1"))
        lignes.push_back(INTERFA.longText());
    std::string regle = reglesDesLignes(a, lignes).sujet();
    if (regle.empty()) {
        // Nobody listed: the rules of the company's agreement, if it has any.
        const std::string code = SOCIETE.text(societe::CODCCN);
        const std::array<bool, 6> avecMois = QualificationsAvecMois(code);
        const auto q = std::find(avecMois.begin(), avecMois.end(), true);
        ReglesAppliqueesIFC convention;
        convention.ajoute(code, {}, q == avecMois.end() ? std::string() : std::to_string(q - avecMois.begin()));
        regle = convention.sujet();
    }
    if (regle.empty())
        regle = "L'application du minimum légal";
    const std::string mention = MentionReglesIFC(ChaineEnEntier(AnneeParametres));
    EcritVariable(prefixe, "IFCLIGNE1",
                  regle + " permet l'évaluation des indemnités de fin de carrière du personnel " + "de la société "
                      + NettoieChaine(nomSociete, 3) + ExclusValorisationIFC(retenues(a), nonEvalues)
                      + (mention.empty() ? std::string() : " (" + mention + ")") + ", comme suit :");
    std::array<int32_t, 4> compteurs = {0, 1, 1, 1};
    NomsPersonnes noms(nomTrimme);
    for (const std::string& texte : lignes) {
        const auto p = parties(texte);
        if (!retenue(a, p[2]))
            continue;
        const auto c = static_cast<size_t>(p[2][0] - '0');
        const std::string fin = p[2] + rowNumber(compteurs[c]);
        EcritVariable(prefixe, "COL1" + fin, noms.nom(p[1]));
        EcritVariable(prefixe, "COL2" + fin, p[5]);
        EcritVariable(prefixe, "COL3" + fin, p[6]);
        EcritVariable(prefixe, "COL4" + fin, MoisImprimes(p[7]));
        // The indemnity without charges rounded once; a row written without
        // it, by an earlier version, gives the difference of the rounded two.
        const double horsCharges
            = p[12].empty() ? ChaineEnReel(p[8]) - ChaineEnReel(p[10]) : ChaineEnReel(p[12]);
        EcritVariable(prefixe, "COL5" + fin, FormatMontant(false, horsCharges));
        EcritVariable(prefixe, "COL6" + fin, FormatMontant(false, ChaineEnReel(p[10])));
        EcritVariable(prefixe, "COL7" + fin, FormatMontant(false, ChaineEnReel(p[9])));
        EcritVariable(prefixe, "COL8" + fin, p[11]);
        ++compteurs[c];
    }
    noms.termine();
    for (int c = 1; c <= 3; ++c)
        EcritVariableEntier(prefixe, "NOMBRE", compteurs[static_cast<size_t>(c)], std::to_string(c));
}

// Outflow chart of the valuation's entries: the departure years from the
// working year on of the entries of the retained categories.
void ecritGrapheDeparts(std::span<const EntreeIFC> entrees, const std::string& prefixe, int32_t anneeTravail)
{
    int32_t premiere = 0, derniere = 0;
    std::map<int32_t, std::pair<Reel48, Reel48>> sommes; // year: commitment, corrected commitment
    const FacteursSociete facteursSociete = FacteursSociete::lus();
    for (const EntreeIFC& e : entrees) {
        const int32_t annee = ChaineEnEntier(e.AnneeDepart);
        if (!retenueQualites(e.Categorie) || annee < anneeTravail)
            continue;
        premiere = premiere == 0 ? annee : std::min(premiere, annee);
        derniere = std::max(derniere, annee);
        auto& [engagement, corrige] = sommes[annee];
        engagement.fixe(engagement.valeur() + static_cast<long double>(e.Indemnite));
        const long double terme = static_cast<long double>(ProbaTurnover(facteursSociete, e)) * e.Indemnite * static_cast<long double>(ProbaSurvie(facteursSociete, e));
        corrige.fixe(static_cast<double>(corrige.valeur() + terme));
    }
    if (premiere == 0) {
        premiere = anneeTravail;
        derniere = anneeTravail - 1;
    }
    EcritVariable(prefixe, "BORNEMIN", EntierEnChaine(premiere, 4));
    EcritVariable(prefixe, "BORNEMAX", EntierEnChaine(derniere, 4));
    for (int32_t y = premiere; y <= derniere; ++y) {
        const std::string annee = EntierEnChaine(y, 4);
        const auto s = sommes.find(y);
        const double engagement = s == sommes.end() ? 0 : s->second.first.valeur();
        EcritVariable(prefixe, "VALEURS#1", "#VALEURS=#1 " + entier(engagement), annee);
        EcritVariable(prefixe, "#ETIQUETTES", "#ETIQUETTES=" + deuxDerniers(y), annee);
    }
    for (int32_t y = premiere; y <= derniere; ++y) {
        const auto s = sommes.find(y);
        const double corrige = s == sommes.end() ? 0 : s->second.second.valeur();
        EcritVariable(prefixe, "VALEURS#2", "#VALEURS=#2 " + entier(corrige), EntierEnChaine(y, 4));
    }
    EcritVariable(prefixe, "IFCLIGNE3",
                  "Le graphe met en évidence les périodes pour lesquelles les indemnités de fin de carrière "
                  "peuvent générer des difficultés de trésorerie.");
}

// A parameter of the financing contract; 0 is written as a value ("0 €",
// "0.00 %"), not left empty.
std::string parametreFinancement(int k, const std::string& texte)
{
    if (k == 1)
        return FormatMontantPhrase(true, ChaineEnReel(texte));
    return FormatPourcentagePhrase(texte, true, 2);
}

// A fund's balance at the end of a year, as it is: a premium searched to the
// euro leaves a residue of a few euros around 0 after the last payout, a
// deficit printed with its sign (the next year's fund starts from it); "0"
// where it rounds to 0.
std::string soldeFonds(double solde)
{
    if (std::nearbyint(solde) == 0)
        return "0";
    return FormatMontant(false, solde);
}

// The financing figures of the "IFC2" rows (the buffer on the parameter row)
// and the financing chart of a computation on the valuation's entries.
void ecritFinancement(std::span<const EntreeIFC> entrees, const std::string& prefixe, TablesPassif& tables,
                      int32_t anneeTravail)
{
    EcritVariable(prefixe, "PFIFCLIGNE1",
                  "Le tableau ci-dessous présente plusieurs solutions permettant à l'entreprise de financer ses "
                  "engagements, en fonction des paramètres suivants :");
    const auto parametres = parties(INTERFA.longText());
    static const std::array<const char*, 5> libelles = {"Montant en compte", "Frais sur PU", "Frais sur PP",
                                                        "Indexation PP", "Rendement annuel net"};
    for (int k = 1; k <= 5; ++k) {
        const std::string nom = "PFCOL" + std::to_string(k);
        EcritVariable(prefixe, nom + "0", libelles[static_cast<size_t>(k - 1)]);
        const std::string& p = parametres[static_cast<size_t>(k)];
        EcritVariable(prefixe, nom + "1", parametreFinancement(k, p));
    }

    std::array<int32_t, 6> totaux{};
    if (ligneSuivante("IFC2")) {
        const auto t = parties(INTERFA.longText());
        for (size_t k = 1; k <= 5; ++k)
            totaux[k] = ChaineEnEntier(t[k]);
        int32_t n = 1;
        for (; ligneSuivante("IFC2"); ++n) {
            const auto p = parties(INTERFA.longText());
            const std::string ligne = rowNumber(n);
            EcritVariable(prefixe, "PFCOL1" + ligne, p[1]);
            // Columns 4, 6 and 7 are the funds' balances.
            for (size_t k = 2; k <= 7; ++k) {
                const double valeur = ChaineEnReel(p[k]);
                EcritVariable(prefixe, "PFCOL" + std::to_string(k) + ligne,
                              k == 4 || k == 6 || k == 7 ? soldeFonds(valeur) : FormatMontant(false, valeur));
            }
        }
        EcritVariableEntier(prefixe, "PFNOMBRE", n - 1);
    } else {
        EcritVariableEntier(prefixe, "PFNOMBRE", 0);
    }
    EcritVariable(prefixe, "PFFIN1", "Coût");
    EcritVariable(prefixe, "PFFIN2", FormatMontant(false, totaux[2]));
    EcritVariable(prefixe, "PFFIN3", FormatMontant(false, totaux[3]));
    EcritVariable(prefixe, "PFFIN4", FormatMontant(false, totaux[5]));
    EcritVariable(prefixe, "PFFIN5", FormatMontant(false, totaux[1]));
    EcritVariable(prefixe, "PFLAPU1", FormatMontant(true, totaux[1]));
    EcritVariable(prefixe, "PFLAPU3", FormatMontant(true, totaux[4]));

    AlloueTablesSolutionIFC();
    tables.solutions = true;
    EcheancierIFC(entrees);
    LitProduitIFC();
    CalculeSolutionsIFC();

    // The years of the plan, to its last payout (later departures count in
    // the table's last year).
    const int32_t points = HorizonSolutionIFC();
    EcritVariableEntier(prefixe, "PFNBANNEE", points);
    double s1 = 0, s2 = 0;
    double s3 = totaux[4];
    const double s4 = totaux[1];
    const auto avantTab = [](const std::string& texte) { return texte.substr(0, texte.find('\t')); };
    for (int32_t p = 1; p <= points; ++p) {
        const auto& l = SolutionsIFC.LignesSolutions[static_cast<size_t>(p - 1)];
        const size_t tab = l[0].find('\t');
        s1 += ChaineEnReel(tab == std::string::npos ? std::string() : Gauche(l[0].substr(tab + 1), 9));
        s2 += ChaineEnReel(avantTab(l[2]));
        s3 += ChaineEnReel(avantTab(l[3]));
        const std::string point = rowNumber(p, 4);
        EcritVariable(prefixe, "PFVALEURS#1", "#VALEURS=#1 " + entier(s1), point);
        EcritVariable(prefixe, "PFVALEURS#2", "#VALEURS=#2 " + entier(s2), point);
        EcritVariable(prefixe, "PFVALEURS#3", "#VALEURS=#3 " + entier(s3), point);
        EcritVariable(prefixe, "PFVALEURS#4", "#VALEURS=#4 " + entier(s4), point);
        EcritVariable(prefixe, "PF#ETIQUETTES", "#ETIQUETTES=" + deuxDerniers(anneeTravail + p - 1), point);
    }
    EcritVariable(prefixe, "PFIFCLIGNE2",
                  "Le versement d'une prime unique constitue toujours la solution la moins onéreuse pour "
                  "l'entreprise.");
}

} // namespace

void PrepareIFCPassif(const std::string& argument)
{
    ValorisationsImpression valorisations;
    PrepareIFCPassif(valorisations, argument);
}

void PrepareIFCPassif(ValorisationsImpression& valorisations, const std::string& argument)
{
    const Argument a = decoupe(argument);
    const std::string& prefixe = a.prefixe;
    for (int c = 1; c <= 3; ++c) {
        const std::string& d = a.drapeaux[static_cast<size_t>(c)];
        QualitesRetenues[static_cast<size_t>(c)] = d.empty() ? "N" : Gauche(d, 1);
    }

    std::string nomSociete;
    const std::string codeSociete = CompleteChaine(CodeSocieteCourante, 8);
    HLitRecherche("SOCIETE", "CODSOC", codeSociete);
    if (!HEnDehors() && SOCIETE.keyText(1) == codeSociete) {
        nomSociete = SOCIETE.text(societe::NOMSOCIETE);
        EcritVariable(prefixe, "NOMSOCIETE", NettoieChaine(nomSociete, 2));
    }

    if (!premiereLigne("IFC1")) {
        EcritGraphesIFC(valorisations);
        if (!premiereLigne("IFC1")) {
            // Nobody valued: a staff counted in the pyramid alone is said.
            const std::string phrase = PhraseIndemnitesCalculeesIFC(retenues(a), valorisations.nonEvalues());
            if (phrase.rfind("Aucune", 0) == 0)
                EcritVariable(prefixe, "IFCLIGNE1", phrase);
            return;
        }
    }
    ecritTableEngagements(prefixe, a, nomSociete, valorisations.nonEvalues());

    TablesPassif tables;
    const EntreesIFC& entrees = valorisations.entreesIFC();
    const int32_t anneeTravail = AnneeTravailIFC();
    ecritGrapheDeparts(entrees, prefixe, anneeTravail);
    if (premiereLigne("IFC2"))
        ecritFinancement(entrees, prefixe, tables, anneeTravail);
}

// ---------------------------------------------------------- recapitulation

std::vector<R_PassifSocial> ListePassifSocial()
{
    return ListePassifSocial(TableauxIFC.entrees(NbSalariesIFC), MedaillesSalaries.lignes(NbSalariesMedailles));
}

std::vector<R_PassifSocial> ListePassifSocial(std::span<const EntreeIFC> entrees, std::span<const R_SALMed> medailles)
{
    std::vector<R_PassifSocial> liste;
    NomsPersonnes noms([](const RecordBuffer& p) {
        return MajusculeSansAccent(NettoieChaine(p.text(clisoc::NOM), 3)) + " " + NettoieChaine(p.text(clisoc::PRENOM), 3);
    });
    const auto nom = [&noms](const std::string& code) {
        bool trouve = false;
        std::string n = noms.nom(code, &trouve);
        return trouve ? n : std::string();
    };
    std::map<std::string, size_t> parCode;
    for (size_t k = 0; k < entrees.size(); ++k) {
        const EntreeIFC& e = entrees[k];
        R_PassifSocial l{static_cast<int32_t>(k + 1), 0, e.Categorie, e.Code, nom(e.Code)};
        parCode.emplace(e.Code, liste.size());
        liste.push_back(std::move(l));
    }
    for (size_t k = 0; k < medailles.size(); ++k) {
        const auto m = static_cast<int32_t>(k + 1);
        const R_SALMed& r = medailles[k];
        const auto trouve = parCode.find(r.Code);
        if (trouve != parCode.end()) {
            liste[trouve->second].IndiceMedaille = m;
            continue;
        }
        R_PassifSocial l{0, m, r.Categorie, r.Code, nom(r.Code)};
        parCode.emplace(r.Code, liste.size());
        liste.push_back(std::move(l));
    }
    noms.termine();
    std::stable_sort(liste.begin(), liste.end(),
                     [](const R_PassifSocial& x, const R_PassifSocial& y) { return avant(x.Nom, y.Nom); });
    return liste;
}

MontantsPassifSocial MontantsLignePassifSocial(const R_PassifSocial& ligne, std::span<const EntreeIFC> entrees,
                                               std::span<const R_SALMed> medailles)
{
    MontantsPassifSocial m;
    if (ligne.IndiceIFC != 0)
        m.ifc = std::llrint(entrees[static_cast<size_t>(ligne.IndiceIFC - 1)].Passif);
    m.total = m.ifc;
    if (ligne.IndiceMedaille != 0) {
        m.avecMedailles = true;
        const R_SALMed& r = medailles[static_cast<size_t>(ligne.IndiceMedaille - 1)];
        for (int j = 1; j <= kMedailles; ++j) {
            m.medailles[static_cast<size_t>(j)] = MontantsArrondisMedaille(r, j).passif;
            m.total += m.medailles[static_cast<size_t>(j)];
        }
    }
    return m;
}

void ImpRecapIFCMedailles(const std::string& argument)
{
    ImpRecapIFCMedailles(TableauxIFC.entrees(NbSalariesIFC), MedaillesSalaries.lignes(NbSalariesMedailles),
                         NonEvaluesIFC::lus(), argument);
}

void ImpRecapIFCMedailles(ValorisationsImpression& valorisations, const std::string& argument)
{
    const EntreesIFC& entrees = valorisations.entreesIFC();
    const std::vector<R_SALMed>& medailles = valorisations.medailles();
    ImpRecapIFCMedailles(entrees, medailles, valorisations.nonEvalues(), argument);
}

void ImpRecapIFCMedailles(std::span<const EntreeIFC> entrees, std::span<const R_SALMed> medailles,
                          const NonEvaluesIFC& nonEvalues, const std::string& argument)
{
    Argument a = decoupe(argument);
    const std::string& prefixe = a.prefixe;
    if (!a.seul.empty())
        AjouteImpression("IWIMPIFCMED", prefixe,
                         "O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,");
    const std::vector<R_PassifSocial> liste = ListePassifSocial(entrees, medailles);
    regleDrapeaux(a);
    for (size_t c = 1; c <= 3; ++c)
        EcritVariable(prefixe, "EMEDRECAPIFCQUALITE" + std::to_string(c), a.drapeaux[c]);
    EcritVariable(prefixe, "EMEDRECAPIFCQUALITEEXCLUS", ExclusValorisationIFC(retenues(a), nonEvalues));
    EcritVariable(prefixe, "EMEDRECAPIFCDATESIMULE", DateDuJour(0));
    EcritVariableEntier(prefixe, "EMEDRECAPIFCI_Passif", static_cast<int32_t>(liste.size()));

    // Whole amounts, each rounded once, summed exactly.
    std::array<int64_t, 7> totaux{};
    const std::string* derniere = nullptr;
    for (size_t r = 0; r < liste.size(); ++r) {
        const R_PassifSocial& l = liste[r];
        if (!retenue(a, l.Categorie))
            continue;
        const std::string ligne = rowNumber(static_cast<int32_t>(r + 1), 4);
        // The name the list read; a person missing from CLISOC is looked for
        // again, for the name of the emptied buffer.
        std::string nom = l.Nom;
        if (nom.empty()) {
            litPersonne(l.Code);
            nom = MajusculeSansAccent(NettoieChaine(CLISOC.text(clisoc::NOM), 3)) + " " + NettoieChaine(CLISOC.text(clisoc::PRENOM), 3);
        }
        EcritVariable(prefixe, "EMEDRECAPIFCCOL1" + ligne, nom);
        derniere = &l.Code;
        const MontantsPassifSocial m = MontantsLignePassifSocial(l, entrees, medailles);
        if (l.IndiceIFC != 0)
            EcritVariable(prefixe, "EMEDRECAPIFCCOL2" + ligne, std::to_string(m.ifc));
        if (m.avecMedailles)
            for (int j = 1; j <= kMedailles; ++j) {
                const int64_t passif = m.medailles[static_cast<size_t>(j)];
                EcritVariable(prefixe, "EMEDRECAPIFCCOL" + std::to_string(j + 2) + ligne,
                              ReelEnChaine(-1, 0, static_cast<double>(passif)));
                totaux[static_cast<size_t>(j + 1)] += passif;
            }
        EcritVariable(prefixe, "EMEDRECAPIFCCOL7" + ligne, std::to_string(m.total));
        totaux[1] += m.ifc;
        totaux[6] += m.total;
    }
    for (int k = 1; k <= 6; ++k)
        EcritVariable(prefixe, "EMEDRECAPIFCTOTAL" + rowNumber(k, 4), std::to_string(totaux[static_cast<size_t>(k)]));
    // CLISOC left on the last person written, as when each was read here.
    if (derniere)
        litPersonne(*derniere);
}
