#include "exchange/ImporteDADSU.h"

#include "exchange/DADSU.h"
#include "exchange/DossiersServeur.h"
#include "exchange/FileFieldBrowser.h"
#include "exchange/ImportDADS_p.h"
#include "platform/text/Encodage.h"
#include "platform/text/Nombres.h"
#include "services/BoiteMessage.h"
#include "services/ChampsFenetre.h"
#include "services/CleSimulation.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/FormatFrancais.h"
#include "services/WinDev.h"
#include "services/dossier/Conventions.h"
#include "services/dossier/NouveauxCodes.h"
#include "services/dossier/PyramideAges.h"
#include "services/dossier/Reseau.h"
#include "services/dossier/RoutinesFenetres.h"
#include "services/dossier/SalaireExact.h"
#include "services/dossier/Salaries.h"
#include "services/dossier/Siret.h"
#include "services/dossier/TablesLegales.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

using namespace import_dads;

namespace fs = std::filesystem;

namespace {

constexpr size_t kNomsMax = ListeCitee<std::string>::kCites;
// The import window's file and its browse button.
const FileField kFichierDADSU{"directori2", "Choisir le fichier DADS-U", "Fichiers DADS-U (*.txt *.TXT *.dadsu *.DADSU);;Tous les fichiers (*)", "DADSU", "Fichier DADS-U introuvable", false, {}, {}, {}};

const XSociete* societeDuFichier(const TDADSU& d)
{
    return d.SocieteParIndex(d.societeChoisie);
}

// Why the file company cannot be imported: no SIRET, or one that is not 14
// digits (blanks ignored), which no company of the dossier could be matched
// with; "" when it can.
std::string refusSiretFichier(const XSociete& s)
{
    const std::string nom = TexteVisible(NettoieChaine(s.nom, 3));
    if (SiretSansBlancs(s.siret).empty())
        return "L'établissement « " + nom + " » de la DADS-U n'a pas de SIRET : il ne peut être rapproché d'aucune "
                                            "entreprise du dossier et n'est pas importé. Corrigez son SIREN et son NIC "
                                            "dans la DADS-U.";
    const std::string defaut = DefautSiret(s.siret, false);
    if (defaut.empty())
        return {};
    return "Le SIRET « " + TexteVisible(NettoieChaine(s.siret, 3)) + " » de l'établissement « " + nom
        + " » de la DADS-U n'est pas valide : " + defaut + ". Cet établissement n'est pas importé : corrigez son SIREN et "
                                                           "son NIC dans la DADS-U.";
}

// The establishments of the file company's SIREN in the file, itself first.
std::vector<const XSociete*> etablissementsDuSiren(const TDADSU& d, const XSociete& s)
{
    std::vector<const XSociete*> v{&s};
    const std::string siren = SirenDuSiret(s.siret);
    for (const XSociete& x : d.societes)
        if (&x != &s && !siren.empty() && SirenDuSiret(x.siret) == siren)
            v.push_back(&x);
    return v;
}

// The SIRET the open company's card holds.
std::string siretDeLaFiche()
{
    const std::vector<uint8_t> garde = SOCIETE.save();
    HLitRecherche("SOCIETE", "CODSOC", CodeSocieteCourante);
    const std::string siret = !HEnDehors() && SOCIETE.text(societe::NUMCOMMER) + SOCIETE.text(societe::NUMSOC) == CodeSocieteCourante
        ? SOCIETE.text(societe::SIRET)
        : std::string();
    SOCIETE.restore(garde);
    return siret;
}

// The last day the file declares (YYYYMMDD): the end of the declaration's
// period, else the latest end of a period of those establishments; "" when
// none.
std::string finDeclaree(const std::vector<const XSociete*>& etablissements)
{
    std::string fin;
    for (const XSociete* e : etablissements) {
        const std::string f = SupprimeEspaces(e->fin);
        const std::string date = f.size() == 8 && f.find_first_not_of("0123456789") == std::string::npos ? InverseDate(f, 0) : "";
        if (!date.empty() && date > fin)
            fin = date;
    }
    if (!fin.empty())
        return fin;
    for (const XSociete* e : etablissements)
        for (const XSalarie& x : e->salaries)
            fin = std::max(fin, x.FinPeriodes());
    return fin;
}

// At most kNomsMax names, then how many more.
std::string noms(const std::vector<std::string>& liste);

// The periods the file gives again (same dates and amount), each employee
// named with their lines, for the message saying each counts once; "" when
// none.
std::string periodesRepetees(const XSociete& s)
{
    const auto& v = s.periodesRepetees;
    if (v.empty())
        return {};
    // Grouped by employee, in the file's order.
    std::string qui;
    size_t salaries = 0;
    for (size_t i = 0, j = 0; i < v.size(); i = j) {
        for (j = i; j < v.size() && v[j].first == v[i].first;)
            ++j;
        if (++salaries > kNomsMax)
            continue;
        std::string t;
        for (size_t k = i; k < j && k - i < kNomsMax; ++k)
            t += (k == i ? "" : k + 1 == j ? " et "
                                           : ", ")
                + std::to_string(v[k].second);
        if (j - i > kNomsMax)
            t += " et " + std::to_string(j - i - kNomsMax) + " autres";
        qui += (salaries > 1 ? " ; " : "") + s.salaries[v[i].first].Designation() + (j - i > 1 ? ", lignes " : ", ligne ") + t;
    }
    if (salaries > kNomsMax)
        qui += " et " + std::to_string(salaries - kNomsMax) + " autres";
    return (v.size() > 1 ? std::to_string(v.size())
                    + " périodes d'emploi répètent les dates et le montant d'une période déjà lue et ne sont pas comptées : "
                         : std::string("1 période d'emploi répète les dates et le montant d'une période déjà lue et n'est pas "
                                       "comptée : "))
        + qui + ".";
}

// The employees whose block the file gives again line for line, and where,
// for the message saying each counts once; then the periods given again.
// "" when none.
std::string blocsRepetes(const XSociete& s)
{
    // Grouped by employee, in the order of the employees.
    std::vector<std::pair<size_t, size_t>> v = s.blocsRepetes;
    std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const size_t n = v.size();
    std::vector<std::string> qui;
    for (size_t i = 0, j = 0; i < v.size(); i = j) {
        std::string lignes;
        for (j = i; j < v.size() && v[j].first == v[i].first; ++j) {
            if (j > i)
                lignes += j + 1 == v.size() || v[j + 1].first != v[i].first ? " et " : ", ";
            lignes += std::to_string(v[j].second);
        }
        qui.push_back(s.salaries[v[i].first].Designation() + (j - i > 1 ? ", lignes " : ", ligne ") + lignes);
    }
    const std::string periodes = periodesRepetees(s);
    if (n == 0)
        return periodes;
    std::string t = n > 1 ? std::to_string(n) + " blocs de salarié répètent ligne pour ligne un bloc déjà lu et ne sont pas comptés : "
                          : "1 bloc de salarié répète ligne pour ligne un bloc déjà lu et n'est pas compté : ";
    for (size_t i = 0; i < qui.size() && i < kNomsMax; ++i)
        t += (i ? " ; " : "") + qui[i];
    if (qui.size() > kNomsMax)
        t += " et " + std::to_string(qui.size() - kNomsMax) + " autres";
    return t + "." + (periodes.empty() ? "" : " " + periodes);
}

// A person as the closing message names him: his name (each value at most
// its rubric's length), else what tells him apart.
std::string nomDuSalarie(const XSalarie& x)
{
    const std::string nom = x.Nom();
    return nom.empty() ? x.Designation() : nom;
}

// The names of a list the closing message names: those named, then how many
// more of its `nombre`.
std::string noms(const std::vector<std::string>& cites, size_t nombre);
std::string noms(const ListeCitee<std::string>& liste)
{
    return noms(liste.cites(), liste.size());
}

// A date as the messages write it: "30-06-2025".
std::string dateCourte(const std::string& date)
{
    return DateAvecSeparateur(date, "-", false);
}

// The periods outside the year the file declares, left out, each employee
// named with their lines and dates; "" when none.
std::string periodesHorsAnnee(const XSociete& s)
{
    const auto& v = s.periodesHorsAnnee;
    if (v.empty())
        return {};
    std::string qui;
    for (size_t i = 0; i < v.size() && i < kNomsMax; ++i)
        qui += (i ? " ; " : "") + s.salaries[v[i].salarie].Designation() + ", ligne " + std::to_string(v[i].ligne) + ", du "
            + (v[i].debut.empty() ? "?" : dateCourte(v[i].debut)) + " au " + (v[i].fin.empty() ? "?" : dateCourte(v[i].fin));
    if (v.size() > kNomsMax)
        qui += " et " + std::to_string(v.size() - kNomsMax) + " autres";
    const bool un = v.size() == 1;
    return (un ? std::string("1 période d'emploi est hors de l'année ") : std::to_string(v.size()) + " périodes d'emploi sont hors de l'année ")
        + s.annee + " que déclare la DADS-U : " + (un ? "son montant n'est pas compté" : "leurs montants ne sont pas comptés")
        + " dans le salaire de l'année. " + qui + ".";
}

// The open company's study date: its card's, else the working date; and its
// agreement code.
void etudeSociete(BilanDADSU& bilan)
{
    const std::vector<uint8_t> garde = SOCIETE.save();
    HLitRecherche("SOCIETE", "CODSOC", CodeSocieteCourante);
    const bool trouvee = !HEnDehors() && SOCIETE.text(societe::NUMCOMMER) + SOCIETE.text(societe::NUMSOC) == CodeSocieteCourante;
    const std::string date = trouvee ? SupprimeEspaces(SOCIETE.text(societe::DATESIT)) : std::string();
    bilan.conventionSociete = trouvee ? NettoieChaine(SOCIETE.text(societe::CODCCN), 3) : std::string();
    SOCIETE.restore(garde);
    bilan.dateEtude = date.size() == 8 ? date : DateDuJour(0);
}

// The employee's periods leave part of the year of his last one out: a
// start after 1 January, a gap, or an end before 31 December.
bool anneeIncomplete(const XSalarie& x)
{
    const std::string fin = x.FinPeriodes();
    if (fin.size() != 8)
        return true;
    std::vector<std::pair<int32_t, int32_t>> jours;
    for (const PeriodeDADSU& p : x.periodes) {
        if (p.debut.size() != 8 || p.fin.size() != 8)
            return true;
        jours.emplace_back(JourNumeroDate(p.debut), JourNumeroDate(p.fin));
    }
    std::sort(jours.begin(), jours.end());
    int32_t couvert = JourNumeroDate(fin.substr(0, 4) + "0101");
    for (const auto& [debut, finPeriode] : jours) {
        if (debut > couvert)
            return true;
        couvert = std::max(couvert, finPeriode + 1);
    }
    return couvert <= JourNumeroDate(fin.substr(0, 4) + "1231");
}

// The person's agreement (the CLISOC buffer) from the file's. The file's
// agreement, or a user copy of it, stays; blank or another, it becomes the
// company's when that is the file's or a copy of it, else the file's;
// another replaced is named. A file naming none leaves it, named; a person
// left without one takes the company's, and is named.
void conventionDuSalarie(const XSalarie& x, BilanDADSU& bilan)
{
    const std::string fichier = NettoieChaine(x.convention, 3);
    const std::string stockee = NettoieChaine(CLISOC.text(clisoc::CodeConvention), 3);
    if (fichier.empty()) {
        if (stockee.empty())
            bilan.sansConvention.ajoute([&x] { return std::pair(nomDuSalarie(x), NettoieChaine(x.idcc, 3)); });
        else
            bilan.conventionsGardees.ajoute(
                [&] { return BilanDADSU::ConventionGardee{nomDuSalarie(x), stockee, NettoieChaine(x.idcc, 3)}; });
        return;
    }
    if (!stockee.empty() && ConventionOuCopie(stockee, fichier))
        return;
    const std::string nouvelle = ConventionOuCopie(bilan.conventionSociete, fichier) ? bilan.conventionSociete : fichier;
    if (!stockee.empty())
        bilan.conventionsRemplacees.ajoute([&] { return BilanDADSU::ConventionRemplacee{nomDuSalarie(x), stockee, nouvelle}; });
    CLISOC.setText(clisoc::CodeConvention, nouvelle);
}

// The server index row of that SIRET (not archived, free or held here);
// "" when none.
std::string societeServeur(const std::string& siret)
{
    std::string code;
    BasculeServeur(true);
    HCreationSiInexistant("DOSENT");
    const std::string conseiller = CompleteChaine(NumeroUtilisateur, 2);
    for (HLitRecherche("DOSENT", "CODSOC", conseiller); !HEnDehors() && DOSENT.text(dosent::NUMCOMMER) == NettoieChaine(conseiller, 2);
         HLitSuivant("DOSENT", "CODSOC")) {
        if (!MemeSiret(DOSENT.text(dosent::SIRET), siret) || DOSENT.integer(dosent::ARCHIVE) == 1)
            continue;
        const std::string poste = NettoieChaine(DOSENT.text(dosent::POSTE), 3);
        if (!poste.empty() && poste != NettoieChaine(IdentPoste, 3))
            continue;
        code = DOSENT.keyText(1);
        break;
    }
    BasculeServeur(false);
    return code;
}

// A code of the 2008 nomenclature: four digits and a letter ("4332A", or
// "43.32A" as printed).
bool codeNAF2008(std::string& code)
{
    code.erase(std::remove_if(code.begin(), code.end(), [](char c) { return c == '.' || c == ' '; }), code.end());
    return code.size() == 5 && std::all_of(code.begin(), code.begin() + 4, [](char c) { return c >= '0' && c <= '9'; })
        && std::isalpha(static_cast<unsigned char>(code[4]));
}

// The company card from the file company. Another establishment of the
// card's SIREN joins the company: the card keeps its name, SIRET and address,
// and its activity code unless it has none.
void remplitSociete(const XSociete& s, bool autreEtablissement)
{
    SOCIETE.setText(societe::ETATFICHE, "E");
    if (!autreEtablissement) {
        SOCIETE.setText(societe::NOMSOCIETE, CoupeCaracteres(s.nom, 30));
        SOCIETE.setText(societe::SIRET, CoupeCaracteres(SiretSansBlancs(s.siret), 20));
        SOCIETE.setText(societe::ADR1, CoupeCaracteres(s.adresse, 30));
        SOCIETE.setText(societe::CODPTT, Gauche(s.codePostal, 5));
        SOCIETE.setText(societe::VILLE, CoupeCaracteres(s.ville, 30));
    } else if (!EstVide(SOCIETE.text(societe::APE)) || !EstVide(SOCIETE.text(societe::APE2008))) {
        return;
    }
    // A 2008 code is kept whole in its own field; the 2003 field (four
    // characters, the agreements' activity key) keeps what it holds.
    std::string naf2008 = s.ape;
    const bool nomenclature2008 = codeNAF2008(naf2008);
    if (nomenclature2008)
        SOCIETE.setText(societe::APE2008, Majuscule(naf2008));
    else
        SOCIETE.setText(societe::APE, Gauche(s.ape, 4));
    const std::string ape = nomenclature2008 ? std::string() : Gauche(s.ape, 4);
    if (!NettoieChaine(ape, 3).empty()) {
        const std::vector<uint8_t> garde = SOCIETE.save();
        HLitRecherche("NAF", "APE", ape);
        const bool trouve = !HEnDehors() && NAF.text(naf::APE) == ape;
        const std::string code = trouve ? NAF.text(naf::CODCCN) : "";
        SOCIETE.restore(garde);
        // An agreement already chosen on the company's card stays.
        if (trouve && EstVide(SOCIETE.text(societe::CODCCN)))
            SOCIETE.setText(societe::CODCCN, Gauche(code, 5));
    }
}

// The dossier company of the file company's SIREN, when the file company's
// SIRET is no company's: a card holding the SIREN alone is taken; cards
// holding another establishment's SIRET are offered in turn, the open one
// first, and taken when the person says so. "" when none.
std::string societeDuSiren(const XSociete& s)
{
    const std::string siren = SirenDuSiret(s.siret);
    if (siren.empty())
        return {};
    struct Connue {
        std::string code, nom, siret;
    };
    std::vector<Connue> memes;
    const std::vector<uint8_t> garde = SOCIETE.save();
    HParcourtRubriques("SOCIETE", "CODSOC", "", {societe::NUMCOMMER, societe::NUMSOC, societe::SIRET, societe::NOMSOCIETE},
                       [&](int32_t) {
                           if (SirenDuSiret(SOCIETE.text(societe::SIRET)) == siren)
                               memes.push_back({SOCIETE.keyText(1), NettoieChaine(SOCIETE.text(societe::NOMSOCIETE), 3),
                                                NettoieChaine(SOCIETE.text(societe::SIRET), 3)});
                           return true;
                       });
    SOCIETE.restore(garde);
    std::stable_partition(memes.begin(), memes.end(), [](const Connue& c) { return c.code == CodeSocieteCourante; });
    for (const Connue& c : memes)
        if (SiretSansBlancs(c.siret) == siren)
            return c.code;
    for (size_t i = 0; i < memes.size(); ++i) {
        const Connue& c = memes[i];
        const std::string sinon = i + 1 == memes.size()
            ? "Sinon, une nouvelle entreprise est créée."
            : "Sinon, l'entreprise suivante de ce SIREN vous est proposée (" + std::to_string(memes.size()) + " en tout).";
        ExecuteWinDev("OUINON,L'entreprise « " + c.nom + " » du dossier (SIRET " + c.siret + ") a le même SIREN (" + siren
                      + ") que l'établissement « " + NettoieChaine(s.nom, 3) + " » de la DADS-U (SIRET " + SiretSansBlancs(s.siret)
                      + "). Voulez-vous importer la DADS-U dans cette entreprise ? Ses salariés y sont ajoutés ; son nom, son "
                        "SIRET et son adresse restent ceux de sa fiche. "
                      + sinon);
        if (ValeurRetourWinDev == 1)
            return c.code;
    }
    return {};
}

// The agreement row the CCN buffer holds when an import starts, put back
// however it ends: the file's agreements are looked up through that buffer,
// and the valuation's notice reads it.
class ConventionTamponGardee {
public:
    ConventionTamponGardee()
        : garde_(CCN.save())
    {
    }
    ~ConventionTamponGardee() { CCN.restore(garde_); }
    ConventionTamponGardee(const ConventionTamponGardee&) = delete;
    ConventionTamponGardee& operator=(const ConventionTamponGardee&) = delete;

private:
    std::vector<uint8_t> garde_;
};

bool ecritureFaite()
{
    return hfLastWriteStatus() == HFWriteStatus::Done;
}

// A file declaring a year after the open company's study date's is read
// only at a study date of its year: one question offers to move the card's
// study date to the declaration's end. False when the user says no (or the
// card cannot be written).
bool dateEtudeDeLaDeclaration(TDADSU& d)
{
    const XSociete* s = societeDuFichier(d);
    if (!s)
        return true;
    const std::string fin = finDeclaree(etablissementsDuSiren(d, *s));
    BilanDADSU etude;
    etudeSociete(etude);
    if (fin.size() != 8 || etude.dateEtude.size() != 8 || fin.substr(0, 4) <= etude.dateEtude.substr(0, 4))
        return true;
    const std::string jusquau = dateCourte(fin);
    std::string question = "La DADS-U déclare l'année jusqu'au " + jusquau;
    question += ", après l'année de la date de l'étude de l'entreprise (" + dateCourte(etude.dateEtude) + ")";
    question += " : lue à cette date, ses sortants, ses salaires et ses catégories seraient faux. Voulez-vous porter la date ";
    question += "de l'étude au " + jusquau + " ? « Oui » la change sur la fiche de l'entreprise et importe la DADS-U ; ";
    question += "« Non » abandonne l'import, sans rien enregistrer.";
    QuestionQuiGarde(question);
    if (ValeurRetourWinDev != 1)
        return false;
    HLitRecherche("SOCIETE", "CODSOC", CodeSocieteCourante);
    if (HEnDehors() || SOCIETE.text(societe::NUMCOMMER) + SOCIETE.text(societe::NUMSOC) != CodeSocieteCourante) {
        d.FixeErreur();
        return true;
    }
    SOCIETE.setText(societe::DATESIT, fin);
    SOCIETE.setText(societe::ETATFICHE, "E");
    HModifie("SOCIETE");
    if (!ecritureFaite())
        d.FixeErreur();
    return true;
}

// The open company's persons as RechercheSalarieDADSU finds them (CODSOC
// order: the order of their rows), by name and birth date, kept up to date by
// the import's own writes; and their numbers, for the new person codes. One
// walk of the company instead of three per employee.
class PersonnesSociete {
public:
    PersonnesSociete()
    {
        // The fields retient reads; the table is left as a walk of whole
        // records leaves it.
        HParcourtRubriquesPuisPositionne("CLISOC", "CODSOC", CodeSocieteCourante,
                                         {clisoc::CODCLI, clisoc::CODSOC, clisoc::NOM, clisoc::PRENOM, clisoc::DateNaiss},
                                         [this](int32_t) {
                                             if (CLISOC.text(clisoc::CODSOC) != CodeSocieteCourante)
                                                 return false;
                                             retient();
                                             return true;
                                         });
    }

