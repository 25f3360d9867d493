#include "ifc/ValorisationIFC.h"

#include "ifc/ContexteValorisationIFC.h"
#include "ifc/ConventionsIFC.h"
#include "ifc/FacteursIFC.h"
#include "ifc/IndemniteDepart.h"
#include "ifc/PermutationEnPlace.h"
#include "ifc/TableauxIFC.h"
#include "payroll/EtatSalarie.h"
#include "services/FormatFrancais.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/dossier/PyramideAges.h"
#include "services/WinDev.h"
#include "services/dossier/Cotisations.h"
#include "services/dossier/EtudeSociete.h"
#include "services/dossier/Rubriques.h"
#include "services/dossier/Salaries.h"
#include "platform/process/GrandesPages.h"
#include "platform/text/Encodage.h"
#include "services/tables/ChampsIFC.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <numeric>
#include <optional>
#include <span>
#include <unordered_map>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The rules of the agreements met during the run, each read once, by code.
class Conventions {
public:
    const ReglesConventionIFC& regles(const std::string& code)
    {
        const auto trouve = lues_.find(code);
        if (trouve != lues_.end())
            return trouve->second;
        return lues_.emplace(code, LitReglesConventionIFC(code)).first->second;
    }

private:
    std::unordered_map<std::string, ReglesConventionIFC> lues_;
};

float arrondi(long double valeur)
{
    return static_cast<float>(std::nearbyint(valeur));
}

// A person of the open company, as the walk in CODSOCCLI order finds it:
// its row as plain values, prepared by its first valuation.
struct PersonneSociete {
    std::string cle; // CODCLISOC
    int32_t numero = 0; // record number
    size_t lus = 0; // its compared fields kept by EcrituresSalariesIFC::garde
    uint32_t premiere = DirigeantsParCle::kAucune; // the first row of its folded key
    SalarieIFC salarie;
    // Its valuation in a category pass: the pass, its entry's index in
    // valuation order + 1 (0: no departure age or birth year, listed later,
    // or not hired yet, not listed), its warnings [debut, fin) in the passes'
    // list, its agreement.
    int categorie = 0;
    uint32_t entree = 0, debut = 0, fin = 0;
    const ReglesConventionIFC* regles = nullptr;
};

// The persons of a run in walk order, by blocks of kBloc: a person read is
// never moved, and its storage is a few large blocks, each one fault per
// large page where the system grants them.
class Personnes {
public:
    PersonneSociete& ajoute()
    {
        if (blocs_.empty() || blocs_.back().size() == kBloc) {
            blocs_.emplace_back();
            blocs_.back().reserve(kBloc);
        }
        return blocs_.back().emplace_back();
    }
    PersonneSociete& operator[](size_t rang) { return blocs_[rang / kBloc][rang % kBloc]; }
    size_t size() const { return blocs_.empty() ? 0 : (blocs_.size() - 1) * kBloc + blocs_.back().size(); }

private:
    static constexpr size_t kBloc = (size_t(4) << 20) / sizeof(PersonneSociete);
    std::vector<std::vector<PersonneSociete, AllocateurGrandesPages<PersonneSociete>>> blocs_;
};

// What valuing a person gives: its indemnity and the agreement it was
// valued under.
struct Indemnite {
    TResultatIndemnite resultat;
    const ReglesConventionIFC* regles = nullptr;
};

// Prepares and values the person `p`; its row is written when the
// preparation completed it (its first valuation only). Nothing when the
// write failed.
std::optional<Indemnite> valorise(ContexteValorisationIFC& run, Conventions& conventions,
                                  const DirigeantsParCle& lignes, EcrituresSalariesIFC& ecritures,
                                  PersonneSociete& p, std::vector<std::string>& avertissements)
{
    const std::string code = NettoieChaine(p.salarie.code, 2);
    if (const std::optional<double> rubrique = run.rubrique82001(code))
        PrepareSalarieIFC(p.salarie, code, *rubrique, &avertissements);
    else
        PrepareSalarieIFC(p.salarie, code, &avertissements);
    if (p.salarie.modifie && !ecritures.ecrit(p.numero, p.cle, p.lus, p.salarie))
        return std::nullopt;
    Indemnite i;
    i.regles = &conventions.regles(p.salarie.convention);
    p.salarie.dirigeantEtat = lignes.dirigeant(p.premiere, p.cle, CleEtatPersonne(code));
    i.resultat = run.indemnite(p.salarie, p.salarie.ageDepart(), *i.regles);
    return i;
}