    // The person of the CLISOC buffer, as just written.
    void retient()
    {
        const std::string code = CLISOC.text(clisoc::CODCLI);
        const auto connu = rangs_.find(code);
        const long rang = connu == rangs_.end() ? suivant_++ : connu->second.first;
        oublie(code);
        Entree e{rang, code, CLISOC.text(clisoc::NOM), CLISOC.text(clisoc::PRENOM), CLISOC.text(clisoc::DateNaiss)};
        std::string cle = CleIdentiteDADSU(e.nom, e.naissance);
        std::vector<Entree>& v = parIdentite_[cle];
        v.insert(std::upper_bound(v.begin(), v.end(), rang, [](long r, const Entree& x) { return r < x.rang; }),
                 std::move(e));
        rangs_[code] = {rang, std::move(cle)};
        numeros_.insert(ChaineEnEntier(Milieu(code, 3, 6)));
        liberes_.erase(ChaineEnEntier(Milieu(code, 3, 6)));
    }

    void oublie(const std::string& code)
    {
        const auto connu = rangs_.find(code);
        if (connu == rangs_.end())
            return;
        std::vector<Entree>& v = parIdentite_[connu->second.second];
        v.erase(std::remove_if(v.begin(), v.end(), [&](const Entree& e) { return e.rang == connu->second.first; }),
                v.end());
        numeros_.erase(numeros_.find(ChaineEnEntier(Milieu(code, 3, 6))));
        liberes_.insert(ChaineEnEntier(Milieu(code, 3, 6)));
        rangs_.erase(connu);
    }

    // As RechercheSalarieDADSU.
    std::string cherche(const std::string& nom, const std::string& prenoms, const std::string& naissance) const
    {
        if (NettoieChaine(nom, 3).empty())
            return {};
        const auto it = parIdentite_.find(CleIdentiteDADSU(nom, naissance));
        if (it != parIdentite_.end())
            for (const Entree& e : it->second)
                if (MemePersonneDADSU(e.nom, e.prenom, e.naissance, nom, prenoms, naissance))
                    return e.code;
        return {};
    }

    // As NouveauCodeClient for the open company.
    std::string nouvelleCle() const
    {
        // A code freed within the unit is never given again: the unit
        // follows its persons by their codes.
        int32_t plusHaut = numeros_.empty() ? 0 : std::max(0, *numeros_.rbegin());
        if (!liberes_.empty())
            plusHaut = std::max(plusHaut, *liberes_.rbegin());
        for (int32_t n = 1; plusHaut >= 999999 && n <= 999999; ++n)
            if (!numeros_.count(n) && !liberes_.count(n))
                return CleClientApres(CodeSocieteCourante, n - 1);
        return CleClientApres(CodeSocieteCourante, plusHaut);
    }

    struct Candidat {
        std::string code;
        AccordIdentite accord;
    };
    // The persons the employee may be by the identity rule (his usage or
    // birth name, first names, birth date), each once with his best accord,
    // in their order.
    std::vector<Candidat> candidats(const XSalarie& x) const
    {
        std::vector<Candidat> v;
        for (const std::string* nom : {&x.nomUsage, &x.nomNaissance}) {
            if (NettoieChaine(*nom, 3).empty())
                continue;
            const auto it = parIdentite_.find(CleIdentiteDADSU(*nom, x.naissance));
            if (it == parIdentite_.end())
                continue;
            for (const Entree& e : it->second) {
                const AccordIdentite a = AccordIdentiteDADSU(e.nom, e.prenom, e.naissance, *nom, x.prenoms, x.naissance);
                if (a == AccordIdentite::Aucun)
                    continue;
                const auto deja = std::find_if(v.begin(), v.end(), [&](const Candidat& c) { return c.code == e.code; });
                if (deja == v.end())
                    v.push_back({e.code, a});
                else
                    deja->accord = std::max(deja->accord, a);
            }
        }
        return v;
    }

private:
    struct Entree {
        long rang;
        std::string code, nom, prenom, naissance;
    };
    std::unordered_map<std::string, std::vector<Entree>> parIdentite_;
    std::unordered_map<std::string, std::pair<long, std::string>> rangs_; // code -> rank, identity
    std::multiset<int32_t> numeros_;
    std::set<int32_t> liberes_; // the numbers of the codes freed
    long suivant_ = 0;
};

// What one run of the employee step knows beside the persons: the file
// company, the establishments of its SIREN in the file (itself first), the
// SIRET written on the persons it declares, and the persons of the dossier
// the user took for employees of the file declared with another birth date.
struct Passe {
    const XSociete* societe = nullptr;
    std::vector<const XSociete*> etablissements;
    std::string siret;
    std::unordered_map<const XSalarie*, std::string> memes; // employee -> person code
    // Employees of the file whose question was closed: nothing of them imported.
    std::set<const XSalarie*> ecartes;
    // Notes a person deleted for the headcounts of the unit, counted at its
    // end; without it, each deletion is a batch of its own.
    std::function<void(const RecordBuffer&)> noteSuppression;
    // The person each employee of the file company is (apparie), when the
    // whole file was matched at once; the persons so given; the employees
    // who may be either of several persons (or a person either of them),
    // not imported, and those persons, kept as they are.
    bool apparie = false;
    std::unordered_map<const XSalarie*, std::string> fiches;
    std::set<std::string> fichesPrises;
    std::set<const XSalarie*> jumeaux;
    std::set<std::string> fichesGardees;

    explicit Passe(const TDADSU& d)
        : societe(societeDuFichier(d))
    {
        if (!societe)
            return;
        etablissements = etablissementsDuSiren(d, *societe);
        siret = SiretSansBlancs(societe->siret);
    }
};

void importeSalarie(TDADSU& d, const XSalarie& x, int& depart, PersonnesSociete& connus, BilanDADSU& bilan, Passe& passe);

// A refused block of an establishment of the SIREN in the file may declare
// the person of that name, first name and birth date (SalariePeutEtre), or
// the employee `x`, by a NIR of his.
bool refusPeutDeclarer(const Passe& passe, const std::string& nom, const std::string& prenom, const std::string& naissance,
                       const XSalarie* x = nullptr)
{
    for (const XSociete* e : passe.etablissements) {
        if (e->SalariePeutEtre(nom, prenom, naissance))
            return true;
        if (!x)
            continue;
        const auto refuse = [e](const std::string& nir) {
            const XSalarie* y = nir.empty() ? nullptr : e->SalarieParNIR(nir);
            return y && !y->EstValide();
        };
        if (refuse(x->nir) || std::any_of(x->autresNIR.begin(), x->autresNIR.end(), refuse))
            return true;
    }
    return false;
}

// A known person whom the file makes a leaver, while a refused block of it
// may declare him further: kept as he is, named to be checked. False when
// none may.
bool partantAVerifier(const XSalarie& x, const Passe& passe, BilanDADSU& bilan)
{
    const std::string& nom = x.nomUsage.empty() ? x.nomNaissance : x.nomUsage;
    if (!refusPeutDeclarer(passe, nom, x.prenoms, x.naissance, &x)
        && (nom == x.nomNaissance || !refusPeutDeclarer(passe, x.nomNaissance, x.prenoms, x.naissance)))
        return false;
    bilan.gardesAVerifier.ajoute([&x] { return nomDuSalarie(x); });
    ++bilan.nonImportes;
    bilan.nonImportesNommes.push_back(nomDuSalarie(x));
    return true;
}

// The employees joined under two NIRs, each named with his NIRs and
// their first lines, for the closing message.
void nommeNIRsReunis(const XSociete& s, BilanDADSU& bilan)
{
    std::unordered_map<size_t, std::vector<const XSociete::NIRReuni*>> parSalarie;
    for (const XSociete::NIRReuni& r : s.nirsReunis)
        parSalarie[r.salarie].push_back(&r);
    for (size_t i = 0; i < s.salaries.size(); ++i) {
        const XSalarie& x = s.salaries[i];
        if (x.autresNIR.empty() || !x.EstValide())
            continue;
        bilan.nirsReunis.ajoute([&] {
            std::string t = nomDuSalarie(x) + " (NIR " + TexteVisible(x.nir) + ", ligne " + std::to_string(x.ligne);
            for (const XSociete::NIRReuni* r : parSalarie[i])
                t += " ; NIR " + TexteVisible(r->nir) + ", ligne " + std::to_string(r->ligne);
            return t + ")";
        });
    }
}

// Which person of the dossier each employee of the file company is, the
// whole file at once by the identity rule: first the pairs whose first names
// agree wholly, then those where the person's are the first words of the
// employee's, each pair taken when neither has another of its level left. An
// employee who may be either of several persons, or a person either of
// several employees, is no one's: those employees are left out and named,
// those persons kept as they are.
void apparie(Passe& passe, const PersonnesSociete& connus, BilanDADSU& bilan)
{
    passe.apparie = true;
    struct Lien {
        const XSalarie* x;
        std::string code;
        AccordIdentite accord;
    };
    std::vector<Lien> liens;
    for (const XSalarie& x : passe.societe->salaries)
        if (x.EstValide())
            for (PersonnesSociete::Candidat& c : connus.candidats(x))
                liens.push_back({&x, std::move(c.code), c.accord});
    if (liens.empty())
        return;
    for (const AccordIdentite niveau : {AccordIdentite::Exact, AccordIdentite::PremiersPrenoms}) {
        std::unordered_map<const XSalarie*, std::vector<const Lien*>> parSalarie;
        std::unordered_map<std::string, std::vector<const Lien*>> parFiche;
        for (const Lien& l : liens)
            if (l.accord == niveau && !passe.fiches.count(l.x) && !passe.jumeaux.count(l.x) && !passe.fichesPrises.count(l.code)
                && !passe.fichesGardees.count(l.code)) {
                parSalarie[l.x].push_back(&l);
                parFiche[l.code].push_back(&l);
            }
        for (const auto& [x, v] : parSalarie)
            if (v.size() == 1 && parFiche[v.front()->code].size() == 1) {
                passe.fiches.emplace(x, v.front()->code);
                passe.fichesPrises.insert(v.front()->code);
            }
        const auto doute = [&](const std::vector<const Lien*>& v) {
            for (const Lien* l : v) {
                passe.jumeaux.insert(l->x);
                passe.fichesGardees.insert(l->code);
            }
        };
        for (const auto& [x, v] : parSalarie)
            if (v.size() > 1)
                doute(v);
        for (const auto& [code, v] : parFiche)
            if (v.size() > 1)
                doute(v);
    }
    for (const XSalarie& x : passe.societe->salaries)
        if (passe.jumeaux.count(&x))
            bilan.jumeaux.ajoute([&x] { return nomDuSalarie(x); });
}

} // namespace

void ChoisitSocieteDADSU(TDADSU& d, std::string& reponse)
{
    if (d.EnErreur())
        return;
    ChargeDADSU(d);
    if (d.EnErreur()) {
        ExecuteWinDev("ERREUR," + (d.motifErreur.empty() ? std::string("Votre DADSU est invalide") : d.motifErreur));
        return;
    }
    AnalyseDADSU(d);
    // A half file, or one without any period, would make every employee a
    // leaver or absent: it is refused before anything is asked.
    const std::string refus = d.EnErreur() ? "Votre DADSU est invalide" : RefusDADSU(d);
    if (!refus.empty()) {
        d.FixeErreur();
        ExecuteWinDev("ERREUR," + refus);
        return;
    }
    if (!d.PlusieursSocietes()) {
        if (const std::string refus = refusSiretFichier(d.societes.front()); !refus.empty()) {
            d.FixeErreur();
            ExecuteWinDev("ERREUR," + refus);
            return;
        }
        d.societeChoisie = 0;
        return;
    }
    ExecuteWinDev("Ouvre,DADSU2");
    PositionneFenetre();
    AfficheImageEditeur();
    for (const XSociete& s : d.societes)
        ExecuteWinDev("TABLE,AJOUTE,TABLE2=" + s.nom + "\t" + s.siret + "\t");
    for (;;) {
        ExecuteWinDev("Ecran,Saisie");
        if (ReponseWinDev == "ESC") {
            reponse = "ESC";
            break;
        }
        if (ReponseWinDev == "TF0") {
            // The line chosen is the block imported, whatever its SIRET.
            ExecuteWinDev("Table,Select,?,TABLE2");
            const long ligne = ValeurRetourWinDev;
            const XSociete* choisie = ligne >= 1 ? d.SocieteParIndex(ligne - 1) : nullptr;
            if (!choisie) {
                ExecuteWinDev("INFO,Choisissez dans la liste l'établissement à importer.");
                continue;
            }
            if (const std::string refus = refusSiretFichier(*choisie); !refus.empty()) {
                ExecuteWinDev("ERREUR," + refus);
                continue;
            }
            d.societeChoisie = ligne - 1;
            break;
        }
    }
    ExecuteWinDev("FERME");
}