// A new entry with the person's identity and departure.
EntreeIFC nouvelleEntree(const SalarieIFC& s, const TResultatIndemnite& r, const std::string& aujourdhui)
{
    EntreeIFC e;
    e.Code = s.code;
    // A text that the full cleaning gives back as it is has no blank at its
    // end either: the right trim gives it back too.
    const std::string nom = NettoieChaine(s.nom, 3);
    const std::string prenom = NettoieChaine(s.prenom, 3);
    e.Nom = MajusculeSansAccent(nom) + " " + prenom;
    e.Categorie = s.categorie;
    e.Age = static_cast<int16_t>(AgeEnAnnees(s.naissance, aujourdhui, 0));
    e.Sexe = s.sexe;
    e.PersonneLue = true;
    e.NomPrenom = nom == s.nom ? nom : NettoieChaine(s.nom, 2);
    e.NomPrenom += ' ';
    e.NomPrenom += prenom == s.prenom ? prenom : NettoieChaine(s.prenom, 2);
    e.Manuel = s.manuel == "O";
    e.AnneeDepart = r.AnneeDepart;
    e.AgeDepart = r.AgeDepart;
    return e;
}

// The column that applies: [2] for a retirement by the employer, [1] for a
// voluntary departure, 0 without departure age.
int colonneRetenue(const SalarieIFC& s)
{
    if (s.ageMiseRetraite > 0)
        return 2;
    return s.ageVolontaire > 0 ? 1 : 0;
}

void remplitMontants(const FacteursSociete& facteurs, const SalarieIFC& s, const TResultatIndemnite& r, EntreeIFC& e)
{
    const int colonne = colonneRetenue(s);
    if (colonne == 0)
        return;
    const ColonneIndemnite& c = r.Colonne[static_cast<size_t>(colonne)];
    e.NbMois = static_cast<float>(c.NbMois.valeur());
    e.Indemnite = arrondi(c.Montant.valeur());
    e.SalaireTerme = arrondi(c.Salaire.valeur());
    e.Charges = arrondi(c.Charges.valeur());
    e.HorsCharges = arrondi(static_cast<long double>(c.Montant.valeur()) - c.Charges.valeur());
    e.MarqueMinimum = c.MarqueMinimum;
    e.MarqueLicenciement = colonne == 2 ? r.MarqueLicenciement : "";
    e.AncienneteDepart = r.AncienneteDepart;
    e.AncienneteActuelle = r.AncienneteActuelle;
    const long double indemnite = e.Indemnite;
    const std::string lettre = LettreSexeIFC(e.Sexe);
    const long double actualisation = FacteurActualisationIFC(facteurs.actu, e.Age, e.AgeDepart);
    const long double survie = facteurs.survivants.survie(lettre, e.Age, e.AgeDepart);
    const long double turnover = ProbaTurnoverIFC(facteurs.turnover, ChaineEnEntier(e.Categorie), e.Age, e.AgeDepart);
    const long double prorata = ProrataIFC(e.AncienneteActuelle, e.AncienneteDepart);
    e.ValeurActuelle = arrondi(actualisation * (survie * (turnover * indemnite)));
    e.Passif = arrondi(actualisation * (survie * (turnover * (prorata * indemnite))));
    if (e.Indemnite == 0) {
        e.MarqueMinimum.clear();
        e.MarqueLicenciement.clear();
    }
}

// The amounts of an entry within what the windows and the prints hold.
bool montantsTenus(const EntreeIFC& e)
{
    const float montants[] = {e.Indemnite, e.SalaireTerme, e.Charges, e.ValeurActuelle, e.Passif};
    return std::all_of(std::begin(montants), std::end(montants), [](float m) { return MontantTenuIFC(m); });
}

// The totals of the entries' amounts, as the windows and the prints sum them,
// within what they hold.
bool totauxTenus(const EntreesIFC& entrees)
{
    long double totaux[5] = {0, 0, 0, 0, 0};
    for (const EntreeIFC& e : entrees) {
        totaux[0] += e.Indemnite;
        totaux[1] += e.SalaireTerme;
        totaux[2] += e.Charges;
        totaux[3] += e.ValeurActuelle;
        totaux[4] += e.Passif;
    }
    return std::all_of(std::begin(totaux), std::end(totaux), [](long double t) { return MontantTenuIFC(t, kTotalMaxIFC); });
}

// A listed person: zero amounts, the column's marks kept.
void remplitListe(const SalarieIFC& s, const TResultatIndemnite& r, EntreeIFC& e)
{
    const int colonne = colonneRetenue(s);
    if (colonne == 0)
        return;
    e.NbMois = e.Indemnite = e.SalaireTerme = e.Charges = e.HorsCharges = 0;
    e.AncienneteDepart = e.AncienneteActuelle = e.Passif = e.ValeurActuelle = 0;
    e.MarqueMinimum = r.Colonne[static_cast<size_t>(colonne)].MarqueMinimum;
    e.MarqueLicenciement = colonne == 2 ? r.MarqueLicenciement : "";
}

// The person the walk has just read into CLISOC, in `p`.
void personneLue(int32_t numero, EcrituresSalariesIFC& ecritures, PersonneSociete& p)
{
    p.cle = CLISOC.keyText(1);
    p.numero = numero;
    p.lus = ecritures.garde();
    SalarieIFCDuTampon(p.salarie, true);
}

// The category pass (1 to 3) of a person, 0 for none.
int passe(const PersonneSociete& p)
{
    const std::string& categorie = p.salarie.categorie;
    return p.salarie.exclu() || categorie.size() != 1 || categorie < "1" || categorie > "3" ? 0 : categorie[0] - '0';
}

} // namespace

ResultatValorisationIFC ValoriseIFC()
{
    return ValoriseIFC(PersonnelALaDate(DateDuJour(0)));
}