void RechercheSociete(TDADSU& d, BilanDADSU* bilan)
{
    if (d.EnErreur())
        return;
    const XSociete* s = societeDuFichier(d);
    if (!s) {
        d.FixeErreur();
        return;
    }
    if (const std::string refus = refusSiretFichier(*s); !refus.empty()) {
        ExecuteWinDev("ERREUR," + refus);
        d.FixeErreur();
        return;
    }
    std::string code = SocieteDuSiret(s->siret);
    if (code.empty() && ModeReseau == 1 && TesteDossierReseau(false)) {
        const std::string serveur = societeServeur(s->siret);
        if (!serveur.empty()) {
            if (ImporteDossierServeur(serveur) != 0 || SocieteDuSiret(s->siret) != serveur) {
                ExecuteWinDev("INFO,L'entreprise " + s->nom + " n'a pas pu être reprise du serveur : import annulé.");
                d.FixeErreur();
                return;
            }
            code = serveur;
        }
    }
    bool autreEtablissement = false;
    if (code.empty()) {
        code = societeDuSiren(*s);
        autreEtablissement = !code.empty();
    }
    if (!code.empty()) {
        HLitRecherche("SOCIETE", "CODSOC", code);
        if (SOCIETE.text(societe::LECTSEULE) == "O") {
            ExecuteWinDev("INFO,L'entreprise " + NettoieChaine(SOCIETE.text(societe::NOMSOCIETE), 3)
                          + " est en lecture seule : import annulé.");
            d.FixeErreur();
            return;
        }
        CodeSocieteCourante = code;
        // The table still stands on the company read above.
        remplitSociete(*s, autreEtablissement);
        if (SOCIETE.text(societe::NUMCOMMER) + SOCIETE.text(societe::NUMSOC) != CodeSocieteCourante) {
            ExecuteWinDev("ERREUR,Fichier SOCIETE corrompu, modification abandonnée : RechercheSociete");
            CodeSocieteCourante.clear();
            d.FixeErreur();
            return;
        }
        HModifie("SOCIETE");
    } else {
        Contexte c;
        if (!NouvelleSociete(c, s->nom)) {
            d.FixeErreur();
            return;
        }
        remplitSociete(*s, false);
        SOCIETE.setText(societe::CLESIMUL, CleSimulation());
        SOCIETE.setText(societe::HORODATE, Gauche(Horodatage(), 17));
        HAjoute("SOCIETE");
    }
    if (!ecritureFaite())
        d.FixeErreur();
    else if (bilan) {
        bilan->nouvelleSociete = code.empty();
        bilan->societe = NettoieChaine(SOCIETE.text(societe::NOMSOCIETE), 3);
    }
    DateTravail = SupprimeEspaces(DateSysteme());
}

std::string RechercheSalarieDADSU(const std::string& nom, const std::string& prenoms, const std::string& naissance)
{
    if (NettoieChaine(nom, 3).empty())
        return {};
    for (HLitRecherche("CLISOC", "CODSOC", CodeSocieteCourante);
         !HEnDehors() && CLISOC.text(clisoc::CODSOC) == CodeSocieteCourante; HLitSuivant("CLISOC", "CODSOC"))
        if (MemePersonneDADSU(CLISOC.text(clisoc::NOM), CLISOC.text(clisoc::PRENOM),
                              CLISOC.text(clisoc::DateNaiss), nom, prenoms, naissance))
            return CLISOC.text(clisoc::CODCLI);
    return {};
}

void ImporteSalarieDADSU(TDADSU& d, const XSalarie& x, int& depart)
{
    if (!x.EstValide())
        return;
    PersonnesSociete connus;
    BilanDADSU bilan;
    etudeSociete(bilan);
    Passe passe(d);
    importeSalarie(d, x, depart, connus, bilan, passe);
}