ResultatValorisationIFC ValoriseIFC(const PersonnelALaDate& personnel)
{
    // The categories without rates are told in one notice, once the
    // valuation's writes have ended.
    TauxManquantsRegroupes tauxManquants;
    ResultatValorisationIFC resultat;
    const std::string societe = NettoieChaine(CodeSocieteCourante, 2);
    const std::string aujourdhui = DateDuJour(0);
    const std::string anneeTravail = Gauche(aujourdhui, 4);

    ContexteValorisationIFC run(personnel);
    Conventions conventions;
    DirigeantsParCle lignes(societe);
    const std::vector<int> rubriques = RubriquesSalarieIFC();
    TransactionHF transaction;
    EcrituresSalariesIFC ecritures;
    Personnes personnes;
    std::vector<std::string> avertissements; // of the passes, in valuation order
    std::string horsLimite; // the error of the first amount past what the figures hold
    std::vector<uint64_t> valorisees; // category << 32 | rank in walk order, of the persons valued in the passes
    EntreesIFC valuees; // the entries of the passes, in valuation order
    // A category's rates are read by its first person valued: that happens
    // in category order, as one pass per category would do.
    bool tauxCharges[4] = {true, false, false, false};
    const auto valoriseEnPasse = [&](size_t rang) {
        PersonneSociete& p = personnes[rang];
        p.debut = static_cast<uint32_t>(avertissements.size());
        const std::optional<Indemnite> i = valorise(run, conventions, lignes, ecritures, p, avertissements);
        if (!i)
            return false;
        p.fin = static_cast<uint32_t>(avertissements.size());
        p.categorie = passe(p);
        valorisees.push_back(uint64_t(p.categorie) << 32 | static_cast<uint32_t>(rang));
        p.regles = i->regles;
        tauxCharges[p.categorie] = true;
        // A departure already past falls in the working year (IndemniteIFC):
        // only a person without departure age or birth year is left before it.
        if (i->resultat.AnneeDepart >= anneeTravail && PresentALaDate(p.salarie.entree, aujourdhui)) {
            valuees.push_back(nouvelleEntree(p.salarie, i->resultat, aujourdhui));
            remplitMontants(run.facteurs(), p.salarie, i->resultat, valuees.back());
            p.entree = static_cast<uint32_t>(valuees.size());
            if (horsLimite.empty() && !montantsTenus(valuees.back()))
                horsLimite = ErreurMontantIFC("Calcul des IFC", valuees.back().NomPrenom, p.salarie.progression);
        }
        return true;
    };

    // The company's persons read first, with the fields the run uses only;
    // then the three category passes in walk order (the category and
    // exclusion of a person do not change during the run): a person whose
    // lower categories have not been valued yet waits for the end.
    HParcourtRubriques("CLISOC", "CODSOCCLI", societe, rubriques, [&](int32_t numero) {
        if (CLISOC.text(clisoc::CODSOC) != societe)
            return false;
        PersonneSociete& p = personnes.ajoute();
        personneLue(numero, ecritures, p);
        p.premiere = lignes.lue(p.cle, p.salarie.categorie == "1" && p.salarie.dirigeant == "1");
        return true;
    });
    valorisees.reserve(personnes.size());
    valuees.reserve(personnes.size());
    bool reussi = ValorisePasses(
        personnes.size(), [&](size_t rang) { return passe(personnes[rang]); },
        [&](int c) { return std::all_of(tauxCharges, tauxCharges + c, [](bool t) { return t; }); }, valoriseEnPasse);

    // Entries and warnings in the order of the three passes: by category,
    // then in walk order. The entries are put in that order where they are,
    // along the cycles of the permutation: `place` gives each entry's index
    // in that order.
    std::vector<size_t> place(valuees.size());
    size_t suivante = 0;
    const ReglesConventionIFC* derniere = nullptr; // of the last person valued, in that order
    std::vector<std::string_view> listes; // the codes listed: views of the persons' codes
    listes.reserve(valuees.size());
    resultat.avertissements.reserve(avertissements.size());
    std::sort(valorisees.begin(), valorisees.end()); // no two alike
    for (const uint64_t v : valorisees) {
        const PersonneSociete& p = personnes[static_cast<uint32_t>(v)];
        for (uint32_t a = p.debut; a < p.fin; ++a)
            resultat.avertissements.push_back(std::move(avertissements[a]));
        derniere = p.regles;
        if (p.entree > 0) {
            place[p.entree - 1] = suivante++;
            listes.push_back(p.salarie.code);
        }
    }
    permuteEnPlace(valuees, place);
    EntreesIFC& entrees = resultat.entrees;
    entrees = std::move(valuees);
    entrees.reserve(personnes.size());
    for (EntreeIFC& e : entrees)
        // The entry's place in the order of the passes: the final sort
        // (TrieSalariesIFC) keeps it among equal keys.
        e.Rang = static_cast<int32_t>(&e - entrees.data()) + 1;
    // A person never moves, and a listed one is not valued again: the views
    // hold.
    std::sort(listes.begin(), listes.end());
    // Then the persons not listed yet (another category, no departure), with
    // zero amounts; a person hired after the working date is no staff of
    // that date: not listed.
    for (size_t rang = 0; reussi && rang < personnes.size(); ++rang) {
        PersonneSociete& p = personnes[rang];
        if (p.salarie.exclu() || p.entree > 0 || !PresentALaDate(p.salarie.entree, aujourdhui)
            || std::binary_search(listes.begin(), listes.end(), std::string_view(p.salarie.code)))
            continue;
        const std::optional<Indemnite> i = valorise(run, conventions, lignes, ecritures, p, resultat.avertissements);
        if (!i) {
            reussi = false;
            break;
        }
        derniere = i->regles;
        entrees.push_back(nouvelleEntree(p.salarie, i->resultat, aujourdhui));
        entrees.back().Rang = static_cast<int32_t>(entrees.size());
        remplitListe(p.salarie, i->resultat, entrees.back());
    }
    if (derniere)
        resultat.conventionNonTraitee = derniere->option(OptionConvention::NonTraitee);
    for (size_t rang = 0; rang < personnes.size() && !resultat.completionsSignalees; ++rang)
        resultat.completionsSignalees = personnes[rang].salarie.completionSignalee;
    resultat.reussi = reussi && transaction.valide();
    if (!resultat.reussi) {
        transaction.annule();
        resultat.entrees.clear();
        resultat.avertissements.clear();
        return resultat;
    }
    if (horsLimite.empty() && !totauxTenus(resultat.entrees))
        horsLimite = ErreurMontantIFC("Calcul des IFC", {}, 0);
    if (!horsLimite.empty()) {
        // An error, not a figure: no entry is given.
        resultat.horsLimite = true;
        resultat.erreurHorsLimite = std::move(horsLimite);
        resultat.entrees.clear();
        resultat.avertissements.clear();
    }
    return resultat;
}

namespace {

// A valuation's result as the windows take it: its entries into TableauxIFC,
// sorted, its warnings and its error shown (unless `dit`: a valuation given
// again, said when it ran); given back without its entries.
ResultatValorisationIFC auxFenetres(ResultatValorisationIFC resultat, bool dit = false)
{
    NbSalariesIFC = static_cast<int32_t>(resultat.entrees.size());
    TableauxIFC.remplace(std::move(resultat.entrees));
    if (!resultat.reussi)
        TableauxIFC.marqueEchec(hfDernierEchec());
    if (resultat.horsLimite) {
        TableauxIFC.marqueErreurMontant(resultat.erreurHorsLimite);
        if (!dit)
            ExecuteWinDev("ERREUR," + resultat.erreurHorsLimite);
    }
    resultat.entrees.clear();
    TrieSalariesIFC();
    AfficheAvertissementsIFC(resultat.avertissements);
    return resultat;
}

} // namespace

EntreesValorisationIFC EntreesValorisationIFC::lues()
{
    return lues(PersonnelALaDate(DateDuJour(0)));
}

EntreesValorisationIFC EntreesValorisationIFC::lues(const PersonnelALaDate& personnel)
{
    EntreesValorisationIFC e;
    e.societe = CodeSocieteCourante;
    e.actu = static_cast<float>(SOCIETE.real(societe::ACTU));
    for (size_t k = 0; k < e.turnover.size(); ++k)
        e.turnover[k] = static_cast<float>(SOCIETE.real(societe::TauxTurnover, static_cast<int>(k) + 1));
    e.depart = OptionDepartSocieteIFC();
    e.convention = SOCIETE.text(societe::CODCCN);
    e.effectifs = {static_cast<int16_t>(personnel.effectif(1)), static_cast<int16_t>(personnel.effectif(2)),
                   static_cast<int16_t>(personnel.effectif(3))};
    e.etats = SocieteEtat::lue(personnel.effectifSalarie());
    e.taux = TauxGenerauxEtat::lus();
    e.aujourdhui = DateDuJour(0);
    e.anneeParametres = AnneeParametres;
    e.edition = CodeLogiciel;
    e.donnees = RepertoireDonnees;
    e.serveur = RepertoireServeur;
    e.modeReseau = ModeReseau;
    e.lectureSeule = LectureSeule;
    e.tauxSignales = {TauxCadresSignales, TauxArticle36Signales, TauxNonCadresSignales};
    return e;
}

ResultatValorisationIFC CalculeIFCSalaries()
{
    // The former entries released first: the run does not read them.
    NbSalariesIFC = 0;
    TableauxIFC.clear();
    return auxFenetres(ValoriseIFC());
}

ResultatValorisationIFC SuiviValorisationIFC::calcule()
{
    NbSalariesIFC = 0;
    TableauxIFC.clear();
    // One count of the staff for the run and what it is kept against.
    const PersonnelALaDate personnel(DateDuJour(0));
    EntreesValorisationIFC entrees = EntreesValorisationIFC::lues(personnel);
    // The company's row, which the menus write again as they refresh it, is
    // in `entrees` as the run reads it from its buffer.
    if (gardee_ && entrees == entrees_ && HDossierInchange(dossier_, {"SOCIETE"}))
        return auxFenetres(*gardee_, true);
    gardee_.reset();
    const MarqueDossierHF avant = HMarqueDossier();
    const uint64_t commandes = CommandesWinDev;
    ResultatValorisationIFC resultat = ValoriseIFC(personnel);
    ++valorisations_;
    if (resultat.reussi && CommandesWinDev == commandes && EntreesValorisationIFC::lues(personnel) == entrees) {
        // A run that wrote nothing is kept as of its start. One that only
        // completed rows gives the same entries when run again, and the same
        // warnings but those of its completions: kept when it warned of no
        // completion, as of after its writes. No other connection may have
        // committed during the run.
        std::optional<MarqueDossierHF> dossier;
        if (HDossierInchange(avant))
            dossier = avant;
        else if (!resultat.completionsSignalees && HDossierInchangeHormisEcritures(avant))
            dossier = HMarqueDossier();
        if (dossier) {
            gardee_ = resultat;
            entrees_ = std::move(entrees);
            dossier_ = std::move(*dossier);
        }
    }
    return auxFenetres(std::move(resultat));
}

EcrituresSalariesIFC::EcrituresSalariesIFC()
    : marque_(HMarqueUnite())
    , rubriques_(RubriquesCopieSalarieIFC())
{
    for (const int r : rubriques_)
        octets_ += CLISOC.fieldBytes(r).size();
}

uint8_t* EcrituresSalariesIFC::gardes(size_t gardee)
{
    return blocs_[gardee / kParBloc].get() + gardee % kParBloc * octets_;
}

void EcrituresSalariesIFC::copie(size_t gardee)
{
    uint8_t* octets = gardes(gardee);
    for (const int r : rubriques_) {
        const std::span<const uint8_t> champ = std::as_const(CLISOC).fieldBytes(r);
        std::memcpy(octets, champ.data(), champ.size());
        octets += champ.size();
    }
}

size_t EcrituresSalariesIFC::garde()
{
    if (gardees_ % kParBloc == 0)
        blocs_.push_back(std::make_unique_for_overwrite<uint8_t[]>(kParBloc * octets_));
    copie(gardees_);
    return gardees_++;
}