namespace {

// The SIRET a person's card says last declared him (14 digits); "" when
// unknown.
std::string siretDeclarant(const RecordBuffer& personne)
{
    const std::string siret = NettoieChaine(personne.text(clisoc::SiretDADSU), 3);
    return siret.size() == 14 && QueDesChiffres(siret) ? siret : std::string();
}

// Why an employee whose periods here end before 31 December has not left
// the company: another establishment of its SIREN in the file declares him
// later, or (a known person, `code`) it is another establishment's file
// that declared him last. "" when he left.
std::string declareAilleurs(const XSalarie& x, const std::string& fin, const std::string& code, const Passe& passe)
{
    for (const XSociete* e : passe.etablissements) {
        if (e == passe.societe)
            continue;
        const XSalarie* y = x.nir.empty() ? nullptr : e->SalarieParNIR(x.nir);
        for (size_t i = 0; i < x.autresNIR.size() && !(y && y->EstValide()); ++i)
            y = e->SalarieParNIR(x.autresNIR[i]);
        if (y && y->EstValide() && y->FinPeriodes() > fin)
            return "établissement « " + TexteVisible(NettoieChaine(e->nom, 3)) + " », SIRET " + SiretSansBlancs(e->siret)
                + ", jusqu'au " + dateCourte(y->FinPeriodes());
    }
    if (code.empty())
        return {};
    const std::vector<uint8_t> garde = CLISOC.save();
    HLitRecherche("CLISOC", "CODCLISOC", CompleteChaine(code, 9) + CodeSocieteCourante);
    const std::string siret = !HEnDehors() && CLISOC.text(clisoc::CODCLI) == code ? siretDeclarant(CLISOC) : std::string();
    CLISOC.restore(garde);
    if (siret.empty() || siret == passe.siret)
        return {};
    return "déclaré en dernier par l'établissement de SIRET " + siret;
}

// "cadre, qualification « CADRES »": a category and agreement category as
// the messages name them.
std::string libelleCategorie(const std::string& categorie, const std::string& qualification)
{
    static const char* const kQualifications[] = {"CADRES SUPERIEURS", "CADRES", "AGENTS DE MAITRISE", "EMPLOYES", "OUVRIERS"};
    const std::string c = categorie == "1" ? "cadre" : categorie == "2" ? "article 36"
        : categorie == "3"                                              ? "non cadre"
                                                                        : "catégorie « " + categorie + " »";
    const std::string q = NettoieChaine(qualification, 3);
    return q.size() == 1 && q[0] >= '1' && q[0] <= '5' ? c + ", qualification « " + kQualifications[q[0] - '1'] + " »" : c;
}

// The salary the last import wrote, in cents, as the card keeps it; none
// when unknown.
std::optional<int64_t> salaireImporte(const RecordBuffer& personne)
{
    const std::string t = NettoieChaine(personne.text(clisoc::SalaireDADSU), 3);
    return t.empty() ? std::nullopt : EntierDeChiffres(t);
}

// The person of the CLISOC buffer, whom the user took for `x` declared with
// another birth date: the card's date stays, named with the file's.
void naissanceGardee(const XSalarie& x, BilanDADSU& bilan)
{
    const std::string fiche = SupprimeEspaces(CLISOC.text(clisoc::DateNaiss));
    if (fiche == x.naissance)
        return;
    bilan.naissancesGardees.ajoute([&] { return BilanDADSU::NaissanceGardee{nomDuSalarie(x), fiche, x.naissance}; });
}

// A salary typed on the card of the CLISOC buffer since the last import (not
// the amount that import wrote): kept when the file declares that amount
// again, named; replaced by a new amount, named with both. True when kept.
bool salaireSaisiGarde(const XSalarie& x, int64_t centimes, BilanDADSU& bilan)
{
    const std::optional<int64_t> importe = salaireImporte(CLISOC);
    const int64_t saisi = std::llround(SalaireExact(CLISOC) * 100);
    if (!importe || *importe == saisi || saisi == centimes)
        return false;
    const bool garde = *importe == centimes;
    (garde ? bilan.salairesSaisisGardes : bilan.salairesRemplaces).ajoute([&] {
        return BilanDADSU::SalaireRemplace{nomDuSalarie(x), static_cast<double>(saisi) / 100, static_cast<double>(centimes) / 100};
    });
    return garde;
}

void importeSalarie(TDADSU& d, const XSalarie& x, int& depart, PersonnesSociete& connus, BilanDADSU& bilan, Passe& passe)
{
    if (passe.ecartes.count(&x) || passe.jumeaux.count(&x)) {
        ++bilan.nonImportes;
        bilan.nonImportesNommes.push_back(nomDuSalarie(x));
        return;
    }
    std::string code;
    if (passe.apparie) {
        if (const auto f = passe.fiches.find(&x); f != passe.fiches.end())
            code = f->second;
    } else {
        code = connus.cherche(x.nomUsage, x.prenoms, x.naissance);
        if (code.empty())
            code = connus.cherche(x.nomNaissance, x.prenoms, x.naissance);
    }
    const auto meme = passe.memes.find(&x);
    const bool pris = code.empty() && meme != passe.memes.end();
    if (pris)
        code = meme->second;
    const bool nouveau = code.empty();
    const std::string fin = x.FinPeriodes();
    bool importe = fin.size() == 8 && fin.substr(4) == "1231";
    // Moved to another establishment of the company: he has not left it.
    if (!importe && fin.size() == 8) {
        if (const std::string ailleurs = declareAilleurs(x, fin, code, passe); !ailleurs.empty()) {
            bilan.mutes.ajoute([&] { return nomDuSalarie(x) + " (" + ailleurs + ")"; });
            ++bilan.nonImportes;
            bilan.nonImportesNommes.push_back(nomDuSalarie(x));
            return;
        }
    }
    if (!importe && !nouveau && partantAVerifier(x, passe, bilan))
        return;
    // A leaver before the study date is no staff at that date: not imported;
    // the dossier's person of his name is offered for deletion at the end.
    if (!importe && fin.size() == 8 && fin < bilan.dateEtude) {
        bilan.partisAvant.ajoute([&] { return std::pair(nomDuSalarie(x), fin); });
        ++bilan.nonImportes;
        bilan.nonImportesNommes.push_back(nomDuSalarie(x));
        if (!nouveau)
            bilan.partisDossier.emplace_back(code, nomDuSalarie(x));
        return;
    }
    // A new person needs a sex, as his card does.
    if (nouveau && x.sexe.empty()) {
        bilan.sansSexe.push_back(nomDuSalarie(x));
        ++bilan.nonImportes;
        bilan.nonImportesNommes.push_back(bilan.sansSexe.back());
        return;
    }
    if (!importe) {
        if (depart != 3 && depart != 4) {
            const XSociete* s = societeDuFichier(d);
            const std::string nomAffiche = x.nomUsage.empty() ? x.nomNaissance : x.nomUsage;
            const std::string etude = NettoieChaine(DateEnLettres(bilan.dateEtude, false, false, 2, false), 3);
            const std::string question = "« " + PremiereMajuscule(Minuscule(NettoieChaine(x.prenoms, 3))) + " "
                + Majuscule(NettoieChaine(nomAffiche, 3)) + " » a quitté la société « "
                + NettoieChaine(s ? s->nom : "", 2) + " » le " + NettoieChaine(DateEnLettres(fin, false, false, 2, false), 3)
                + (fin == bilan.dateEtude ? ", date de l'étude"
                       : fin.size() == 8  ? ", après la date de l'étude (" + etude + ")"
                                          : std::string())
                + " : voulez-vous importer ce salarié dans l'entreprise ? « Oui » l'ajoute à son personnel, compté dans "
                  "les effectifs et évalué comme présent à toutes les dates ; « Non » ne l'importe pas"
                + (nouveau ? "." : " et le supprime du dossier.");
            const int32_t r = MessageInformationChoix(question, BoutonsOuiNonPourTous);
            depart = r >= 1 && r <= 4 ? r : 2;
        }
        importe = depart == 1 || depart == 3;
    }
    if (!importe) {
        ++bilan.nonImportes;
        bilan.nonImportesNommes.push_back(nomDuSalarie(x));
        if (!nouveau) {
            if (passe.noteSuppression ? SupprimeSalarie(code, CodeSocieteCourante, passe.noteSuppression)
                                      : SupprimeSalarie(code, CodeSocieteCourante)) {
                connus.oublie(code);
                ++bilan.supprimes;
            } else {
                d.FixeErreur();
            }
        }
        return;
    }
    if (nouveau) {
        const std::string cle = connus.nouvelleCle();
        if (cle.size() < 17) {
            d.FixeErreur();
            return;
        }
        CLISOC.clear();
        CLISOC.setText(clisoc::CODCLI, cle.substr(0, 9));
        CLISOC.setText(clisoc::CODSOC, cle.substr(9, 8));
    } else {
        HLitRecherche("CLISOC", "CODCLISOC", CompleteChaine(code, 9) + CodeSocieteCourante);
    }
    CodePersonneCourante = CLISOC.text(clisoc::CODCLI);
    // A name or first names the file writes otherwise only by case, accents,
    // hyphens or blanks, or first names the user took for the card's, stay
    // as the card writes them; the file's named.
    const std::string nomFichier = x.nomUsage.empty() ? x.nomNaissance : x.nomUsage;
    const bool nomGarde = !nouveau && EcritAutrementDADSU(CLISOC.text(clisoc::NOM), nomFichier);
    const bool prenomsGardes = !nouveau
        && (EcritAutrementDADSU(CLISOC.text(clisoc::PRENOM), x.prenoms)
            || (pris && AccordPrenomsDADSU(CLISOC.text(clisoc::PRENOM), x.prenoms) == AccordIdentite::Aucun));
    if (nomGarde || prenomsGardes)
        bilan.orthographes.ajoute([&] {
            return NettoieChaine(NettoieChaine(CLISOC.text(clisoc::NOM), 3) + " " + NettoieChaine(CLISOC.text(clisoc::PRENOM), 3), 3)
                + " (DADS-U : « " + nomDuSalarie(x) + " »)";
        });
    if (!nomGarde)
        CLISOC.setText(clisoc::NOM, CoupeCaracteres(nomFichier, 20));
    if (!prenomsGardes)
        CLISOC.setText(clisoc::PRENOM, CoupeCaracteres(x.prenoms, 20));
    if (pris)
        naissanceGardee(x, bilan);
    else
        CLISOC.setText(clisoc::DateNaiss, x.naissance);
    CLISOC.setText(clisoc::Adresse1, x.adresse1);
    CLISOC.setText(clisoc::Adresse2, x.adresse2);
    CLISOC.setText(clisoc::CodePostal, x.codePostal);
    CLISOC.setText(clisoc::Ville, x.ville);
    if (!x.sexe.empty())
        CLISOC.setText(clisoc::Sexe, x.sexe);
    CLISOC.setText(clisoc::NomJeuneFille, CoupeCaracteres(x.nomNaissance, 20));
    CLISOC.setText(clisoc::SiretDADSU, passe.siret);
    conventionDuSalarie(x, bilan);
    const std::string candidat = x.EntreeDeclaree();
    const std::string stockee = SupprimeEspaces(CLISOC.text(clisoc::DateEntreprise));
    if (!candidat.empty() && (stockee.empty() || stockee > candidat)) {
        CLISOC.setText(clisoc::DateEntreprise, candidat);
        // Taken from his first period (not the date the file gives): named.
        if (candidat != x.entree)
            bilan.entreesDesPeriodes.push_back({nomDuSalarie(x), candidat, EstVide(x.entree) ? std::string() : x.entree});
    }
    // The category of the period at the study date; a person the file gives
    // none keeps his, a new one takes the defaults, named.
    const std::string categorie = nouveau ? std::string() : NettoieChaine(CLISOC.text(clisoc::CATEGORIE), 3),
                      qualification = nouveau ? std::string() : NettoieChaine(CLISOC.text(clisoc::Qualification), 3);
    if (x.PeriodeCategorie(bilan.dateEtude) || nouveau || categorie.empty()) {
        if (!x.PeriodeCategorie(bilan.dateEtude))
            bilan.sansCategorie.ajoute([&x] { return nomDuSalarie(x); });
        CLISOC.setText(clisoc::CATEGORIE, x.CategoriePeriodes(bilan.dateEtude));
        CLISOC.setText(clisoc::Qualification, x.CategorieConventionPeriodes(bilan.dateEtude));
        if (!nouveau && !categorie.empty()
            && (categorie != CLISOC.text(clisoc::CATEGORIE) || (!qualification.empty() && qualification != CLISOC.text(clisoc::Qualification))))
            bilan.categoriesChangees.ajoute([&] {
                return nomDuSalarie(x) + " (" + libelleCategorie(categorie, qualification) + " remplacé par "
                    + libelleCategorie(CLISOC.text(clisoc::CATEGORIE), CLISOC.text(clisoc::Qualification)) + ")";
            });
    } else {
        bilan.categoriesGardees.ajoute([&] { return nomDuSalarie(x) + " (" + libelleCategorie(categorie, qualification) + ")"; });
    }
    CLISOC.setText(clisoc::MARQUE, "E");
    // The year's salary to the cent; over part of the year only, named.
    const double total = x.TotalMontants();
    if (std::round(total) > 0) {
        const int64_t centimes = std::llround(total * 100);
        if (nouveau || !salaireSaisiGarde(x, centimes, bilan)) {
            FixeSalaire(CLISOC, total);
            if (anneeIncomplete(x))
                bilan.anneesPartielles.ajoute(
                    [&] { return BilanDADSU::AnneePartielle{nomDuSalarie(x), x.DebutPeriodes(), fin, total}; });
        }
        CLISOC.setText(clisoc::SalaireDADSU, centimes >= 0 && centimes <= 999'999'999 ? std::to_string(centimes) : std::string());
    } else
        (nouveau ? bilan.salairesNuls : bilan.salairesGardes).ajoute([&x] { return nomDuSalarie(x); });
    if (SupprimeEspaces(CLISOC.text(clisoc::CleSimulation)).empty())
        CLISOC.setText(clisoc::CleSimulation, CleSimulation());
    if (nouveau) {
        CLISOC.setInteger(clisoc::AgeRetraitePrevu, AgeTauxPlein(x.naissance));
        const std::string cc = CLISOC.text(clisoc::Qualification);
        if (cc.size() != 1 || cc[0] < '1' || cc[0] > '5')
            CLISOC.setText(clisoc::Qualification, "4");
        CLISOC.setText(clisoc::Dirigeant, "0");
        CLISOC.setText(clisoc::SituationFamille, "C");
        HAjoute("CLISOC");
    } else {
        if (CLISOC.integer(clisoc::AgeRetraitePrevu) == 0)
            CLISOC.setInteger(clisoc::AgeRetraitePrevu, AgeTauxPlein(SupprimeEspaces(CLISOC.text(clisoc::DateNaiss))));
        HModifie("CLISOC");
    }
    if (ecritureFaite()) {
        connus.retient();
        ++(nouveau ? bilan.importes : bilan.misAJour);
    } else {
        d.FixeErreur();
    }
}

// Whether the file's employee `x` is the dossier's person `nom`, born on
// `naissance` (YYYYMMDD), of another birth date or (`prenoms`) of other
// first names: 1 « Oui », 2 « Non », 3 « Ne rien changer » (the default
// button) or 0 the question closed.
int32_t questionMemePersonne(const XSalarie& x, const std::string& nom, const std::string& naissance, bool prenoms)
{
    const std::string ne = x.sexe.empty() ? "né(e)" : "n" + AccordGenre(x.sexe, "é");
    return BoiteMessage("Question",
                        "La DADS-U déclare « " + nomDuSalarie(x) + " », " + ne + " le " + dateCourte(x.naissance)
                            + ", et le dossier a « " + nom + " », " + ne + " le " + dateCourte(naissance)
                            + " : est-ce la même personne ? « Oui » met à jour celle du dossier avec la DADS-U en gardant "
                              "son code, "
                            + (prenoms ? "ses prénoms" : "sa date de naissance")
                            + " et ce qui a été saisi sur sa fiche ; « Non » importe le salarié de la DADS-U comme une autre "
                              "personne ; « Ne rien changer » garde la personne du dossier telle quelle et n'importe rien "
                              "de ce salarié.",
                        BoutonsOuiNonRienChanger, 3);
}

// The question offering the persons absent from the file (code, name) for
// deletion, saying what each answer does.
std::string questionAbsents(const std::vector<std::pair<std::string, std::string>>& absents)
{
    std::vector<std::string> qui;
    for (size_t i = 0; i < absents.size() && i < kNomsMax; ++i)
        qui.push_back(absents[i].second);
    const bool un = absents.size() == 1;
    return (un ? std::string("1 salarié du dossier est absent de la DADS-U : ")
               : std::to_string(absents.size()) + " salariés du dossier sont absents de la DADS-U : ")
        + noms(qui, absents.size())
        + (un ? ". Voulez-vous le supprimer du dossier ? « Oui » le supprime ; « Non » le garde tel quel, et fermer cette "
                "question le garde aussi."
              : ". Voulez-vous les supprimer du dossier ? « Oui » les supprime ; « Non » les garde tels quels, et fermer "
                "cette question les garde aussi.");
}

} // namespace