bool EcrituresSalariesIFC::ecrit(int32_t numero, const std::string& cle, size_t gardee, const SalarieIFC& s)
{
    // A read-only company's rows are not written: nothing to read again.
    if (LectureSeule)
        return true;
    const bool gardees = gardee < gardees_;
    if (gardees && HInchangeDepuis(marque_)) {
        // The file's fields are those kept: put back as a read would.
        const uint8_t* octets = gardes(gardee);
        for (const int r : rubriques_) {
            const std::span<uint8_t> champ = CLISOC.fieldBytes(r);
            std::memcpy(champ.data(), octets, champ.size());
            octets += champ.size();
        }
    } else {
        ++relues_;
        HLitRubriques("CLISOC", numero, rubriques_);
        if (HEnDehors() || CLISOC.keyText(1) != cle)
            return true;
    }
    HModifieRubriques("CLISOC", numero, CopieSalarieIFC(s));
    const HFWriteStatus etat = hfLastWriteStatus();
    if (etat == HFWriteStatus::Done && gardees)
        copie(gardee);
    return etat != HFWriteStatus::Failed && etat != HFWriteStatus::NoCurrentRecord;
}

DirigeantsParCle::DirigeantsParCle(const std::string& societe)
    : sur_(std::none_of(societe.begin(), societe.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x80 || std::isalpha(static_cast<unsigned char>(c));
    }))
{
}

bool DirigeantsParCle::plie(const std::string& cle) const
{
    pli_.assign(cle);
    for (char& c : pli_) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return true;
}

size_t DirigeantsParCle::place(std::string_view pli) const
{
    const size_t masque = places_.size() - 1;
    for (size_t i = std::hash<std::string_view>()(pli) & masque;; i = (i + 1) & masque) {
        const uint32_t p = places_[i];
        if (p == 0 || premieres_[p - 1].pli() == pli)
            return i;
    }
}

void DirigeantsParCle::agrandit()
{
    places_.assign(std::max<size_t>(64, places_.size() * 2), 0);
    for (size_t i = 0; i < premieres_.size(); ++i)
        places_[place(premieres_[i].pli())] = static_cast<uint32_t>(i + 1);
}

char* DirigeantsParCle::espace(size_t taille)
{
    constexpr size_t kBloc = 64 * 1024;
    if (taille > libre_) {
        libre_ = std::max(kBloc, taille);
        textes_.push_back(std::make_unique_for_overwrite<char[]>(libre_));
        suivant_ = textes_.back().get();
    }
    char* texte = suivant_;
    suivant_ += taille;
    libre_ -= taille;
    return texte;
}

uint32_t DirigeantsParCle::lue(const std::string& cle, bool dirigeant)
{
    if (!plie(cle)) {
        sur_ = false;
        return kAucune;
    }
    if (4 * (premieres_.size() + 1) > 3 * places_.size())
        agrandit();
    const size_t i = place(pli_);
    if (places_[i] != 0)
        return places_[i] - 1;
    const bool autre = cle != pli_;
    char* texte = espace(pli_.size() * (autre ? 2 : 1));
    std::memcpy(texte, pli_.data(), pli_.size());
    if (autre)
        std::memcpy(texte + pli_.size(), cle.data(), cle.size());
    premieres_.push_back({texte, static_cast<uint32_t>(pli_.size()), autre, dirigeant});
    places_[i] = static_cast<uint32_t>(premieres_.size());
    return places_[i] - 1;
}

std::optional<bool> DirigeantsParCle::dirigeant(const std::string& propre, const std::string& cle) const
{
    if (!sur_ || cle != propre || !plie(cle) || places_.empty())
        return std::nullopt;
    const uint32_t i = places_[place(pli_)];
    if (i == 0)
        return std::nullopt;
    return dirigeant(i - 1, propre, cle);
}

std::optional<bool> DirigeantsParCle::dirigeant(uint32_t premiere, const std::string& propre,
                                                const std::string& cle) const
{
    if (!sur_ || cle != propre || premiere >= premieres_.size())
        return std::nullopt;
    // The first row of that folded key: another spelling is no match.
    const Premiere& p = premieres_[premiere];
    return cle == p.orthographe() && p.dirigeant;
}