void InsereSalariesDADSU(TDADSU& d, bool societeSeule, BilanDADSU* bilanDemande)
{
    BilanDADSU local;
    BilanDADSU& bilan = bilanDemande ? *bilanDemande : local;
    if (d.EnErreur())
        return;
    const XSociete* s = societeDuFichier(d);
    if (!s || societeSeule) {
        d.FixeErreur();
        return;
    }
    // The headcounts typed by hand: the persons written take their places.
    Contexte c;
    RetientEffectifsSaisis(c.effectifs);
    // The persons deleted count at the end, all at once.
    const auto noteSuppression = [&c](const RecordBuffer& personne) { RetientSuppression(c.effectifs, personne); };
    // Employees whose data cannot be right are left out, and named.
    std::vector<std::string> refuses;
    for (const XSalarie& x : s->salaries)
        if (!x.EstValide())
            refuses.push_back(x.Designation() + " : " + x.anomalie);
    bilan.nonImportes += refuses.size();
    for (const XSalarie& x : s->salaries)
        if (!x.EstValide())
            bilan.nonImportesNommes.push_back(nomDuSalarie(x));
    if (!refuses.empty()) {
        std::string detail;
        for (size_t i = 0; i < refuses.size() && i < kNomsMax; ++i)
            detail += (i ? " ; " : "") + refuses[i];
        if (refuses.size() > kNomsMax)
            detail += " et " + std::to_string(refuses.size() - kNomsMax) + " autres";
        ExecuteWinDev("INFO," + std::to_string(refuses.size()) + " salarié(s) non importé(s), leurs données sont impossibles : "
                      + detail + ".");
    }
    if (const std::string repetes = blocsRepetes(*s); !repetes.empty())
        ExecuteWinDev("INFO," + repetes);
    if (const std::string hors = periodesHorsAnnee(*s); !hors.empty())
        ExecuteWinDev("INFO," + hors);
    nommeNIRsReunis(*s, bilan);
    // Persons no longer declared in any establishment of the SIREN in the
    // file. Directors are not declared in a DADS-U. A person the card says
    // another establishment's file declared is not this file's; one whose
    // establishment is unknown may be found absent only by a file that
    // declares the one the card names; never a person who entered after the
    // period the file declares. A person of the file's name and first name
    // but another birth date is asked about first. The company's persons
    // read with the fields used here only; the table is left as a walk of
    // whole records leaves it.
    Passe passe(d);
    passe.noteSuppression = noteSuppression;
    PersonnesSociete connus;
    apparie(passe, connus, bilan);
    const std::string siretFiche = siretDeLaFiche();
    std::vector<std::string> siretsFichier;
    for (const XSociete* e : passe.etablissements)
        siretsFichier.push_back(SiretSansBlancs(e->siret));
    const bool ficheDeclaree = std::find(siretsFichier.begin(), siretsFichier.end(), SiretSansBlancs(siretFiche)) != siretsFichier.end();
    const std::string fin = finDeclaree(passe.etablissements);
    struct NonDeclare {
        std::string code, nom, prenom, naissance;
        bool absent;
    };
    std::vector<NonDeclare> nonDeclares;
    HParcourtRubriquesPuisPositionne(
        "CLISOC", "CODSOC", CodeSocieteCourante,
        {clisoc::CODCLI, clisoc::CODSOC, clisoc::CATEGORIE, clisoc::Dirigeant, clisoc::NOM, clisoc::PRENOM, clisoc::DateNaiss,
         clisoc::DateEntreprise, clisoc::SiretDADSU},
        [&](int32_t) {
            if (NettoieChaine(CLISOC.text(clisoc::CODSOC), 2) != CodeSocieteCourante)
                return false;
            if (CLISOC.text(clisoc::CATEGORIE) == "0")
                return true;
            const std::string nom = CLISOC.text(clisoc::NOM), prenom = CLISOC.text(clisoc::PRENOM),
                              naissance = CLISOC.text(clisoc::DateNaiss), code = CLISOC.text(clisoc::CODCLI);
            // The file company declares the persons its employees are, and
            // those of its refused employees; another establishment, those
            // of an employee of it.
            const auto declare = [&](const XSociete* e) { return e->SalariePresent(nom, prenom, naissance, e == passe.societe); };
            if (passe.fichesPrises.count(code) || std::any_of(passe.etablissements.begin(), passe.etablissements.end(), declare))
                return true;
            const auto nomme = [&] { return NettoieChaine(NettoieChaine(nom, 3) + " " + NettoieChaine(prenom, 3), 3); };
            if (passe.fichesGardees.count(code)) {
                bilan.gardesAVerifier.ajoute(nomme);
                return true;
            }
            const std::string siret = siretDeclarant(CLISOC);
            // A salaried director may be declared by no file.
            const bool absent = !DirigeantSalarie(CLISOC.text(clisoc::CATEGORIE), CLISOC.text(clisoc::Dirigeant))
                && (siret.empty() ? ficheDeclaree : std::find(siretsFichier.begin(), siretsFichier.end(), siret) != siretsFichier.end())
                && (fin.empty() || SupprimeEspaces(CLISOC.text(clisoc::DateEntreprise)) <= fin);
            // A refused employee who may be him does not make him absent:
            // he is kept, to be checked.
            if (refusPeutDeclarer(passe, nom, prenom, naissance)) {
                if (absent)
                    bilan.gardesAVerifier.ajoute([&] { return NettoieChaine(NettoieChaine(nom, 3) + " " + NettoieChaine(prenom, 3), 3); });
                return true;
            }
            nonDeclares.push_back({CLISOC.text(clisoc::CODCLI), nom, prenom, naissance, absent});
            return true;
        });
    // The file's employees by name as the card keeps it, made only when a
    // person is not declared.
    std::unordered_multimap<std::string, const XSalarie*> parNom;
    if (!nonDeclares.empty())
        for (const XSalarie& x : passe.societe->salaries)
            if (x.EstValide() && !passe.fiches.count(&x) && !passe.jumeaux.count(&x)) {
                parNom.emplace(CleIdentiteDADSU(x.nomUsage, ""), &x);
                if (CleIdentiteDADSU(x.nomNaissance, "") != CleIdentiteDADSU(x.nomUsage, ""))
                    parNom.emplace(CleIdentiteDADSU(x.nomNaissance, ""), &x);
            }
    // The employees of the name and birth date of a person not declared, of
    // other first names: each such person asked about, unless one of them
    // may be either of several persons, or he either of several of them.
    std::vector<std::vector<const XSalarie*>> autresPrenoms(nonDeclares.size());
    std::unordered_map<const XSalarie*, size_t> personnesDe;
    for (size_t i = 0; i < nonDeclares.size(); ++i) {
        const NonDeclare& p = nonDeclares[i];
        const auto [debut, finNom] = parNom.equal_range(CleIdentiteDADSU(p.nom, ""));
        for (auto it = debut; it != finNom; ++it) {
            const XSalarie& x = *it->second;
            if (NettoieChaine(x.naissance, 3) == NettoieChaine(p.naissance, 3)
                && std::find(autresPrenoms[i].begin(), autresPrenoms[i].end(), &x) == autresPrenoms[i].end()) {
                autresPrenoms[i].push_back(&x);
                ++personnesDe[&x];
            }
        }
    }
    std::set<const XSalarie*> douteux;
    for (size_t i = 0; i < nonDeclares.size(); ++i)
        for (const XSalarie* x : autresPrenoms[i])
            if (autresPrenoms[i].size() > 1 || personnesDe[x] > 1)
                douteux.insert(x);
    for (const XSalarie& x : passe.societe->salaries)
        if (douteux.count(&x)) {
            passe.jumeaux.insert(&x);
            bilan.jumeaux.ajoute([&x] { return nomDuSalarie(x); });
        }
    std::vector<std::pair<std::string, std::string>> absents;
    for (size_t i = 0; i < nonDeclares.size(); ++i) {
        const NonDeclare& p = nonDeclares[i];
        const XSalarie* meme = nullptr;
        const auto [debut, finNom] = parNom.equal_range(CleIdentiteDADSU(p.nom, ""));
        for (auto it = debut; it != finNom && !meme; ++it) {
            const XSalarie& x = *it->second;
            if (!passe.memes.count(&x) && !passe.ecartes.count(&x) && !passe.jumeaux.count(&x)
                && (MemePersonneDADSU(p.nom, p.prenom, x.naissance, x.nomUsage, x.prenoms, x.naissance)
                    || MemePersonneDADSU(p.nom, p.prenom, x.naissance, x.nomNaissance, x.prenoms, x.naissance)))
                meme = &x;
        }
        const std::string nom = NettoieChaine(NettoieChaine(p.nom, 3) + " " + NettoieChaine(p.prenom, 3), 3);
        const bool prenoms = !meme && autresPrenoms[i].size() == 1 && !douteux.count(autresPrenoms[i].front())
            && !passe.memes.count(autresPrenoms[i].front()) && !passe.ecartes.count(autresPrenoms[i].front());
        if (prenoms)
            meme = autresPrenoms[i].front();
        if (!meme && std::any_of(autresPrenoms[i].begin(), autresPrenoms[i].end(), [&](const XSalarie* x) { return douteux.count(x) > 0; })) {
            bilan.gardesAVerifier.ajoute([&nom] { return nom; });
            continue;
        }
        if (meme) {
            const int32_t reponse = questionMemePersonne(*meme, nom, SupprimeEspaces(p.naissance), prenoms);
            if (reponse == 1) {
                passe.memes.emplace(meme, p.code);
                continue;
            }
            if (reponse != 2) {
                passe.ecartes.insert(meme);
                bilan.questionsFermees.ajoute([&nom] { return nom; });
                continue;
            }
        }
        if (p.absent)
            absents.emplace_back(p.code, nom);
    }
    if (!absents.empty()) {
        QuestionQuiGarde(questionAbsents(absents));
        if (ValeurRetourWinDev == 1)
            for (const auto& a : absents) {
                if (!SupprimeSalarie(a.first, CodeSocieteCourante, noteSuppression)) {
                    d.FixeErreur();
                    return;
                }
                connus.oublie(a.first);
                ++bilan.supprimes;
            }
    }
    int depart = 0;
    etudeSociete(bilan);
    for (const XSalarie& x : s->salaries) {
        if (!x.EstValide())
            continue;
        importeSalarie(d, x, depart, connus, bilan, passe);
        if (d.EnErreur())
            return;
    }
    // The dossier's persons who left before the study date.
    if (!bilan.partisDossier.empty()) {
        std::vector<std::string> qui;
        for (const auto& p : bilan.partisDossier)
            qui.push_back(p.second);
        const bool un = qui.size() == 1;
        QuestionQuiGarde((un ? std::string("1 salarié du dossier a quitté la société avant la date de l'étude (")
                             : std::to_string(qui.size()) + " salariés du dossier ont quitté la société avant la date de l'étude (")
                         + dateCourte(bilan.dateEtude) + (un ? ") et n'en fait plus partie : " : ") et n'en font plus partie : ")
                         + noms(qui)
                         + (un ? ". Voulez-vous le supprimer du dossier ? « Oui » le supprime ; « Non » le garde, compté dans "
                                 "les effectifs et évalué comme présent à la date de l'étude."
                               : ". Voulez-vous les supprimer du dossier ? « Oui » les supprime ; « Non » les garde, comptés "
                                 "dans les effectifs et évalués comme présents à la date de l'étude."));
        if (ValeurRetourWinDev == 1)
            for (const auto& p : bilan.partisDossier) {
                if (!SupprimeSalarie(p.first, CodeSocieteCourante, noteSuppression)) {
                    d.FixeErreur();
                    return;
                }
                ++bilan.supprimes;
            }
    }
    c.effectifs.societes.insert(CodeSocieteCourante);
    if (!RecompteEffectifs(c.effectifs)) {
        d.FixeErreur();
        CodeSocieteCourante.clear();
    }
    bilan.placesOccupees = c.effectifs.occupees;
}

void ImporteDADSU(bool societeSeule)
{
    if (LectureSeule) {
        ExecuteWinDev("INFO,Le dossier ouvert est en lecture seule : l'import n'est pas possible.");
        return;
    }
    const std::vector<uint8_t> societeGardee = SOCIETE.save();
    const std::vector<uint8_t> personneGardee = CLISOC.save();
    const ConventionTamponGardee conventionGardee;
    SOCIETE.clear();
    CLISOC.clear();
    ExecuteWinDev(CodeLogiciel == "IFC" ? "Ouvre,DADSU_IFC" : "Ouvre,DADSU");
    PositionneFenetre();
    AfficheImageEditeur();
    TDADSU d;
    std::string reponse;
    // A file refused (missing, unreadable, invalid) leaves the window open
    // with its name, to be corrected or chosen again.
    FileWindow w;
    w.take = [&](const std::string&, const std::string& chemin) {
        d = TDADSU();
        d.FixeFichier(chemin);
        ChoisitSocieteDADSU(d, reponse);
        return reponse == "ESC" || !d.EnErreur();
    };
    if (!fileWindowLoop(kFichierDADSU, w))
        reponse = "ESC";
    if (reponse != "ESC" && !d.EnErreur()) {
        ControleDADSU(d);
        if (!d.EnErreur()) {
            // A write or read the engine could not do is said once, in the
            // import's closing message.
            const EchecsEcritureHF echecs;
            TransactionHF unite;
            BilanDADSU bilan;
            RechercheSociete(d, &bilan);
            if (!societeSeule && !d.EnErreur() && !dateEtudeDeLaDeclaration(d)) {
                // Nothing written: the import stops as the user asked.
                unite.annule();
                ExecuteWinDev("Ferme");
                SOCIETE.restore(societeGardee);
                CLISOC.restore(personneGardee);
                return;
            }
            if (!societeSeule)
                InsereSalariesDADSU(d, societeSeule, &bilan);
            if (d.EnErreur() || !unite.valide()) {
                unite.annule();
                ExecuteWinDev("ERREUR,L'import de la DADS-U est annulé : aucune donnée n'a été enregistrée."
                              + (echecs.premier() ? " " + echecs.premier()->message : std::string()));
            } else {
                ExecuteWinDev("INFO," + MessageFinDADSU(bilan, societeSeule));
            }
        }
    }
    ExecuteWinDev("Ferme");
    SOCIETE.restore(societeGardee);
    CLISOC.restore(personneGardee);
}