NonEvaluesIFC NonEvaluesIFC::lus(const PersonnelALaDate& personnel)
{
    NonEvaluesIFC n;
    for (size_t c = 1; c <= 3; ++c) {
        n.saisis[c] = personnel.saisis()[c][0];
        n.entres[c] = personnel.effectifs()[c][0] - personnel.saisis()[c][0];
    }
    n.autres = personnel.saisis()[4][0];
    // The fields the valuation's exclusion and the names read; the buffer
    // and the position are the caller's.
    const std::string societe = CompleteChaine(CodeSocieteCourante, 8);
    const std::vector<uint8_t> garde = CLISOC.save();
    HParcourtRubriques("CLISOC", "CODSOCCLI", societe,
                       {clisoc::CODCLI, clisoc::CODSOC, clisoc::NOM, clisoc::PRENOM, clisoc::CATEGORIE,
                        clisoc::Dirigeant, clisoc::DateEntreprise},
                       [&](int32_t) {
                           if (CLISOC.text(clisoc::CODSOC) != societe)
                               return false;
                           const std::string categorie = CLISOC.text(clisoc::CATEGORIE);
                           SalarieIFC s;
                           s.categorie = categorie;
                           s.dirigeant = CLISOC.text(clisoc::Dirigeant);
                           if (s.exclu() && categorie == "1"
                               && PresentALaDate(CLISOC.text(clisoc::DateEntreprise), personnel.date()))
                               n.dirigeants.push_back(NettoieChaine(CLISOC.text(clisoc::NOM), 2) + " "
                                                      + NettoieChaine(CLISOC.text(clisoc::PRENOM), 2));
                           return true;
                       });
    CLISOC.restore(garde);
    return n;
}

NonEvaluesIFC NonEvaluesIFC::lus()
{
    return lus(PersonnelALaDate(DateDuJour(0)));
}

std::string SaisisParEffectifIFC(const std::array<int, 4>& saisis, int autres, int* nombre)
{
    static const char* const singulier[4] = {"", "cadre", "article 36", "non cadre"};
    static const char* const pluriel[4] = {"", "cadres", "articles 36", "non cadres"};
    std::vector<std::string> effectifs;
    int total = 0;
    for (size_t c = 1; c <= 3; ++c) {
        const int n = saisis[c];
        if (n <= 0)
            continue;
        effectifs.push_back(std::to_string(n) + " " + (n == 1 ? singulier[c] : pluriel[c]));
        total += n;
    }
    if (autres > 0) {
        effectifs.push_back(std::to_string(autres) + (autres == 1 ? " autre salarié" : " autres salariés"));
        total += autres;
    }
    if (nombre)
        *nombre = total;
    if (total == 0)
        return {};
    return EnumerationFrancaise(effectifs) + (total == 1 ? " saisi par son seul effectif" : " saisis par leur seul effectif")
        + " dans la pyramide des âges";
}

namespace {

// Those of `nonEvalues` in the categories `retenues`: the directors named
// (« le dirigeant DURAND Paul »), the persons counted by number alone;
// `seuls` when some are counted so and nobody entered in those categories
// is valued beside them.
struct Exclus {
    std::string noms;
    size_t nommes = 0;
    std::string comptes;
    int saisis = 0;
    size_t groupes = 0; // categories (and « Autres ») counted
    bool seuls = false;
};

Exclus exclus(const std::array<bool, 4>& retenues, const NonEvaluesIFC& nonEvalues)
{
    Exclus e;
    // The directors are executives.
    const std::vector<std::string>& dirigeants = nonEvalues.dirigeants;
    e.nommes = retenues[1] ? dirigeants.size() : 0;
    if (e.nommes > 0)
        e.noms = (e.nommes == 1 ? "le dirigeant " : "les dirigeants ") + EnumerationFrancaise(dirigeants);
    std::array<int, 4> saisis{};
    bool entres = false;
    for (size_t c = 1; c <= 3; ++c) {
        if (!retenues[c])
            continue;
        saisis[c] = nonEvalues.saisis[c];
        e.groupes += saisis[c] > 0 ? 1 : 0;
        entres = entres || nonEvalues.entres[c] != 0;
    }
    // Those of no category, where the sentence covers the whole staff.
    const int autres = retenues[1] && retenues[2] && retenues[3] ? nonEvalues.autres : 0;
    e.groupes += autres > 0 ? 1 : 0;
    e.comptes = SaisisParEffectifIFC(saisis, autres, &e.saisis);
    e.seuls = !entres && e.saisis > 0;
    return e;
}

// « du dirigeant DURAND Paul et de 3 non cadres saisis … », the staff of
// persons none of whom is valued.
std::string composition(const Exclus& e)
{
    const auto de = [](const std::string& texte) {
        if (texte.rfind("le ", 0) == 0)
            return "du " + texte.substr(3);
        if (texte.rfind("les ", 0) == 0)
            return "des " + texte.substr(4);
        return "de " + texte;
    };
    if (e.comptes.empty())
        return de(e.noms);
    if (e.noms.empty())
        return de(e.comptes);
    return de(e.noms) + " et " + de(e.comptes);
}

} // namespace

std::string ExclusValorisationIFC(const std::array<bool, 4>& retenues, const NonEvaluesIFC& nonEvalues)
{
    const Exclus e = exclus(retenues, nonEvalues);
    if (e.noms.empty() && e.comptes.empty())
        return {};
    if (e.seuls)
        return ", qui se composent " + composition(e)
            + (e.nommes + static_cast<size_t>(e.saisis) == 1 ? ", qui n'est pas évalué" : ", dont aucun n'est évalué");
    std::string texte = ", sauf ";
    if (e.comptes.empty())
        texte += e.noms;
    else if (e.noms.empty())
        texte += e.comptes;
    else if (e.nommes == 1 && e.groupes == 1)
        texte += e.noms + " et " + e.comptes;
    else
        texte += e.noms + ", ainsi que " + e.comptes;
    const bool un = e.nommes + static_cast<size_t>(e.saisis) == 1;
    return texte + (un ? ", qui n'est pas évalué" : ", qui ne sont pas évalués");
}

std::string ExclusValorisationIFC(const std::array<bool, 4>& retenues)
{
    return ExclusValorisationIFC(retenues, NonEvaluesIFC::lus());
}

std::string PhraseIndemnitesCalculeesIFC(const std::array<bool, 4>& retenues, const NonEvaluesIFC& nonEvalues)
{
    const Exclus e = exclus(retenues, nonEvalues);
    int nombre = static_cast<int>(std::count(retenues.begin() + 1, retenues.end(), true));
    const bool tous = nombre == 3;
    std::string phrase = "Indemnités calculées pour";
    if (tous) {
        phrase += " tout le personnel";
    } else {
        static const char* const libelles[4] = {"", " les cadres", " les articles 36", " les non cadres"};
        for (size_t c = 1; c <= 3; ++c) {
            if (!retenues[c])
                continue;
            phrase += libelles[c];
            if (c < 3 && --nombre > 0)
                phrase += " et";
        }
    }
    // Nobody valued: one sentence on whom the staff is made of.
    if (e.seuls)
        return "Aucune indemnité n'est calculée pour" + phrase.substr(std::string("Indemnités calculées pour").size())
            + (tous ? ", qui se compose " : ", qui se composent ") + composition(e) + ".";
    return phrase + ExclusValorisationIFC(retenues, nonEvalues) + ".";
}

std::string PhraseIndemnitesCalculeesIFC(const std::array<bool, 4>& retenues)
{
    return PhraseIndemnitesCalculeesIFC(retenues, NonEvaluesIFC::lus());
}

std::string AvecReglesAppliqueesIFC(std::string phrase)
{
    const std::string mention = MentionReglesIFC(ChaineEnEntier(AnneeParametres));
    if (mention.empty())
        return phrase;
    const bool point = !phrase.empty() && phrase.back() == '.';
    if (point)
        phrase.pop_back();
    return phrase + " (" + mention + ")" + (point ? "." : "");
}

std::vector<int32_t> OrdreSalariesIFC(std::span<const EntreeIFC> entrees)
{
    const size_t n = entrees.size();
    // Each entry's key and place in the valuation's order, read once.
    std::vector<std::string> cles(n);
    std::vector<int32_t> rangs(n);
    for (size_t i = 0; i < n; ++i) {
        const EntreeIFC& e = entrees[i];
        cles[i] = Utf8VersCp1252(AffichageSyntheseIFC ? e.AnneeDepart : e.Nom);
        rangs[i] = e.Rang;
    }
    std::vector<int32_t> ordre(n);
    std::iota(ordre.begin(), ordre.end(), 1);
    // Byte order of the Windows-1252 texts (compare: unsigned characters),
    // then the valuation's order, whatever order the entries are in.
    std::sort(ordre.begin(), ordre.end(), [&](int32_t a, int32_t b) {
        const size_t i = static_cast<size_t>(a - 1), j = static_cast<size_t>(b - 1);
        const int c = cles[i].compare(cles[j]);
        return c != 0 ? c < 0 : rangs[i] != rangs[j] ? rangs[i] < rangs[j]
                                                     : a < b;
    });
    return ordre;
}

void TrieSalariesIFC()
{
    TableauxIFC.reordonne(OrdreSalariesIFC(TableauxIFC.entrees(std::max(NbSalariesIFC, 0))));
}

void TrieEntreesIFC(EntreesIFC& entrees)
{
    // An order of the entries is a permutation of them.
    if (std::optional<std::vector<size_t>> place = placesDeOrdre(OrdreSalariesIFC(entrees)))
        permuteEnPlace(entrees, *place);
}