namespace {

// "1 importé", "3 importés", "0 importé".
std::string compte(size_t n, const std::string& singulier, const std::string& pluriel)
{
    return std::to_string(n) + " " + (n > 1 ? pluriel : singulier);
}

// At most kNomsMax names, then how many more.
std::string noms(const std::vector<std::string>& cites, size_t nombre)
{
    std::string t;
    for (size_t i = 0; i < cites.size() && i < kNomsMax; ++i)
        t += (i ? ", " : "") + cites[i];
    if (nombre > kNomsMax)
        t += " et " + std::to_string(nombre - kNomsMax) + " autres";
    return t;
}

std::string noms(const std::vector<std::string>& liste)
{
    return noms(liste, liste.size());
}

// The agreement's name; "" when unknown.
std::string libelleConvention(const std::string& code)
{
    HLitRecherche("CCN", "CCN", code);
    return !HEnDehors() && NettoieChaine(CCN.text(ccn::CCN), 3) == code ? NettoieChaine(CCN.text(ccn::LIBLONG), 3)
                                                                        : std::string();
}

// The agreement as a message names it: its name, else its code; with its
// code before its name when `avecCode` (an agreement of the same name is
// named beside it).
std::string nomConvention(const std::string& code, bool avecCode = false)
{
    const std::string nom = libelleConvention(code);
    return "« " + (nom.empty() ? code : avecCode ? code + " " + nom
                                                 : nom)
        + " »";
}

// What to check among the persons the study values (its staff at the
// working date: no director, no later hire) after an import, and where to
// change it; "" when nothing.
std::string aVerifier()
{
    HLitRecherche("SOCIETE", "CODSOC", CodeSocieteCourante);
    if (HEnDehors() || SOCIETE.text(societe::NUMCOMMER) + SOCIETE.text(societe::NUMSOC) != CodeSocieteCourante)
        return {};
    const std::string conventionSociete = NettoieChaine(SOCIETE.text(societe::CODCCN), 3);
    size_t personnes = 0;
    const std::string date = DateDuJour(0);
    std::vector<std::string> sansEvolution;
    std::vector<std::pair<std::string, std::vector<std::string>>> autresConventions;
    const std::vector<uint8_t> garde = CLISOC.save();
    HParcourtRubriques("CLISOC", "CODSOC", CodeSocieteCourante,
                       {clisoc::CODSOC, clisoc::CATEGORIE, clisoc::NOM, clisoc::PRENOM, clisoc::TauxProgression, clisoc::CodeConvention,
                        clisoc::Dirigeant, clisoc::DateEntreprise},
                       [&](int32_t) {
                           if (NettoieChaine(CLISOC.text(clisoc::CODSOC), 2) != CodeSocieteCourante)
                               return false;
                           // The persons valued: the staff of the working date.
                           if (!SalarieALaDate(CLISOC, date))
                               return true;
                           ++personnes;
                           const std::string nom = NettoieChaine(NettoieChaine(CLISOC.text(clisoc::NOM), 3) + " "
                                                                     + NettoieChaine(CLISOC.text(clisoc::PRENOM), 3),
                                                                 3);
                           if (std::fabs(CLISOC.real(clisoc::TauxProgression)) < 1e-9)
                               sansEvolution.push_back(nom);
                           const std::string convention = NettoieChaine(CLISOC.text(clisoc::CodeConvention), 3);
                           if (!conventionSociete.empty() && !convention.empty() && convention != conventionSociete) {
                               auto it = std::find_if(autresConventions.begin(), autresConventions.end(),
                                                      [&](const auto& c) { return c.first == convention; });
                               if (it == autresConventions.end())
                                   it = autresConventions.insert(autresConventions.end(), {convention, {}});
                               it->second.push_back(nom);
                           }
                           return true;
                       });
    CLISOC.restore(garde);
    std::vector<std::string> points;
    if (!sansEvolution.empty())
        points.push_back(
            (sansEvolution.size() == personnes && personnes > 1
                 ? "les " + std::to_string(personnes) + " salariés sont valorisés"
                 : compte(sansEvolution.size(), "salarié est valorisé", "salariés sont valorisés") + " (" + noms(sansEvolution) + ")")
            + " avec un taux d'évolution annuel du salaire de 0 %");
    size_t autres = 0;
    std::string detail;
    // Two agreements of one name (a user copy and its standard) are told
    // apart by their codes.
    const std::string nomSociete = libelleConvention(conventionSociete);
    bool homonyme = false;
    for (const auto& [code, liste] : autresConventions) {
        autres += liste.size();
        const bool memeNom = !nomSociete.empty() && libelleConvention(code) == nomSociete;
        homonyme = homonyme || memeNom;
        detail += (detail.empty() ? "" : " ; ") + nomConvention(code, memeNom) + " pour " + noms(liste);
    }
    if (autres > 1 && autres == personnes && autresConventions.size() == 1)
        points.push_back("les " + std::to_string(autres) + " salariés relèvent de la convention collective "
                         + nomConvention(autresConventions[0].first, homonyme) + ", autre que celle de l'entreprise, "
                         + nomConvention(conventionSociete, homonyme));
    else if (autres > 0)
        points.push_back(compte(autres, "salarié relève", "salariés relèvent") + " d'une autre convention collective que celle de l'entreprise, "
                         + nomConvention(conventionSociete, homonyme) + " : " + detail);
    if (points.empty())
        return {};
    std::string t = "À vérifier : " + points[0];
    for (size_t i = 1; i < points.size(); ++i)
        t += " ; " + points[i];
    t += ". ";
    if (!sansEvolution.empty())
        t += "Le taux d'évolution se saisit dans la liste du menu « Salariés », « Salariés de l'entreprise (DADS) », colonne « Taux "
             "d'évolution annuel du salaire (%) », puis « Enregistrer »";
    if (autres > 0)
        t += std::string(sansEvolution.empty() ? "La convention collective se choisit" : " ; la convention collective,")
            + " sur la fiche du salarié, ouverte par le bouton « Modifier » de la liste du menu « Salariés », « Salariés de "
              "l'entreprise (DADS) » (champ « Convention collective »)";
    return t + ".";
}

// What the file declares of an agreement it gives none.
std::string declarationConvention(const std::string& idcc)
{
    return idcc.empty() ? std::string("aucun IDCC") : idcc == "9999" ? "« 9999 »"
                                                                     : "IDCC « " + idcc + " » inconnu";
}

// What the import kept of the dossier against the file, each named: the
// persons kept as they are for a question closed, the birth dates and the
// salaries typed on the cards. "" when nothing; else sentences, each after a
// blank.
std::string ceQuiEstGarde(const BilanDADSU& b)
{
    std::string t;
    if (!b.questionsFermees.empty()) {
        const size_t n = b.questionsFermees.size();
        t += n == 1 ? std::string(" À la question « est-ce la même personne ? » répondue « Ne rien changer » ou fermée, 1 salarié "
                                  "du dossier est gardé tel quel et rien n'est importé du salarié de la DADS-U qui pourrait être lui : ")
                    : " Aux questions « est-ce la même personne ? » répondues « Ne rien changer » ou fermées, " + std::to_string(n)
                + " salariés du dossier sont gardés tels quels et rien n'est importé des salariés de la DADS-U qui pourraient "
                  "être eux : ";
        t += noms(b.questionsFermees) + ".";
    }
    if (!b.naissancesGardees.empty()) {
        std::vector<std::string> v;
        for (const auto& g : b.naissancesGardees)
            v.push_back(g.nom + " (" + dateCourte(g.fiche) + " ; DADS-U : " + dateCourte(g.fichier) + ")");
        const size_t n = b.naissancesGardees.size();
        t += " " + compte(n, "salarié garde la date de naissance saisie sur sa fiche", "salariés gardent la date de naissance saisie sur leur fiche")
            + ", la DADS-U en déclarant une autre : " + noms(v, n) + ".";
    }
    if (!b.salairesSaisisGardes.empty()) {
        std::vector<std::string> v;
        for (const auto& g : b.salairesSaisisGardes)
            v.push_back(g.nom + " (" + FormatMontantPhrase(true, g.avant) + " ; DADS-U : " + FormatMontantPhrase(true, g.apres) + ")");
        const size_t n = b.salairesSaisisGardes.size();
        t += " Le salaire saisi depuis le dernier import est conservé pour " + compte(n, "salarié", "salariés")
            + ", la DADS-U déclarant le même montant qu'à cet import : " + noms(v, n) + ".";
    }
    return t;
}

// What the import decided for persons, each named: leavers before the
// study date, agreements replaced or taken from the company, categories by
// default, salaries of part of the year. "" when nothing; else sentences,
// each after a blank.
std::string decisionsDADSU(const BilanDADSU& b)
{
    std::string t;
    if (!b.sansSexe.empty())
        t += " " + compte(b.sansSexe.size(), "nouveau salarié n'est pas importé", "nouveaux salariés ne sont pas importés")
            + ", la DADS-U ne donnant pas " + (b.sansSexe.size() > 1 ? "leur" : "son") + " sexe (rubrique S30.G01.00.007) : "
            + noms(b.sansSexe) + ".";
    if (!b.partisAvant.empty()) {
        std::vector<std::string> v;
        for (const auto& [nom, fin] : b.partisAvant)
            v.push_back(nom + " (" + dateCourte(fin) + ")");
        const size_t n = b.partisAvant.size();
        t += " " + compte(n, "salarié a quitté", "salariés ont quitté") + " la société avant la date de l'étude ("
            + dateCourte(b.dateEtude) + ") et " + (n > 1 ? "ne sont pas importés" : "n'est pas importé") + " : "
            + noms(v, n) + ".";
    }
    if (!b.conventionsRemplacees.empty()) {
        std::vector<std::string> v;
        for (const auto& c : b.conventionsRemplacees)
            v.push_back(c.nom + " (" + c.avant + " remplacée par " + c.apres + ")");
        t += " La convention collective de la DADS-U remplace celle du dossier pour "
            + compte(b.conventionsRemplacees.size(), "salarié", "salariés") + " : "
            + noms(v, b.conventionsRemplacees.size()) + ".";
    }
    if (!b.sansConvention.empty()) {
        std::vector<std::string> v;
        for (const auto& [nom, idcc] : b.sansConvention)
            v.push_back(nom + " (" + declarationConvention(idcc) + ")");
        const size_t n = b.sansConvention.size();
        const bool plusieurs = n > 1;
        t += " Sans convention collective dans la DADS-U, " + compte(n, "salarié", "salariés")
            + (b.conventionSociete.empty()
                   ? std::string(plusieurs ? " sont évalués" : " est évalué")
                       + " selon le minimum légal, l'entreprise n'ayant pas de convention collective"
                   : std::string(plusieurs ? " prennent" : " prend") + " celle de l'entreprise, "
                       + nomConvention(b.conventionSociete))
            + " : " + noms(v, n) + ".";
    }
    if (!b.conventionsGardees.empty()) {
        std::vector<std::string> v;
        for (const auto& c : b.conventionsGardees)
            v.push_back(c.nom + " (" + declarationConvention(c.idcc) + " ; " + nomConvention(c.convention, true) + ")");
        t += " Sans convention collective dans la DADS-U, "
            + compte(b.conventionsGardees.size(), "salarié garde", "salariés gardent") + " celle du dossier : "
            + noms(v, b.conventionsGardees.size()) + ".";
    }
    if (!b.entreesDesPeriodes.empty()) {
        std::vector<std::string> v;
        for (const auto& e : b.entreesDesPeriodes)
            v.push_back(e.nom + " (" + dateCourte(e.prise)
                        + (e.declaree.empty() ? ", aucune date d'entrée" : " au lieu du " + dateCourte(e.declaree)) + ")");
        const bool plusieurs = v.size() > 1;
        t += " La date d'entrée de " + compte(v.size(), "salarié", "salariés") + " est le début de " + (plusieurs ? "leur" : "sa")
            + " première période, la DADS-U ne donnant pas de date d'entrée antérieure (rubrique S45.G01.00.001.001) : "
            + noms(v) + ".";
    }
    if (!b.sansCategorie.empty())
        t += " Sans catégorie dans la DADS-U, " + compte(b.sansCategorie.size(), "salarié est importé", "salariés sont importés")
            + " non cadre" + (b.sansCategorie.size() > 1 ? "s" : "") + ", qualification « EMPLOYES » : " + noms(b.sansCategorie)
            + ".";
    if (!b.categoriesGardees.empty())
        t += " Sans catégorie dans la DADS-U, " + compte(b.categoriesGardees.size(), "salarié garde", "salariés gardent")
            + " celle du dossier : " + noms(b.categoriesGardees) + ".";
    if (!b.categoriesChangees.empty())
        t += " La catégorie de la DADS-U à la date de l'étude change celle du dossier pour "
            + compte(b.categoriesChangees.size(), "salarié", "salariés") + " : " + noms(b.categoriesChangees) + ".";
    if (!b.mutes.empty())
        t += " " + compte(b.mutes.size(), "salarié n'a quitté", "salariés n'ont quitté")
            + " l'établissement importé que pour un autre de la société, et " + (b.mutes.size() > 1 ? "ne sont" : "n'est")
            + " ni importé" + (b.mutes.size() > 1 ? "s" : "") + " avec lui ni supprimé" + (b.mutes.size() > 1 ? "s" : "") + " : "
            + noms(b.mutes) + ".";
    if (!b.salairesRemplaces.empty()) {
        std::vector<std::string> v;
        for (const auto& r : b.salairesRemplaces)
            v.push_back(r.nom + " (" + FormatMontantPhrase(true, r.avant) + " remplacé par " + FormatMontantPhrase(true, r.apres) + ")");
        t += " Le salaire saisi depuis le dernier import est remplacé par le montant de la DADS-U pour "
            + compte(b.salairesRemplaces.size(), "salarié", "salariés") + " : " + noms(v, b.salairesRemplaces.size()) + ".";
    }
    t += ceQuiEstGarde(b);
    if (!b.anneesPartielles.empty()) {
        std::vector<std::string> v;
        for (const auto& a : b.anneesPartielles)
            v.push_back(a.nom + " (du " + dateCourte(a.debut) + " au " + dateCourte(a.fin) + " : "
                        + FormatMontantPhrase(true, a.montant) + ")");
        const size_t n = b.anneesPartielles.size();
        t += " " + compte(n, "salarié n'est déclaré", "salariés ne sont déclarés")
            + " que sur une partie de l'année, et le montant de la DADS-U devient " + (n > 1 ? "leur" : "son")
            + " salaire annuel : " + noms(v, n)
            + ". Le salaire annuel se saisit dans la liste du menu « Salariés », « Salariés de l'entreprise (DADS) », "
              "colonne « Salaire », puis « Enregistrer ».";
    }
    return t;
}

// The employees counted as one person under two NIRs, and the persons
// kept for a refused block that may declare them, each named; "" when none.
std::string identitesDADSU(const BilanDADSU& b)
{
    std::string t;
    if (!b.nirsReunis.empty()) {
        const bool un = b.nirsReunis.size() == 1;
        t += std::string(un ? " Déclaré sous deux NIR dans l'année, 1 salarié est compté comme une seule personne, ses"
                            : " Déclarés sous deux NIR dans l'année, " + std::to_string(b.nirsReunis.size())
                                 + " salariés sont comptés chacun comme une seule personne, leurs")
            + " périodes et " + (un ? "ses" : "leurs") + " montants réunis : " + noms(b.nirsReunis) + ".";
    }
    if (!b.orthographes.empty()) {
        const bool un = b.orthographes.size() == 1;
        t += " " + compte(b.orthographes.size(), "salarié du dossier", "salariés du dossier")
            + (un ? ", que la DADS-U écrit autrement, est mis à jour en gardant le nom et les prénoms de sa fiche : "
                  : ", que la DADS-U écrit autrement, sont mis à jour en gardant le nom et les prénoms de leur fiche : ")
            + noms(b.orthographes) + ".";
    }
    if (!b.jumeaux.empty()) {
        const bool un = b.jumeaux.size() == 1;
        t += std::string(un ? " 1 salarié de la DADS-U n'est pas importé : il peut être l'une ou l'autre de plusieurs personnes"
                            : " " + std::to_string(b.jumeaux.size())
                                 + " salariés de la DADS-U ne sont pas importés : chacun peut être l'une ou l'autre de plusieurs "
                                   "personnes")
            + " de mêmes nom et date de naissance (des jumeaux ?), dans le dossier ou dans la DADS-U : " + noms(b.jumeaux) + ".";
    }
    if (!b.gardesAVerifier.empty()) {
        const bool un = b.gardesAVerifier.size() == 1;
        t += " À vérifier : " + compte(b.gardesAVerifier.size(), "salarié du dossier", "salariés du dossier")
            + (un ? ", qu'un bloc refusé de la DADS-U peut déclarer, est gardé tel quel, ni mis à jour ni supprimé : "
                  : ", que des blocs refusés de la DADS-U peuvent déclarer, sont gardés tels quels, ni mis à jour ni supprimés : ")
            + noms(b.gardesAVerifier) + ".";
    }
    return t;
}

} // namespace

std::string MessageFinDADSU(const BilanDADSU& bilan, bool societeSeule)
{
    std::string t = "Import de la DADS-U terminé : "
        + std::string(bilan.nouvelleSociete ? "nouvelle entreprise « " + bilan.societe + " » créée"
                                            : "entreprise existante « " + bilan.societe + " » mise à jour");
    if (societeSeule) {
        t += " (l'entreprise seule, aucun salarié n'est importé).";
    } else {
        t += " ; salariés : " + compte(bilan.importes, "importé", "importés") + ", " + std::to_string(bilan.misAJour)
            + " mis à jour, " + compte(bilan.nonImportes, "non importé", "non importés");
        // The persons left out, named.
        if (!bilan.nonImportesNommes.empty())
            t += " (" + noms(bilan.nonImportesNommes) + ")";
        if (bilan.supprimes > 0)
            t += ", " + compte(bilan.supprimes, "supprimé", "supprimés");
        t += ".";
        if (const std::string places = PhrasePlacesOccupees(bilan.placesOccupees); !places.empty())
            t += " " + places;
        if (!bilan.salairesGardes.empty() || !bilan.salairesNuls.empty()) {
            t += " Salaire de l'année nul ou absent dans la DADS-U : ";
            if (!bilan.salairesGardes.empty())
                t += "le salaire déjà enregistré est conservé pour " + noms(bilan.salairesGardes);
            if (!bilan.salairesNuls.empty())
                t += std::string(bilan.salairesGardes.empty() ? "" : " ; ") + "le salaire est mis à 0 pour " + noms(bilan.salairesNuls);
            t += ".";
        }
        t += decisionsDADSU(bilan) + identitesDADSU(bilan);
    }
    const std::string verifier = aVerifier();
    return verifier.empty() ? t : t + " " + verifier;
}
