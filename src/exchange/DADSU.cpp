#include "exchange/DADSU.h"

#include "exchange/ImportDADS_p.h"
#include "exchange/LignesDADSU_p.h"
#include "platform/process/FichierOrdinaire.h"
#include "platform/process/NativePath.h"
#include "platform/text/DateCalendaire.h"
#include "platform/text/Encodage.h"
#include "platform/text/Nombres.h"
#include "services/BoiteMessage.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/WinDev.h"
#include "services/dossier/ControlesSalarie.h"
#include "services/dossier/Conventions.h"
#include "services/dossier/TablesLegales.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <set>
#include <tuple>
#include <sys/stat.h>
#include <unistd.h>

const char* const kVersionsDADSU = "V01X06,V01X07,V01X08,V01X09,V01X10,V01X11,V01X12,V01X13,V01X14,V01X15,V01X16";
const char* const kNaturesDADSU = "01,02";

namespace {

namespace fs = std::filesystem;

constexpr std::streamoff kTailleMax = 256LL * 1024 * 1024;

std::string droite(const std::string& t)
{
    return NettoieChaine(t, 2);
}

// A name or first names folded: upper case, without accents (those of
// capitals too: lower-cased first), a hyphen read as a blank, blanks
// trimmed and single; its words kept apart.
std::string norme(const std::string& t)
{
    std::string m = MajusculeSansAccent(Minuscule(t));
    std::replace(m.begin(), m.end(), '-', ' ');
    return NettoieChaine(m, 3);
}

// A name or first names of the file as a person's card keeps them (their
// first kLongueurNomFiche characters), compared as norme does.
std::string normeFiche(const std::string& t)
{
    return t.size() <= kLongueurNomFiche ? norme(t) : norme(CoupeCaracteres(t, kLongueurNomFiche));
}

// A folded name or first names without their blanks: "Jean-Pierre", "JEAN
// PIERRE" and "JeanPierre" are one.
std::string serre(std::string t)
{
    std::erase(t, ' ');
    return t;
}

bool ascii(std::string_view t)
{
    return std::none_of(t.begin(), t.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// True when `valeur` is one of the first 24 items of the comma-separated
// list (those DecoupeCaractere gives), not empty; compared where they are.
bool dansListe(std::string_view valeur, std::string_view liste)
{
    for (int i = 0; i < 24; ++i) {
        const size_t virgule = liste.find(',');
        const std::string_view item = liste.substr(0, virgule);
        if (!item.empty() && item == valeur)
            return true;
        if (virgule == std::string_view::npos)
            return false;
        liste.remove_prefix(virgule + 1);
    }
    return false;
}

// The category pair of a period from its two rubrics.
void categories(const std::string& statut, const std::string& conv, PeriodeDADSU& p)
{
    p.categorieLue = !statut.empty() || !conv.empty();
    if (!statut.empty()) {
        const int v = PartieEntiere(statut);
        p.categorie = v == 1 || v == 2 ? '1' : '3';
        p.categorieConvention = v == 1 || v == 2 ? '2' : '4';
        return;
    }
    if (conv.empty())
        return;
    static constexpr char kTable[8][2] = {{'3', '4'}, {'3', '4'}, {'3', '4'}, {'1', '1'}, {'1', '2'}, {'3', '3'}, {'3', '4'}, {'3', '5'}};
    const int v = PartieEntiere(conv);
    const int i = v >= 0 && v <= 7 ? v : 0;
    p.categorie = kTable[i][0];
    p.categorieConvention = kTable[i][1];
}

// A value quoted in a message: cut, so that 400 digits stay readable.
std::string cite(const std::string& valeur)
{
    return "« " + (valeur.size() > 24 ? CoupeCaracteres(valeur, 20) + "..." : valeur) + " »";
}

// A DDMMYYYY date of the calendar, years 1800 to 2199.
bool dateDuCalendrier(const std::string& t)
{
    if (t.size() != 8 || t.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const auto nombre = [&t](size_t debut, size_t chiffres) {
        int n = 0;
        for (size_t i = debut; i < debut + chiffres; ++i)
            n = n * 10 + (t[i] - '0');
        return n;
    };
    const int jour = nombre(0, 2), mois = nombre(2, 2), an = nombre(4, 4);
    return an >= 1800 && an <= 2199 && DateCalendaire(an, mois, jour);
}

// An amount as the file writes it: digits, then a dot and decimals; below a
// billion, so that its whole part is a number.
bool montantLisible(const std::string& t)
{
    const size_t point = t.find('.');
    const std::string entier = t.substr(0, point);
    const std::string decimales = point == std::string::npos ? "" : t.substr(point + 1);
    if (entier.empty() || entier.find_first_not_of("0123456789") != std::string::npos
        || decimales.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const size_t chiffres = entier.size() - std::min(entier.find_first_not_of('0'), entier.size());
    return chiffres <= 9;
}

// Why an amount of a period is none ("" when it is one, in `centimes`):
// not written as the file writes amounts, negative, or above the highest
// salary an import takes. "-0" is the amount 0. Decimals past the cent are
// rounded to it; `entier` is the amount's whole part.
std::string fauteMontant(const std::string& t, int64_t& centimes, int32_t& entier)
{
    centimes = 0;
    entier = 0;
    const bool moins = !t.empty() && t[0] == '-';
    const std::string chiffres = moins ? t.substr(1) : t;
    if (!montantLisible(chiffres))
        return "montant illisible ";
    const size_t point = chiffres.find('.');
    entier = PartieEntiere(chiffres);
    const std::string decimales = point == std::string::npos ? "" : chiffres.substr(point + 1);
    int64_t fraction = 0;
    for (size_t i = 0; i < 2; ++i)
        fraction = fraction * 10 + (i < decimales.size() ? decimales[i] - '0' : 0);
    centimes = int64_t{entier} * 100 + fraction + (decimales.size() > 2 && decimales[2] >= '5' ? 1 : 0);
    if (moins && chiffres.find_first_not_of("0.") != std::string::npos)
        return "montant négatif ";
    if (centimes > static_cast<int64_t>(import_dads::kSalaireMax) * 100)
        return "montant impossible ";
    return {};
}

// The rubrics the model takes, and where each goes.
enum Champ : uint8_t {
    Aucun,
    // company block
    Siren,
    NomSociete,
    Complement,
    Nic,
    DebutDeclaration,
    FinDeclaration,
    Ape,
    AdresseSociete1,
    AdresseSociete6,
    CodePostalSociete,
    VilleSociete,
    // employee block
    Nir,
    NomNaissance,
    NomUsage,
    Prenoms,
    Naissance,
    Sexe,
    Adresse1,
    Adresse6,
    CodePostal,
    Ville,
    Entree,
    Idcc,
    // period block
    Debut,
    Fin,
    Montant1,
    Montant2,
    Montant3,
    Statut,
    CategorieConvention,
    NombreChamps
};

struct Rubrique {
    std::string_view code;
    Champ champ;
    // The longest value the norm allows, in characters, blanks around it
    // apart (a SIREN, an amount and the activity code as they may be
    // printed).
    uint8_t longueur;
};

// Grouped by record, in the order of kEnregistrements.
constexpr Rubrique kRubriques[] = {
    {"S20.G01.00.001", Siren, 11},
    {"S20.G01.00.002", NomSociete, 80},
    {"S20.G01.00.008", Nic, 5},
    {"S20.G01.00.003.001", DebutDeclaration, 8},
    {"S20.G01.00.003.002", FinDeclaration, 8},
    {"S20.G01.00.009.001", AdresseSociete1, 38},
    {"S20.G01.00.009.006", AdresseSociete6, 38},
    {"S20.G01.00.009.010", CodePostalSociete, 5},
    {"S20.G01.00.009.012", VilleSociete, 32},
    {"S30.G01.00.001", Nir, 13},
    {"S30.G01.00.002", NomNaissance, 80},
    {"S30.G01.00.004", NomUsage, 80},
    {"S30.G01.00.003", Prenoms, 40},
    {"S30.G01.00.009", Naissance, 8},
    {"S30.G01.00.007", Sexe, 2},
    {"S30.G01.00.008.001", Adresse1, 38},
    {"S30.G01.00.008.006", Adresse6, 38},
    {"S30.G01.00.008.010", CodePostal, 5},
    {"S30.G01.00.008.012", Ville, 32},
    {"S40.G10.05.016", Idcc, 4},
    {"S40.G01.00.001", Debut, 8},
    {"S40.G01.00.003", Fin, 8},
    {"S40.G28.05.029.001", Montant1, 20},
    {"S40.G40.00.035.001", Montant2, 20},
    {"S40.G10.05.015.002", Statut, 2},
    {"S40.G10.05.015.001", CategorieConvention, 2},
    {"S45.G01.00.001.001", Entree, 8},
    {"S45.G05.15.001.001", Montant3, 20},
    {"S80.G01.00.001.002", Complement, 5},
    {"S80.G01.00.006", Ape, 6},
};

constexpr std::array<uint8_t, NombreChamps> longueursMax()
{
    std::array<uint8_t, NombreChamps> a{};
    for (const Rubrique& r : kRubriques)
        a[r.champ] = r.longueur;
    return a;
}
constexpr std::array<uint8_t, NombreChamps> kLongueursMax = longueursMax();

// The rubrics of each record: its code ("S20"), then where they lie in kRubriques.
struct Enregistrement {
    std::string_view code;
    size_t premiere, fin;
};

constexpr Enregistrement kEnregistrements[] = {
    {"S20", 0, 9},
    {"S30", 9, 19},
    {"S40", 19, 26},
    {"S45", 26, 28},
    {"S80", 28, 30},
};

constexpr bool rubriquesGroupees()
{
    size_t suivante = 0;
    for (const Enregistrement& e : kEnregistrements) {
        if (e.premiere != suivante)
            return false;
        for (size_t i = e.premiere; i < e.fin; ++i)
            if (kRubriques[i].code.substr(0, 3) != e.code || kRubriques[i].code[3] != '.')
                return false;
        suivante = e.fin;
    }
    return suivante == std::size(kRubriques);
}
static_assert(rubriquesGroupees());

std::string_view codeDe(Champ c)
{
    for (const Rubrique& r : kRubriques)
        if (r.champ == c)
            return r.code;
    return {};
}

Champ champDe(std::string_view code)
{
    // Only the rubrics of the same record are compared.
    if (code.size() < 4 || code[0] != 'S')
        return Aucun;
    for (const Enregistrement& e : kEnregistrements) {
        if (e.code[1] != code[1] || e.code[2] != code[2])
            continue;
        for (size_t i = e.premiere; i < e.fin; ++i)
            if (kRubriques[i].code == code)
                return kRubriques[i].champ;
        return Aucun;
    }
    return Aucun;
}

// The declaration's nature, a rubric of the file more than of a company.
constexpr std::string_view kNature = "S20.G01.00.004.001";

constexpr uint64_t kEmpreinteVide = 0x84222325CBF29CE4ULL;

// The fingerprint `h` followed by the line `l`, read eight bytes at a time.
uint64_t melange(uint64_t h, std::string_view l)
{
    constexpr uint64_t k = 0x9E3779B97F4A7C15ULL;
    size_t i = 0;
    for (; i + 8 <= l.size(); i += 8) {
        uint64_t mot;
        std::memcpy(&mot, l.data() + i, 8);
        h = (h ^ mot) * k;
        h ^= h >> 29;
    }
    uint64_t reste = 0;
    for (size_t j = l.size(); j > i; --j)
        reste = reste << 8 | static_cast<unsigned char>(l[j - 1]);
    // The length closes the line: two lines are never read as one.
    h = (h ^ reste ^ (static_cast<uint64_t>(l.size()) << 56)) * k;
    return h ^ (h >> 29);
}

// The values of one block: the first line of each rubric gives it (a block
// runs up to the next line that starts a block of its kind).
struct Bloc {
    std::array<std::string, NombreChamps> valeurs;
    std::bitset<NombreChamps> vues;
    // Read from a line whose bytes were not text of the file's encoding, or
    // that was no whole rubric: not taken for right.
    std::bitset<NombreChamps> abimees;
    // True when the value is the block's (the first of its rubric).
    bool pose(Champ c, std::string_view v, bool abimee)
    {
        if (c == Aucun || vues[c])
            return false;
        vues.set(c);
        abimees[c] = abimee;
        valeurs[c] = v;
        return true;
    }
    const std::string& operator[](Champ c) const { return valeurs[c]; }
    void vide()
    {
        for (size_t i = 0; i < valeurs.size(); ++i)
            if (vues[i])
                valeurs[i].clear();
        vues.reset();
        abimees.reset();
    }
};

// Builds the model from the lines of a file, one at a time: companies on
// "S20.G01.00.001", employees on "S30.G01.00.001", periods on
// "S40.G01.00.001". What it keeps between lines is the block being read.
class LecteurDADSU {
public:
    explicit LecteurDADSU(TDADSU& d)
        : d_(d)
        , societe_(&d)
        , salarie_(&d)
    {
    }

    // `abimee`: the line's bytes were not text of the file's encoding (read
    // as Windows-1252 all the same).
    void ligne(std::string_view l, bool abimee = false)
    {
        ++d_.lignesLues;
        size_t virgule = l.find(',');
        // Blanks a writer pads a line with after its closing quote are no
        // part of its value.
        if (const size_t fin = l.find_last_not_of(" \t");
            virgule != std::string_view::npos && fin != std::string_view::npos && fin + 1 < l.size() && fin > virgule + 1
            && GuillemetDADSU(l[fin]) && GuillemetDADSU(l[virgule + 1]))
            l = l.substr(0, fin + 1);
        const std::string_view code = virgule == std::string_view::npos ? std::string_view() : l.substr(0, virgule);
        // A rubric the model takes is a rubric code, unchecked.
        const Champ c = champDe(code);
        const bool codeLu = virgule != std::string_view::npos && (c != Aucun || CodeRubriqueDADSU(code));
        const bool rubrique = codeLu && virgule + 1 < l.size() && GuillemetDADSU(l[virgule + 1]);
        const int enregistrement = ouvreBlocs(l, code, c);
        // The lines of an employee's block, as they stand, tell a block given
        // again line for line.
        if (dansSalarie_ && (enregistrement < 0 || (enregistrement >= 30 && enregistrement <= 79)))
            empreinte_ = melange(empreinte_, l);
        if (rubrique) {
            d_.rubriqueVue = true;
        } else if (l.find_first_not_of(" \t\r\f\v") != std::string_view::npos) {
            if (d_.ligneNonRubrique == 0) {
                d_.ligneNonRubrique = d_.lignesLues;
                // Its start only: a message quotes a few characters of it.
                d_.texteNonRubrique = std::string(l.substr(0, 256));
            }
            // A line of no record is told whose when a line of a record
            // comes: the first line of a block that lacks it, else a line of
            // the block it stands in (what is left of a value cut, unless
            // it is shaped as a rubric).
            if (!codeLu && enregistrement < 0)
                retientAbimee(l, !formeDeRubrique(l, virgule));
            else if (!codeLu)
                horsRubrique(l);
        }
        if (virgule == std::string_view::npos)
            return;
        const std::string_view valeur
            = l.size() > virgule + 2 ? l.substr(virgule + 2, l.size() - virgule - 3) : std::string_view();
        std::string pourquoi = defaut(l, virgule, codeLu, rubrique);
        if (pourquoi.empty() && c != Aucun && valeur.size() > kLongueursMax[c])
            pourquoi = tropLongue(code, valeur, c);
        if (!pourquoi.empty())
            signale(pourquoi, code.substr(0, 4) == "S90.");
        if (!versionVue_ && code == "S10.G01.00.011") {
            versionVue_ = true;
            d_.FixeVersion(SupprimeEspaces(std::string(valeur)));
        }
        if (!natureVue_ && code == kNature) {
            natureVue_ = true;
            d_.FixeNature(SupprimeEspaces(std::string(valeur)));
        }
        // The end record: the "S90" rubrics close the file.
        if (code.substr(0, 4) == "S90.")
            d_.finPresente = true;
        else if (!code.empty() && code[0] == 'S')
            d_.finPresente = false;

        Bloc* bloc = nullptr;
        if (dansSociete_ && c != Aucun && c <= VilleSociete)
            bloc = &societeLue_;
        else if (dansSalarie_ && c >= Nir && c <= Idcc)
            bloc = &salarieLu_;
        else if (dansPeriode_ && c >= Debut)
            bloc = &periodeLue_;
        if (bloc && bloc != &societeLue_)
            repetee(c, valeur);
        precedente_ = bloc && bloc->pose(c, valeur, abimee || !pourquoi.empty()) ? Precedente{bloc, c} : Precedente{};
    }

    void termine()
    {
        rendAbimee();
        fermeSociete();
        // Nothing is read from a file of a norm version not taken.
        if (!d_.VersionAcceptee())
            for (XSociete& s : d_.societes)
                s = XSociete(&d_);
    }

private:
    // Why a line of a comma is no whole rubric, in French: a carriage
    // return in it; after a rubric code (`codeLu`), no quoted value, or a
    // value without its closing quote at the end of the line (cut by a line
    // end, or incomplete). Empty when it is one.
    std::string defaut(std::string_view l, size_t virgule, bool codeLu, bool rubrique) const
    {
        const std::string_view code = l.substr(0, virgule);
        const auto ligne = [this] { return "la ligne " + std::to_string(d_.lignesLues); };
        if (const size_t retour = l.find('\r'); retour != std::string_view::npos)
            return ligne() + " contient un retour chariot " + (retour > virgule + 1 ? "au milieu de" : "avant")
                + " sa valeur" + rubriqueCitee(code);
        if (!codeLu)
            return {};
        if (!rubrique)
            return ligne() + rubriqueCitee(code) + " n'a pas de valeur entre apostrophes";
        if (l.size() == virgule + 2 || !GuillemetDADSU(l.back()))
            return "la valeur de " + ligne() + rubriqueCitee(code)
                + " n'a pas d'apostrophe fermante : elle est coupée ou incomplète";
        return {};
    }

    static std::string rubriqueCitee(std::string_view code)
    {
        return " (rubrique " + import_dads::TexteVisible(std::string(code.substr(0, 40))) + ")";
    }

    // Why a value is longer than its rubric allows, in French; empty when it
    // is not.
    std::string tropLongue(std::string_view code, std::string_view valeur, Champ c) const
    {
        const size_t max = kLongueursMax[c];
        const size_t debut = valeur.find_first_not_of(" \t");
        if (debut == std::string_view::npos)
            return {};
        valeur = valeur.substr(debut, valeur.find_last_not_of(" \t") + 1 - debut);
        // Characters, not bytes: a UTF-8 letter is one.
        const size_t caracteres = static_cast<size_t>(std::count_if(
            valeur.begin(), valeur.end(), [](char o) { return (static_cast<unsigned char>(o) & 0xC0) != 0x80; }));
        if (caracteres <= max)
            return {};
        return "la valeur de la ligne " + std::to_string(d_.lignesLues) + rubriqueCitee(code) + " est trop longue : "
            + std::to_string(caracteres) + " caractères pour " + std::to_string(max) + " au plus";
    }

    // The record of a line: the two digits of its "Sdd." start (blanks before
    // it apart), whatever follows; -1 when it has none (what is left of a
    // line cut, or no rubric at all).
    static int enregistrementDe(std::string_view l)
    {
        l.remove_prefix(std::min(l.size(), l.find_first_not_of(" \t")));
        if (l.size() < 4 || l[0] != 'S' || l[1] < '0' || l[1] > '9' || l[2] < '0' || l[2] > '9' || l[3] != '.')
            return -1;
        return (l[1] - '0') * 10 + (l[2] - '0');
    }

    // Opens the blocks the line begins; its record. A block begins at its
    // first line, whatever it is: a company's at a SIREN, at an "S20" line
    // after lines of other records, or at any line of a company or an
    // employee outside every company; an employee's at a NIR, at an "S30"
    // line after lines of other records, or at a line of his records
    // ("S31" to "S79") outside every employee; a period's at its start, or
    // at a value of a period outside every period of the employee, or at a
    // second end of the period. A block that does not begin with its opening rubric
    // cannot be read: it is never merged into the one before, and a line of
    // a damaged record kept aside just before it was its first.
    int ouvreBlocs(std::string_view l, std::string_view code, Champ c)
    {
        const int e = enregistrementDe(l);
        // The declaration's nature may stand before the first SIREN: it opens
        // nothing and leaves the block it stands in open.
        if (e < 0 || (e == 20 && code == kNature))
            return e;
        const bool siren = e == 20 && c == Siren;
        if (siren || (e == 20 && (precedent_ < 20 || precedent_ > 29)) || (!dansSociete_ && e >= 20 && e <= 89))
            ouvreSociete(siren);
        if (dansSociete_) {
            const bool nir = e == 30 && c == Nir;
            if (nir || (e == 30 && precedent_ != 30) || (!dansSalarie_ && e >= 31 && e <= 79))
                ouvreSalarie(nir);
            // The period rubrics the model takes, its own (the agreement
            // number is the employee's).
            const bool dePeriode = e == 40 && c >= Debut && c <= CategorieConvention;
            if (dansSalarie_ && dePeriode && (c == Debut || !dansPeriode_ || (c == Fin && periodeLue_.vues[Fin])))
                ouvrePeriode(c == Debut);
        }
        // A damaged line kept aside that opened nothing is the block's it
        // stands in.
        rendAbimee();
        precedent_ = e;
        return e;
    }

    // The number of the line a block that lacks its opening line begins
    // at: the damaged line kept aside just before, else this one.
    std::string premiereLigne()
    {
        const size_t n = ligneAbimee_ != 0 ? ligneAbimee_ : d_.lignesLues;
        ligneAbimee_ = 0;
        abimee_.clear();
        resteDe_ = {};
        return std::to_string(n);
    }

    void ouvreSociete(bool siren)
    {
        if (siren)
            rendAbimee();
        fermeSociete();
        dansSociete_ = true;
        if (!siren)
            signale("la ligne " + premiereLigne() + " devrait ouvrir le bloc de l'entreprise par son SIREN (rubrique S20.G01.00.001)");
    }

    void ouvreSalarie(bool nir)
    {
        if (nir)
            rendAbimee();
        fermeSalarie();
        dansSalarie_ = true;
        debutSalarie_ = ligneAbimee_ != 0 ? ligneAbimee_ : d_.lignesLues;
        empreinte_ = kEmpreinteVide;
        if (!nir)
            salarie_.anomalie = "la ligne " + premiereLigne() + " devrait ouvrir le bloc du salarié par son NIR (rubrique S30.G01.00.001)";
    }

    // A period without its start refuses its employee: its values cannot
    // be told from those of the period before.
    void ouvrePeriode(bool debut)
    {
        if (debut)
            rendAbimee();
        fermePeriode();
        dansPeriode_ = true;
        debutPeriode_ = d_.lignesLues;
        d_.periodesPresentes = true;
        if (!debut)
            signale("la ligne " + premiereLigne()
                    + " devrait ouvrir la période d'emploi par sa date de début (rubrique S40.G01.00.001)");
    }

    // A line shaped as a rubric (a code, a comma, a quoted value) whose
    // record cannot be read: the first line of the block that follows, when
    // that one lacks its opening line, else a line of the block it stands in.
    static bool formeDeRubrique(std::string_view l, size_t virgule)
    {
        return virgule != std::string_view::npos && virgule >= 4 && virgule <= 40 && l.size() >= virgule + 3
            && GuillemetDADSU(l[virgule + 1]) && GuillemetDADSU(l.back())
            && l.substr(0, virgule).find_first_of(" \t'\"") == std::string_view::npos;
    }

    // `reste`: the line may be what is left of the value before it, cut.
    void retientAbimee(std::string_view l, bool reste)
    {
        if (ligneAbimee_ != 0 || d_.finPresente)
            return;
        ligneAbimee_ = d_.lignesLues;
        abimee_ = "la ligne " + std::to_string(d_.lignesLues) + " n'est pas une rubrique DADS-U ("
            + cite(import_dads::TexteVisible(std::string(l.substr(0, 40)))) + ")";
        resteDe_ = reste ? precedente_ : Precedente{};
    }

    // The damaged line kept aside, a fault of the block being read; the
    // value it may be the rest of is not taken for right either.
    void rendAbimee()
    {
        if (ligneAbimee_ == 0)
            return;
        if (dansSociete_) {
            signale(abimee_);
            if (resteDe_.bloc)
                resteDe_.bloc->abimees.set(resteDe_.champ);
        }
        ligneAbimee_ = 0;
        abimee_.clear();
        resteDe_ = {};
    }

    // A rubric of an employee's identity or of a period given twice in it:
    // which value is right cannot be told, nor whether a period's start and
    // end were lost between them. The "S45" rubrics stand apart (their
    // record may come again), and so does the agreement number, given once
    // a period.
    void repetee(Champ c, std::string_view valeur)
    {
        if (c == Entree || c == Montant3 || (c == Idcc && !dansPeriode_))
            return;
        Bloc& b = c == Idcc ? periodeLue_ : c >= Debut ? periodeLue_
                                                       : salarieLu_;
        if (!b.vues[c]) {
            if (c == Idcc)
                b.pose(c, valeur, false);
            return;
        }
        signale("la ligne " + std::to_string(d_.lignesLues) + " donne une seconde fois la rubrique " + std::string(codeDe(c))
                + (&b == &periodeLue_ ? " de la période d'emploi de la ligne " + std::to_string(debutPeriode_)
                                      : " du bloc du salarié de la ligne " + std::to_string(debutSalarie_)));
    }

    // A fault of a line: in an employee's block he is refused, elsewhere
    // (or in the end record) the file; in a company's block, the file's
    // refusal names the block and its employees when it ends.
    void signale(const std::string& pourquoi, bool fin = false)
    {
        if (dansSalarie_ && !fin) {
            if (salarie_.anomalie.empty())
                salarie_.anomalie = pourquoi;
        } else if (d_.ligneCoupee.empty()) {
            d_.ligneCoupee = pourquoi;
            nommeSociete_ = dansSociete_ && !fin;
        }
    }

    // A line of a record that is no rubric, in a company's block before the
    // end record.
    void horsRubrique(std::string_view l)
    {
        if (!dansSociete_ || d_.finPresente)
            return;
        signale("la ligne " + std::to_string(d_.lignesLues) + " n'est pas une rubrique DADS-U ("
                + cite(import_dads::TexteVisible(std::string(l.substr(0, 40)))) + ")");
    }

    // The value of a date rubric as YYYYMMDD; a value that is no date is
    // the employee's fault (and `lue` false).
    std::string date(const Bloc& b, Champ c, bool* lue = nullptr)
    {
        const std::string t = NettoieChaine(b[c], 3);
        if (lue)
            *lue = true;
        if (t.empty())
            return t;
        if (!dateDuCalendrier(t)) {
            faute("date impossible " + cite(b[c]), c);
            if (lue)
                *lue = false;
            return InverseDate(t, 0);
        }
        // Eight digits: InverseDate's result, taken where the parts are.
        std::string inversee;
        inversee.reserve(8);
        inversee.append(t, 4, 4).append(t, 2, 2).append(t, 0, 2);
        return inversee;
    }

    void faute(const std::string& quoi, Champ c)
    {
        if (salarie_.anomalie.empty())
            salarie_.anomalie = quoi + " (" + std::string(codeDe(c)) + ")";
    }

    void fermePeriode()
    {
        if (!dansPeriode_)
            return;
        dansPeriode_ = false;
        PeriodeDADSU p;
        p.ligne = static_cast<uint32_t>(debutPeriode_);
        p.debut = date(periodeLue_, Debut);
        p.fin = date(periodeLue_, Fin);
        // A period without its start or its end could run on to any day: its
        // employee cannot be told a leaver or not.
        for (const Champ c : {Debut, Fin})
            if (NettoieChaine(periodeLue_[c], 3).empty() && salarie_.anomalie.empty())
                salarie_.anomalie = "la période d'emploi de la ligne " + std::to_string(debutPeriode_) + " n'a pas de date de "
                    + (c == Debut ? "début" : "fin") + " (rubrique " + std::string(codeDe(c)) + ")";
        bool pris = false;
        for (const Champ c : {Montant1, Montant2, Montant3}) {
            const std::string t = NettoieChaine(periodeLue_[c], 3);
            if (t.empty())
                continue;
            int64_t centimes = 0;
            int32_t entier = 0;
            if (const std::string pourquoi = fauteMontant(t, centimes, entier); !pourquoi.empty()) {
                faute(pourquoi + cite(periodeLue_[c]), c);
                continue;
            }
            // The first amount whose whole part is not 0 is taken, cents and all.
            if (!pris && entier != 0) {
                p.montant = static_cast<double>(centimes) / 100;
                pris = true;
            }
        }
        categories(periodeLue_[Statut], periodeLue_[CategorieConvention], p);
        salarie_.AjoutePeriode(p);
        periodeLue_.vide();
    }

    void fermeSalarie()
    {
        if (!dansSalarie_)
            return;
        // The periods first: their faults are the employee's.
        fermePeriode();
        dansSalarie_ = false;
        const Bloc& b = salarieLu_;
        XSalarie& x = salarie_;
        x.nir = b[Nir];
        x.nomNaissance = b[NomNaissance];
        x.nomUsage = b[NomUsage];
        x.prenoms = b[Prenoms];
        x.naissance = date(b, Naissance, &x.naissanceLue);
        if (b.vues[NomNaissance])
            d_.nomsNaissancePresents = true;
        identite(b, x);
        x.sexe = b[Sexe].empty() ? "" : std::to_string(PartieEntiere(b[Sexe]));
        x.adresse1 = b[Adresse1];
        x.adresse2 = b[Adresse6];
        x.codePostal = b[CodePostal];
        x.ville = b[Ville];
        x.entree = date(b, Entree);
        const std::string idcc = Gauche(droite(b[Idcc]), 4);
        x.idcc = idcc;
        if (!idcc.empty()) {
            const std::string c = d_.ConventionIDCC(idcc);
            if (!c.empty())
                x.convention = c;
        }
        x.ageTauxPlein = x.naissance.empty() || !x.anomalie.empty() ? 0 : AgeTauxPlein(x.naissance);
        if (NettoieChaine(x.nomNaissance, 3).empty() && NettoieChaine(x.nomUsage, 3).empty())
            faute("aucun nom", NomNaissance);
        x.ligne = static_cast<uint32_t>(debutSalarie_);
        x.empreinte = empreinte_;
        societe_.AjouteSalarie(std::move(x));
        salarie_ = XSalarie(&d_);
        salarieLu_.vide();
    }

    // Names and a birth date a person may have: one given wrong (a control
    // character, bytes that are no text, a name longer than any, no first
    // name, a birth before 1900 or after today, none) makes the employee one
    // refused, who may be any person bearing what the file gives right.
    void identite(const Bloc& b, XSalarie& x)
    {
        for (const Champ c : {NomNaissance, NomUsage, Prenoms}) {
            if (import_dads::NomLisible(b[c]) && !b.abimees[c])
                continue;
            faute(std::string(c == Prenoms ? "prénoms illisibles " : "nom illisible ") + cite(import_dads::TexteVisible(b[c])), c);
            (c == Prenoms ? x.prenomsLus : x.nomsLus) = false;
        }
        if (x.prenomsLus && NettoieChaine(x.prenoms, 3).empty())
            faute("aucun prénom", Prenoms);
        if (NettoieChaine(b[Naissance], 3).empty()) {
            faute("aucune date de naissance", Naissance);
            x.naissanceLue = false;
            return;
        }
        d_.naissancesPresentes = true;
        if (!x.naissanceLue)
            return;
        if (b.abimees[Naissance] || x.naissance < "19000101" || x.naissance > aujourdhui_) {
            faute("date de naissance impossible " + cite(import_dads::TexteVisible(b[Naissance])), Naissance);
            x.naissanceLue = false;
        }
    }

    // What the person card refuses of the employee as the file gives him,
    // in French naming the rubric; empty when it takes him.
    static std::string refusFiche(const XSalarie& x)
    {
        SaisieFicheSalarie f;
        // A declared employee, never a director.
        f.categorie = "3";
        f.nom = x.nomUsage.empty() ? x.nomNaissance : x.nomUsage;
        // A file without the sex rubric leaves the card's as it is.
        if (!x.sexe.empty())
            f.sexe = x.sexe;
        f.naissance = x.naissance;
        f.entree = x.EntreeDeclaree();
        const int64_t centimes = std::llround(x.TotalMontants() * 100);
        f.salaire = std::to_string(centimes / 100) + "." + std::to_string(centimes % 100 / 10) + std::to_string(centimes % 10);
        const RefusSalarie r = RefusFicheSalarie(f);
        const std::string entree = *f.entree == x.entree ? std::string(codeDe(Entree)) : std::string(codeDe(Debut));
        switch (r.champ) {
        case ChampSalarie::Aucun: return {};
        case ChampSalarie::Sexe: return "sexe inconnu " + cite(import_dads::TexteVisible(x.sexe)) + " (" + std::string(codeDe(Sexe)) + ")";
        case ChampSalarie::Entree:
            if (f.entree->empty())
                return "aucune date d'entrée (" + entree + ")";
            return "date d'entrée le " + DateFormatee(*f.entree, false) + ", qui devrait suivre sa naissance le "
                + DateFormatee(x.naissance, false) + " (" + entree + ")";
        default: return r.message;
        }
    }

    // A period given again (same dates and amount, in one block of the
    // employee or another) counts once: the first stays, the others are
    // named by their lines.
    void uneFoisChaquePeriode(XSociete& s, size_t i)
    {
        std::vector<PeriodeDADSU>& v = s.salaries[i].periodes;
        const auto meme = [](const PeriodeDADSU& a, const PeriodeDADSU& b) {
            return a.montant == b.montant && a.debut == b.debut && a.fin == b.fin && !a.debut.empty() && !a.fin.empty();
        };
        // A few periods, as most employees have, are compared two by two;
        // more, or one given twice, are sorted.
        constexpr size_t kPeu = 8;
        bool aTrier = v.size() > kPeu;
        for (size_t k = 1; k < v.size() && !aTrier; ++k)
            for (size_t j = 0; j < k && !aTrier; ++j)
                aTrier = meme(v[j], v[k]);
        if (!aTrier)
            return;
        ordre_.resize(v.size());
        for (uint32_t k = 0; k < ordre_.size(); ++k)
            ordre_[k] = k;
        std::sort(ordre_.begin(), ordre_.end(), [&v](uint32_t a, uint32_t b) {
            return std::tie(v[a].debut, v[a].fin, v[a].montant, a) < std::tie(v[b].debut, v[b].fin, v[b].montant, b);
        });
        retirees_.assign(v.size(), false);
        bool repetee = false;
        for (size_t k = 1; k < ordre_.size(); ++k)
            if (meme(v[ordre_[k - 1]], v[ordre_[k]]))
                retirees_[ordre_[k]] = repetee = true;
        if (!repetee)
            return;
        size_t gardees = 0;
        for (size_t k = 0; k < v.size(); ++k) {
            if (retirees_[k]) {
                s.periodesRepetees.emplace_back(i, v[k].ligne);
                continue;
            }
            if (gardees != k)
                v[gardees] = std::move(v[k]);
            ++gardees;
        }
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(gardees), v.end());
    }

    // The year the company's block declares: its end's, else its start's
    // (DDMMYYYY), else that of the latest end of a period.
    static std::string anneeDeclaree(const XSociete& s)
    {
        for (const std::string* date : {&s.fin, &s.debut}) {
            const std::string d = SupprimeEspaces(*date);
            if (d.size() == 8 && QueDesChiffres(d))
                return d.substr(4);
        }
        std::string fin;
        for (const XSalarie& x : s.salaries)
            for (const PeriodeDADSU& p : x.periodes)
                if (p.fin.size() == 8)
                    fin = std::max(fin, p.fin);
        return fin.substr(0, 4);
    }

    // The employee's periods wholly outside the year declared, beside
    // periods of that year, are left out, each kept in `periodesHorsAnnee`:
    // their amount is another year's salary. An employee of no period of
    // the year keeps his (a later hire, a leaver of before).
    static void horsAnnee(XSociete& s, size_t i)
    {
        if (s.annee.size() != 4)
            return;
        const std::string premier = s.annee + "0101", dernier = s.annee + "1231";
        std::vector<PeriodeDADSU>& v = s.salaries[i].periodes;
        const auto dehors = [&](const PeriodeDADSU& p) {
            return (p.fin.size() == 8 && p.fin < premier) || (p.debut.size() == 8 && p.debut > dernier && p.fin > dernier);
        };
        if (std::all_of(v.begin(), v.end(), dehors))
            return;
        for (const PeriodeDADSU& p : v)
            if (dehors(p))
                s.periodesHorsAnnee.push_back({i, p.ligne, p.debut, p.fin});
        std::erase_if(v, dehors);
    }

    // A company's block and its employees, named for the file's refusal.
    static std::string blocSociete(const XSociete& s)
    {
        const std::string nom = NettoieChaine(s.nom, 3);
        std::string t = "ce bloc, « " + import_dads::TexteVisible(nom.size() > 40 ? CoupeCaracteres(nom, 30) + "..." : nom) + " », ";
        if (s.salaries.empty())
            return t + "ne déclare aucun salarié";
        t += "déclare " + std::to_string(s.salaries.size())
            + (s.salaries.size() > 1 ? " salariés, qui ne sont pas importés : " : " salarié, qui n'est pas importé : ");
        constexpr size_t kNomsMax = 20;
        for (size_t i = 0; i < s.salaries.size() && i < kNomsMax; ++i)
            t += (i ? ", " : "") + s.salaries[i].Designation();
        if (s.salaries.size() > kNomsMax)
            t += " et " + std::to_string(s.salaries.size() - kNomsMax) + " autres";
        return t;
    }

    void fermeSociete()
    {
        if (!dansSociete_)
            return;
        fermeSalarie();
        dansSociete_ = false;
        const Bloc& b = societeLue_;
        XSociete& s = societe_;
        s.nom = b[NomSociete];
        if (!b[Complement].empty()) {
            s.siret = b[Siren] + b[Complement];
            s.nom += " " + b[Complement];
        } else {
            s.siret = b[Siren] + b[Nic];
        }
        s.debut = b[DebutDeclaration];
        s.fin = b[FinDeclaration];
        s.ape = droite(b[Ape]);
        s.adresse = NettoieChaine(droite(b[AdresseSociete1]) + " " + droite(b[AdresseSociete6]), 2);
        s.codePostal = droite(b[CodePostalSociete]);
        s.ville = droite(b[VilleSociete]);
        // An employee without any period is no employee of the year; the
        // salary of the year, every period of the employee taken together, is
        // bound as each amount is.
        s.ReunitIdentites();
        s.annee = anneeDeclaree(s);
        for (size_t i = 0; i < s.salaries.size(); ++i) {
            XSalarie& x = s.salaries[i];
            uneFoisChaquePeriode(s, i);
            if (x.periodes.empty() && x.anomalie.empty())
                x.anomalie = "aucune période d'emploi (" + std::string(codeDe(Debut)) + ")";
            if (x.TotalMontants() > import_dads::kSalaireMax && x.anomalie.empty())
                x.anomalie = "salaire de l'année impossible « " + std::to_string(static_cast<int64_t>(x.TotalMontants()))
                    + " » (" + std::string(codeDe(Montant1)) + ")";
            if (x.anomalie.empty())
                x.anomalie = refusFiche(x);
            // An employee the file gives right keeps his periods of the
            // year only.
            if (x.anomalie.empty())
                horsAnnee(s, i);
        }
        if (nommeSociete_) {
            d_.ligneCoupee += " ; " + blocSociete(s);
            nommeSociete_ = false;
        }
        d_.societes.push_back(std::move(s));
        societe_ = XSociete(&d_);
        societeLue_.vide();
    }

    TDADSU& d_;
    const std::string aujourdhui_ = SupprimeEspaces(DateSysteme());
    XSociete societe_;
    XSalarie salarie_;
    Bloc societeLue_, salarieLu_, periodeLue_;
    // The block that took the value of the last rubric line read, and its
    // field; none when that line gave no block a value.
    struct Precedente {
        Bloc* bloc = nullptr;
        Champ champ = Aucun;
    };
    Precedente precedente_;
    // The value the damaged line kept aside may be the rest of.
    Precedente resteDe_;
    // The record of the last line that had one (the nature's apart).
    int precedent_ = -1;
    // The employee's block: its first line and the fingerprint of its lines;
    // the period's first line.
    size_t debutSalarie_ = 0, debutPeriode_ = 0;
    // A line shaped as a rubric whose record cannot be read, kept aside
    // until the next line with a record tells whose it is: its number (0
    // when none) and its fault.
    size_t ligneAbimee_ = 0;
    std::string abimee_;
    uint64_t empreinte_ = kEmpreinteVide;
    // The periods of an employee in order, and those given again (buffers).
    std::vector<uint32_t> ordre_;
    std::vector<bool> retirees_;
    // The file is refused for a line of the company's block: its refusal
    // names the block when it ends.
    bool nommeSociete_ = false;
    bool dansSociete_ = false, dansSalarie_ = false, dansPeriode_ = false;
    bool versionVue_ = false, natureVue_ = false;
};

} // namespace

TElementDADSU TElementDADSU::DepuisLigne(const std::string& ligne)
{
    const size_t virgule = ligne.find(',');
    if (virgule == std::string::npos)
        return {"", ""};
    std::string valeur;
    if (ligne.size() > virgule + 2)
        valeur = ligne.substr(virgule + 2, ligne.size() - virgule - 3);
    return {ligne.substr(0, virgule), valeur};
}

void TSequenceDADSU::Stock::ajoute(std::string_view ligne, size_t debut)
{
    // As TElementDADSU::DepuisLigne.
    Place p{0, 0, 0, 0};
    const size_t virgule = ligne.find(',');
    if (virgule != std::string_view::npos) {
        p.code = static_cast<uint32_t>(debut);
        p.longueurCode = static_cast<uint32_t>(virgule);
        if (ligne.size() > virgule + 2) {
            p.valeur = static_cast<uint32_t>(debut + virgule + 2);
            p.longueurValeur = static_cast<uint32_t>(ligne.size() - virgule - 3);
        }
    }
    places.push_back(p);
}

TSequenceDADSU::TSequenceDADSU(const std::vector<std::string>& lignes)
{
    auto s = std::make_shared<Stock>();
    size_t taille = 0;
    for (const std::string& l : lignes)
        taille += l.size();
    s->texte.reserve(taille);
    s->places.reserve(lignes.size());
    for (const std::string& l : lignes) {
        const size_t debut = s->texte.size();
        s->texte += l;
        s->ajoute(l, debut);
    }
    fin_ = s->places.size();
    stock_ = std::move(s);
}

TSequenceDADSU::TSequenceDADSU(std::string texte)
{
    auto s = std::make_shared<Stock>();
    s->texte = std::move(texte);
    DecoupeDADSU decoupe(s->texte);
    std::string_view ligne;
    for (size_t debut = 0; decoupe.suivante(ligne, debut);)
        s->ajoute(ligne, debut);
    s->places.shrink_to_fit();
    fin_ = s->places.size();
    stock_ = std::move(s);
}

std::string_view TSequenceDADSU::code(size_t i) const
{
    const Place& p = stock_->places[debut_ + i];
    return std::string_view(stock_->texte).substr(p.code, p.longueurCode);
}

std::string_view TSequenceDADSU::valeur(size_t i) const
{
    const Place& p = stock_->places[debut_ + i];
    return std::string_view(stock_->texte).substr(p.valeur, p.longueurValeur);
}

TElementDADSU TSequenceDADSU::Element(size_t i) const
{
    return {std::string(code(i)), std::string(valeur(i))};
}

std::string TSequenceDADSU::Valeur(const std::string& code, int n) const
{
    int vu = 0;
    for (size_t i = 0; i < Nombre(); ++i)
        if (this->code(i) == code && ++vu >= std::max(n, 1))
            return std::string(valeur(i));
    return {};
}

long TSequenceDADSU::IndexDe(const std::string& code, long depuis) const
{
    for (size_t i = static_cast<size_t>(std::max(depuis, 0L)); i < Nombre(); ++i)
        if (this->code(i) == code)
            return static_cast<long>(i);
    return -1;
}

TSequenceDADSU TSequenceDADSU::SousSequence(long premier, long fin) const
{
    TSequenceDADSU s;
    s.stock_ = stock_;
    const size_t p = std::min<size_t>(static_cast<size_t>(std::max(premier, 0L)), Nombre());
    const size_t f = std::min<size_t>(static_cast<size_t>(std::max(fin, 0L)), Nombre());
    s.debut_ = debut_ + p;
    s.fin_ = debut_ + std::max(p, f);
    return s;
}

std::vector<TSequenceDADSU> TSequenceDADSU::Decoupe(const std::string& code) const
{
    std::vector<TSequenceDADSU> blocs;
    long i = IndexDe(code, 0);
    while (i >= 0) {
        const long suivant = IndexDe(code, i + 1);
        blocs.push_back(SousSequence(i, suivant < 0 ? static_cast<long>(Nombre()) : suivant));
        i = suivant;
    }
    return blocs;
}

std::string XSalarie::Designation() const
{
    // Names as a message can show them: control characters made visible,
    // a name longer than any cut.
    const auto montre = [](const std::string& t) {
        const std::string n = import_dads::TexteVisible(NettoieChaine(t, 3));
        return n.size() > 40 ? CoupeCaracteres(n, 30) + "..." : n;
    };
    const std::string designation = NettoieChaine(montre(nomUsage.empty() ? nomNaissance : nomUsage) + " " + montre(prenoms), 3);
    const std::string numero = montre(nir);
    return (designation.empty() ? std::string() : designation + " ") + (numero.empty() ? "(sans NIR)" : "(NIR " + numero + ")");
}

std::string XSalarie::Nom() const
{
    const std::string& nom = nomUsage.empty() ? nomNaissance : nomUsage;
    if (nom.size() <= kLongueursMax[NomUsage] && prenoms.size() <= kLongueursMax[Prenoms])
        return import_dads::TexteVisible(NettoieChaine(nom + " " + prenoms, 3));
    const auto cite = [](const std::string& t, size_t longueur) {
        std::string v = NettoieChaine(t, 3);
        if (v.size() > longueur) {
            std::string coupe = CoupeCaracteres(v, longueur);
            if (coupe.size() < v.size())
                v = std::move(coupe) + "…";
        }
        return import_dads::TexteVisible(std::move(v));
    };
    return NettoieChaine(cite(nom, kLongueursMax[NomUsage]) + " " + cite(prenoms, kLongueursMax[Prenoms]), 3);
}

std::string XSalarie::EntreeDeclaree() const
{
    const std::string debut = DebutPeriodes();
    return !EstVide(entree) && (debut.empty() || entree < debut) ? entree : debut;
}

std::string XSalarie::DebutPeriodes() const
{
    std::string r;
    for (const PeriodeDADSU& p : periodes)
        if (!p.debut.empty() && (r.empty() || p.debut < r))
            r = p.debut;
    return r;
}

std::string XSalarie::FinPeriodes() const
{
    std::string r;
    for (const PeriodeDADSU& p : periodes)
        if (p.fin >= r)
            r = p.fin;
    return r;
}

double XSalarie::TotalMontants() const
{
    // Summed in cents, so that the total is the file's to the cent.
    int64_t centimes = 0;
    for (const PeriodeDADSU& p : periodes)
        if (p.montant >= 0)
            centimes += std::llround(p.montant * 100);
    return static_cast<double>(centimes) / 100;
}

const PeriodeDADSU* XSalarie::PeriodeCategorie(const std::string& date) const
{
    const PeriodeDADSU* couvrante = nullptr;
    const PeriodeDADSU* derniere = nullptr;
    for (const PeriodeDADSU& p : periodes) {
        if (!p.categorieLue)
            continue;
        if (!p.debut.empty() && p.debut <= date && (p.fin.empty() || date <= p.fin))
            couvrante = &p;
        if (!derniere || p.fin >= derniere->fin)
            derniere = &p;
    }
    return couvrante ? couvrante : derniere;
}

std::string XSalarie::CategoriePeriodes(const std::string& date) const
{
    const PeriodeDADSU* p = PeriodeCategorie(date);
    return std::string(1, p ? p->categorie : '3');
}

std::string XSalarie::CategorieConventionPeriodes(const std::string& date) const
{
    const PeriodeDADSU* p = PeriodeCategorie(date);
    return std::string(1, p ? p->categorieConvention : '4');
}

namespace {

// First names of one person: equal, or one the first words of the other
// ("Jean" and "Jean Pierre"); folded.
bool prenomsCompatibles(const std::string& a, const std::string& b)
{
    const std::string& court = a.size() <= b.size() ? a : b;
    const std::string& entier = a.size() <= b.size() ? b : a;
    return serre(court) == serre(entier) || (entier.compare(0, court.size(), court) == 0 && entier[court.size()] == ' ');
}

// Where two blocks of one NIR part: "" when they are one person's (a name
// in common, first names and birth date alike, what either block leaves out
// apart).
std::string identitesDifferentes(const XSalarie& a, const XSalarie& b)
{
    const std::string na = NettoieChaine(a.naissance, 3), nb = NettoieChaine(b.naissance, 3);
    const bool dates = !na.empty() && !nb.empty() && na != nb;
    const std::string nomsA[] = {serre(norme(a.nomNaissance)), serre(norme(a.nomUsage))};
    const std::string nomsB[] = {serre(norme(b.nomNaissance)), serre(norme(b.nomUsage))};
    const auto aucun = [](const std::string(&n)[2]) { return n[0].empty() && n[1].empty(); };
    bool commun = false;
    for (const std::string& x : nomsA)
        for (const std::string& y : nomsB)
            commun = commun || (!x.empty() && x == y);
    const bool noms = !aucun(nomsA) && !aucun(nomsB) && !commun;
    const std::string pa = norme(a.prenoms), pb = norme(b.prenoms);
    const bool prenoms = !pa.empty() && !pb.empty() && !prenomsCompatibles(pa, pb);
    std::string ecart = noms && prenoms ? "sous un autre nom et un autre prénom"
        : noms                          ? "sous un autre nom"
        : prenoms                       ? "sous un autre prénom"
                                        : "";
    if (dates)
        ecart += ecart.empty() ? "avec une autre date de naissance"
            : noms && prenoms  ? ", et avec une autre date de naissance"
                               : " et avec une autre date de naissance";
    return ecart;
}

// What tells one NIR's identities apart as a key, for blocks that give all
// of it: a name of theirs, the first word of the first names and the birth
// date (identitesDifferentes then decides).
std::string cleIdentiteNIR(const std::string& nir, const std::string& nom, const XSalarie& x)
{
    const std::string prenoms = norme(x.prenoms);
    return nir + '\n' + nom + '\n' + prenoms.substr(0, prenoms.find(' ')) + '\n' + NettoieChaine(x.naissance, 3);
}

// The block gives a name, first names and a birth date: it can be found by
// cleIdentiteNIR.
bool identiteComplete(const XSalarie& x)
{
    return !(norme(x.nomNaissance).empty() && norme(x.nomUsage).empty()) && !norme(x.prenoms).empty()
        && !NettoieChaine(x.naissance, 3).empty();
}

// The fault of an employee whose NIR another identity's block carries.
std::string nirPartage(const XSalarie& lui, const XSalarie& autre, const std::string& ecart)
{
    const auto ligne = [](const XSalarie& x) { return std::to_string(x.ligne); };
    const std::string nom = autre.Nom();
    return "son bloc de la ligne " + ligne(lui) + " a le même NIR que celui de " + (nom.empty() ? "l'autre salarié" : nom)
        + " à la ligne " + ligne(autre) + ", " + ecart + " (" + std::string(codeDe(Nir)) + ")";
}

} // namespace

void XSociete::AjouteSalarie(XSalarie x)
{
    // Blocks without a NIR are no one's: each stays on its own.
    if (XSalarie* deja = x.nir.empty() ? nullptr : SalarieParNIR(x.nir)) {
        // A NIR mistyped as another person's: his block and the other's
        // are refused, neither taken for the other. A third block of the NIR
        // joins the identity it has, found by key (a NIR of many identities
        // costs a look-up a block); a block leaving part of its identity out
        // is compared with the first only.
        std::string ecart = identitesDifferentes(*deja, x);
        const bool complete = identiteComplete(x);
        const std::string noms[] = {serre(norme(x.nomNaissance)), serre(norme(x.nomUsage))};
        for (const std::string& nom : noms) {
            if (ecart.empty() || !complete || nom.empty())
                continue;
            const auto [premier, dernier] = autresIdentites_.equal_range(cleIdentiteNIR(x.nir, nom, x));
            for (auto it = premier; it != dernier && !ecart.empty(); ++it)
                if (identitesDifferentes(salaries[it->second], x).empty()) {
                    deja = &salaries[it->second];
                    ecart.clear();
                }
        }
        if (!ecart.empty()) {
            if (deja->anomalie.empty())
                deja->anomalie = nirPartage(*deja, x, ecart);
            if (x.anomalie.empty())
                x.anomalie = nirPartage(x, *deja, ecart);
            if (complete)
                for (size_t n = 0; n < std::size(noms); ++n)
                    if (!noms[n].empty() && (n == 0 || noms[n] != noms[0]))
                        autresIdentites_.emplace(cleIdentiteNIR(x.nir, noms[n], x), salaries.size());
            salaries.push_back(std::move(x));
            return;
        }
        const size_t i = static_cast<size_t>(deja - salaries.data());
        const auto [premier, dernier] = autresBlocs_.equal_range(i);
        const auto meme = [&x](const auto& autre) { return autre.second == x.empreinte; };
        if (deja->empreinte == x.empreinte || std::any_of(premier, dernier, meme)) {
            blocsRepetes.emplace_back(i, x.ligne);
            return;
        }
        autresBlocs_.emplace(i, x.empreinte);
        for (const PeriodeDADSU& p : x.periodes)
            deja->AjoutePeriode(p);
        if (deja->anomalie.empty())
            deja->anomalie = std::move(x.anomalie);
        return;
    }
    salaries.push_back(std::move(x));
}

void XSociete::indexeNIR() const
{
    if (indexesNIR_ > salaries.size()) {
        parNIR_.clear();
        indexesNIR_ = 0;
    }
    for (; indexesNIR_ < salaries.size(); ++indexesNIR_) {
        parNIR_.emplace(salaries[indexesNIR_].nir, indexesNIR_);
        for (const std::string& nir : salaries[indexesNIR_].autresNIR)
            parNIR_.emplace(nir, indexesNIR_);
    }
}

namespace {

// Two employees' periods cover a day in common (a period given again, same
// dates and amount, apart: it counts once). Sorted by their starts, each
// compared with the latest end of the other's before it.
bool periodesSeChevauchent(const XSalarie& a, const XSalarie& b)
{
    const auto datee = [](const PeriodeDADSU& p) { return !p.debut.empty() && !p.fin.empty(); };
    std::set<std::tuple<std::string, std::string, double>> deA;
    std::vector<std::tuple<std::string, std::string, bool>> periodes; // start, end, b's
    for (const PeriodeDADSU& p : a.periodes)
        if (datee(p)) {
            deA.emplace(p.debut, p.fin, p.montant);
            periodes.emplace_back(p.debut, p.fin, false);
        }
    for (const PeriodeDADSU& p : b.periodes)
        if (datee(p) && !deA.count({p.debut, p.fin, p.montant}))
            periodes.emplace_back(p.debut, p.fin, true);
    std::sort(periodes.begin(), periodes.end());
    std::string finA, finB;
    for (const auto& [debut, fin, deB] : periodes) {
        const std::string& autre = deB ? finA : finB;
        if (!autre.empty() && debut <= autre)
            return true;
        std::string& sienne = deB ? finB : finA;
        sienne = std::max(sienne, fin);
    }
    return false;
}

// The fault of an employee whose identity another NIR's block carries too,
// when they cannot be one person (`pourquoi`).
std::string identitePartagee(const XSalarie& lui, const XSalarie& autre, const std::string& pourquoi)
{
    return "son bloc de la ligne " + std::to_string(lui.ligne) + " a les mêmes nom, prénoms et date de naissance que celui de la ligne "
        + std::to_string(autre.ligne) + " sous un autre NIR (" + import_dads::TexteVisible(autre.nir) + "), " + pourquoi + " ("
        + std::string(codeDe(Nir)) + ")";
}

} // namespace

void XSociete::ReunitIdentites()
{
    std::unordered_map<std::string, size_t> premiers;
    // Where each employee goes: himself, or the one he joins.
    std::vector<size_t> cibles(salaries.size());
    bool reunion = false;
    for (size_t i = 0; i < salaries.size(); ++i) {
        cibles[i] = i;
        XSalarie& x = salaries[i];
        if (x.nir.empty() || !x.nomsLus || !x.prenomsLus || !x.naissanceLue || !identiteComplete(x))
            continue;
        // The name a card keeps: the usage name, else the birth name.
        const std::string& nom = normeFiche(x.nomUsage).empty() ? x.nomNaissance : x.nomUsage;
        const auto [connu, nouveau] = premiers.emplace(CleIdentiteDADSU(nom, x.naissance) + '\n' + serre(normeFiche(x.prenoms)), i);
        XSalarie& p = salaries[connu->second];
        if (nouveau || p.nir == x.nir || std::find(p.autresNIR.begin(), p.autresNIR.end(), x.nir) != p.autresNIR.end())
            continue;
        // Periods overlapping: two persons of one name and birth date, or a
        // NIR given wrong; a third NIR in a year: NIRs given wrong. Neither
        // is taken for the other.
        const std::string pourquoi = !p.autresNIR.empty() ? "alors que ce salarié a déjà deux NIR dans l'année"
            : periodesSeChevauchent(p, x)                 ? "et leurs périodes d'emploi se chevauchent"
                                                          : "";
        if (!pourquoi.empty()) {
            if (p.anomalie.empty())
                p.anomalie = identitePartagee(p, x, pourquoi);
            if (x.anomalie.empty())
                x.anomalie = identitePartagee(x, p, pourquoi);
            continue;
        }
        for (const PeriodeDADSU& periode : x.periodes)
            p.AjoutePeriode(periode);
        if (p.anomalie.empty())
            p.anomalie = std::move(x.anomalie);
        p.autresNIR.push_back(x.nir);
        nirsReunis.push_back({connu->second, x.nir, x.ligne});
        cibles[i] = connu->second;
        reunion = true;
    }
    if (!reunion)
        return;
    // The employees joined leave `salaries`; every place kept is moved.
    std::vector<size_t> places(salaries.size());
    size_t gardes = 0;
    for (size_t i = 0; i < salaries.size(); ++i) {
        places[i] = gardes;
        if (cibles[i] != i)
            continue;
        if (gardes != i)
            salaries[gardes] = std::move(salaries[i]);
        ++gardes;
    }
    salaries.erase(salaries.begin() + static_cast<std::ptrdiff_t>(gardes), salaries.end());
    const auto place = [&](size_t i) { return places[cibles[i]]; };
    for (auto& [salarie, ligne] : blocsRepetes)
        salarie = place(salarie);
    for (auto& [salarie, ligne] : periodesRepetees)
        salarie = place(salarie);
    for (NIRReuni& r : nirsReunis)
        r.salarie = place(r.salarie);
    std::unordered_multimap<size_t, uint64_t> blocs;
    for (const auto& [salarie, empreinte] : autresBlocs_)
        blocs.emplace(place(salarie), empreinte);
    autresBlocs_ = std::move(blocs);
    for (auto& [cle, salarie] : autresIdentites_)
        salarie = place(salarie);
    parNIR_.clear();
    parIdentite_.clear();
    refus_.clear();
    refusParPaire_.clear();
    refusEpars_.clear();
    indexesNIR_ = indexesIdentite_ = indexesRefus_ = 0;
}

void XSociete::indexeIdentites() const
{
    if (indexesIdentite_ > salaries.size()) {
        parIdentite_.clear();
        indexesIdentite_ = 0;
    }
    for (; indexesIdentite_ < salaries.size(); ++indexesIdentite_) {
        const XSalarie& x = salaries[indexesIdentite_];
        parIdentite_.emplace(CleIdentiteDADSU(x.nomUsage, x.naissance), indexesIdentite_);
        if (normeFiche(x.nomNaissance) != normeFiche(x.nomUsage))
            parIdentite_.emplace(CleIdentiteDADSU(x.nomNaissance, x.naissance), indexesIdentite_);
    }
}

XSalarie* XSociete::SalarieParNIR(const std::string& nir)
{
    indexeNIR();
    const auto it = parNIR_.find(nir);
    return it == parNIR_.end() ? nullptr : &salaries[it->second];
}

const XSalarie* XSociete::SalarieParNIR(const std::string& nir) const
{
    return const_cast<XSociete*>(this)->SalarieParNIR(nir);
}

std::string CleIdentiteDADSU(const std::string& nom, const std::string& naissance)
{
    return serre(normeFiche(nom)) + '\n' + NettoieChaine(naissance, 3);
}

AccordIdentite AccordPrenomsDADSU(const std::string& prenomStocke, const std::string& prenoms)
{
    const std::string p = norme(prenomStocke), f = normeFiche(prenoms);
    if (serre(p) == serre(f))
        return AccordIdentite::Exact;
    return !p.empty() && f.compare(0, p.size() + 1, p + " ") == 0 ? AccordIdentite::PremiersPrenoms : AccordIdentite::Aucun;
}

AccordIdentite AccordIdentiteDADSU(const std::string& nomStocke, const std::string& prenomStocke,
                                   const std::string& naissanceStockee, const std::string& nom, const std::string& prenoms,
                                   const std::string& naissance)
{
    const std::string n = serre(norme(nomStocke));
    if (n.empty() || n != serre(normeFiche(nom)) || NettoieChaine(naissanceStockee, 3) != NettoieChaine(naissance, 3))
        return AccordIdentite::Aucun;
    return AccordPrenomsDADSU(prenomStocke, prenoms);
}

bool MemePersonneDADSU(const std::string& nomStocke, const std::string& prenomStocke, const std::string& naissanceStockee,
                       const std::string& nom, const std::string& prenoms, const std::string& naissance)
{
    return AccordIdentiteDADSU(nomStocke, prenomStocke, naissanceStockee, nom, prenoms, naissance) != AccordIdentite::Aucun;
}

bool EcritAutrementDADSU(const std::string& stocke, const std::string& fichier)
{
    const std::string f = CoupeCaracteres(fichier, kLongueurNomFiche);
    return NettoieChaine(stocke, 3) != NettoieChaine(f, 3) && serre(norme(stocke)) == serre(norme(f));
}

bool XSociete::SalariePresent(const std::string& nom, const std::string& prenom, const std::string& naissance,
                              bool refuses) const
{
    indexeIdentites();
    const auto [debut, fin] = parIdentite_.equal_range(CleIdentiteDADSU(nom, naissance));
    for (auto it = debut; it != fin; ++it) {
        const XSalarie& x = salaries[it->second];
        if (refuses && x.EstValide())
            continue;
        if (MemePersonneDADSU(nom, prenom, naissance, x.nomUsage, x.prenoms, x.naissance)
            || MemePersonneDADSU(nom, prenom, naissance, x.nomNaissance, x.prenoms, x.naissance))
            return true;
    }
    return false;
}

namespace {

// The first word of folded first names.
std::string premierPrenom(const std::string& prenoms)
{
    return prenoms.substr(0, prenoms.find(' '));
}

// A pair of a refused employee's name, first name and birth date, as
// SalariePeutEtre looks it up: its kind ('N' name and first name, 'D' name
// and birth date, 'P' first name and birth date) and both parts.
std::string cleRefus(char paire, const std::string& a, const std::string& b)
{
    return std::string(1, paire) + a + '\n' + b;
}

} // namespace

void XSociete::indexeRefus() const
{
    if (indexesRefus_ > salaries.size()) {
        refus_.clear();
        refusParPaire_.clear();
        refusEpars_.clear();
        indexesRefus_ = 0;
    }
    for (; indexesRefus_ < salaries.size(); ++indexesRefus_) {
        const XSalarie& x = salaries[indexesRefus_];
        if (x.EstValide())
            continue;
        // Only what the file gives of him, and gives right, tells him apart.
        const Refus r{x.nomsLus ? normeFiche(x.nomUsage) : std::string(), x.nomsLus ? normeFiche(x.nomNaissance) : std::string(),
                      x.prenomsLus ? normeFiche(x.prenoms) : std::string(),
                      x.naissanceLue ? NettoieChaine(x.naissance, 3) : std::string()};
        const size_t i = refus_.size();
        const std::string prenom = premierPrenom(r.prenoms);
        const bool nomDonne = !r.usage.empty() || !r.naissance.empty();
        if (static_cast<int>(nomDonne) + !prenom.empty() + !r.date.empty() < 2)
            refusEpars_.push_back(i);
        for (const std::string* nom : {&r.usage, &r.naissance}) {
            if (nom->empty() || (nom == &r.naissance && r.naissance == r.usage))
                continue;
            if (!prenom.empty())
                refusParPaire_.emplace(cleRefus('N', *nom, prenom), i);
            if (!r.date.empty())
                refusParPaire_.emplace(cleRefus('D', *nom, r.date), i);
        }
        if (!prenom.empty() && !r.date.empty())
            refusParPaire_.emplace(cleRefus('P', prenom, r.date), i);
        refus_.push_back(r);
    }
}

bool XSociete::peutEtre(const Refus& r, const std::string& n, const std::string& p, const std::string& date) const
{
    // Each part the block gives right, alike.
    const bool nomPareil = !n.empty() && (n == r.usage || n == r.naissance);
    const bool prenomPareil
        = !r.prenoms.empty() && (p == r.prenoms || (!p.empty() && r.prenoms.compare(0, p.size() + 1, p + " ") == 0));
    const bool datePareille = !r.date.empty() && r.date == date;
    // Two parts alike are enough: the third may be the block's fault; else
    // every part given right agrees.
    const bool sansNom = r.usage.empty() && r.naissance.empty();
    return nomPareil + prenomPareil + datePareille >= 2
        || ((sansNom || nomPareil) && (r.prenoms.empty() || prenomPareil) && (r.date.empty() || datePareille));
}

bool XSociete::SalariePeutEtre(const std::string& nom, const std::string& prenom, const std::string& naissance) const
{
    indexeRefus();
    if (refus_.empty())
        return false;
    const std::string n = norme(nom), p = norme(prenom), date = NettoieChaine(naissance, 3);
    // A refused employee giving two parts or more is alike in two of them:
    // found by that pair.
    const std::string premier = premierPrenom(p);
    for (const std::string& cle : {cleRefus('N', n, premier), cleRefus('D', n, date), cleRefus('P', premier, date)}) {
        const auto [debut, fin] = refusParPaire_.equal_range(cle);
        for (auto it = debut; it != fin; ++it)
            if (peutEtre(refus_[it->second], n, p, date))
                return true;
    }
    return std::any_of(refusEpars_.begin(), refusEpars_.end(), [&](size_t i) { return peutEtre(refus_[i], n, p, date); });
}

bool TDADSU_Base::VersionDans(const std::string& liste) const
{
    return dansListe(version_, liste);
}

bool TDADSU_Base::NatureDans(const std::string& liste) const
{
    return dansListe(nature_, liste);
}

bool TDADSU::VersionAcceptee() const
{
    return VersionDans(kVersionsDADSU);
}

bool TDADSU::ASocietes()
{
    if (!EnErreur() && societes.empty())
        FixeErreur();
    return !societes.empty() && !EnErreur();
}

std::string TDADSU::ConventionIDCC(const std::string& idcc) const
{
    const auto connue = conventions_.find(idcc);
    if (connue != conventions_.end())
        return connue->second;
    // The standard agreement of that number; a user agreement carrying it
    // (a copy) only when there is none.
    std::string code;
    for (HLitRecherche("CCN", "IDCC", idcc); !HEnDehors() && NettoieChaine(CCN.text(ccn::IDCC), 3) == NettoieChaine(idcc, 3);
         HLitSuivant("CCN", "IDCC")) {
        const std::string c = Gauche(CCN.text(ccn::CCN), 5);
        if (code.empty() || (EstConventionUtilisateur(code) && !EstConventionUtilisateur(c)))
            code = c;
    }
    conventions_.emplace(idcc, code);
    return code;
}

const XSociete* TDADSU::SocieteParIndex(long i) const
{
    const size_t n = static_cast<size_t>(std::max(i, 0L));
    return n < societes.size() ? &societes[n] : nullptr;
}

std::string TexteDADSU(std::string octets)
{
    if (octets.compare(0, 3, "\xEF\xBB\xBF") == 0)
        octets.erase(0, 3);
    else if (!EstUtf8Valide(octets))
        octets = Cp1252VersUtf8(octets);
    return octets;
}

std::vector<std::string> LignesDADSU(const std::string& octets)
{
    std::vector<std::string> lignes;
    const std::string texte = TexteDADSU(octets);
    DecoupeDADSU decoupe(texte);
    std::string_view ligne;
    for (size_t debut = 0; decoupe.suivante(ligne, debut);)
        lignes.emplace_back(ligne);
    return lignes;
}

namespace {

// What a path that is no plain file is, in French.
std::string pasUnFichier(const fs::path& chemin)
{
    std::error_code ec;
    switch (fs::status(chemin, ec).type()) {
    case fs::file_type::directory: return "ce n'est pas un fichier, c'est un dossier";
    case fs::file_type::fifo: return "ce n'est pas un fichier, c'est un tube nommé";
    case fs::file_type::block:
    case fs::file_type::character: return "ce n'est pas un fichier, c'est un périphérique";
    default: return kPasUnFichier;
    }
}

} // namespace

void ChargeDADSU(TDADSU& d)
{
    if (d.EnErreur())
        return;
    if (d.Fichier().empty()) {
        d.FixeErreur();
        return;
    }
    // Opened without waiting (a pipe would wait for a writer), and its size
    // asked of the open file.
    const fs::path chemin = nativePath(d.Fichier());
    switch (verifieFichierOrdinaire(chemin, static_cast<uint64_t>(kTailleMax))) {
    case LectureFichier::Lu: return;
    case LectureFichier::TropGros:
        d.motifErreur = "Impossible de charger le fichier : il dépasse " + std::to_string(kTailleMax / (1024 * 1024)) + " Mo.";
        break;
    case LectureFichier::PasUnFichier: d.motifErreur = "Impossible de charger « " + chemin.string() + " » : " + pasUnFichier(chemin) + "."; break;
    case LectureFichier::Introuvable: {
        std::error_code ec;
        d.motifErreur = fs::exists(fs::symlink_status(chemin, ec)) && fs::exists(chemin, ec)
            ? "Impossible de lire le fichier « " + chemin.string() + " » : son accès est refusé."
            : "Fichier DADS-U introuvable : « " + chemin.string() + " ».";
        break;
    }
    case LectureFichier::Illisible: d.motifErreur = "Impossible de lire le fichier « " + chemin.string() + " »."; break;
    }
    d.FixeErreur();
}

void AnalyseLignesDADSU(TDADSU& d)
{
    if (d.EnErreur())
        return;
    LecteurDADSU lecteur(d);
    for (const std::string& l : d.lignes)
        lecteur.ligne(l);
    lecteur.termine();
    d.lignes = std::vector<std::string>();
}

namespace {
void analyse(TDADSU& d);
} // namespace

void AnalyseDADSU(TDADSU& d)
{
    // The status line speaks of the analysis while it runs, and of it only.
    const StatusTextScope etat("Décryptage de la DADS-U, veuillez patienter…");
    analyse(d);
}

namespace {

void analyse(TDADSU& d)
{
    if (d.EnErreur())
        return;
    if (!d.lignes.empty()) {
        AnalyseLignesDADSU(d);
        return;
    }
    std::ifstream f(nativePath(d.Fichier()), std::ios::binary);
    if (!f) {
        d.FixeErreur();
        return;
    }
    // Windows-1252 unless the file starts with a BOM or a line beyond ASCII
    // is UTF-8 (French text in Windows-1252 almost never is: an accented
    // letter before an ASCII one is no UTF-8; and a UTF-8 sequence never
    // holds a line end, line by line is enough). In a UTF-8 file a line that
    // is no UTF-8 is damaged: read as Windows-1252, and its values are not
    // taken for right.
    size_t valides = 0, invalides = 0;
    std::string_view ligne;
    LignesFluxDADSU tete(f);
    while (tete.suivante(ligne))
        if (!tete.bom() && !ascii(ligne))
            ++(EstUtf8Valide(ligne) ? valides : invalides);
    const bool utf8 = tete.bom() || valides > 0 || invalides == 0;
    f.clear();
    f.seekg(0);
    LecteurDADSU lecteur(d);
    LignesFluxDADSU lignes(f);
    while (lignes.suivante(ligne)) {
        // A line already in UTF-8 (or in ASCII, the same in both) is read
        // where it is, not copied.
        if (ascii(ligne) || (utf8 && EstUtf8Valide(ligne)))
            lecteur.ligne(ligne);
        else
            lecteur.ligne(Cp1252VersUtf8(ligne), utf8);
    }
    lecteur.termine();
}

// Why the norm version of the file is not taken: the version read, quoted,
// or that none is there.
std::string refusVersion(const TDADSU& d)
{
    if (d.Version().empty())
        return "Version de norme DADS-U absente : le fichier n'indique pas sa version de norme (rubrique S10.G01.00.011).";
    return "Version de norme DADS-U non prise en charge : " + cite(import_dads::TexteVisible(d.Version()))
        + " (versions prises en charge : V01X06 à V01X16).";
}

// True when the text holds no control character (a tab apart), nor a C1
// control (what a byte 0x80 to 0x9F of no text becomes).
bool pasDeControle(std::string_view t)
{
    for (size_t i = 0; i < t.size(); ++i) {
        const auto c = static_cast<unsigned char>(t[i]);
        if ((c < 0x20 && c != '\t') || c == 0x7F
            || (c == 0xC2 && i + 1 < t.size() && static_cast<unsigned char>(t[i + 1]) >= 0x80
                && static_cast<unsigned char>(t[i + 1]) <= 0x9F))
            return false;
    }
    return true;
}

// Why a file holds no company: empty, not made of rubrics, or without a
// company block.
std::string refusSansSociete(const TDADSU& d)
{
    const std::string invalide = "Votre DADSU est invalide : ";
    if (!d.rubriqueVue && d.ligneNonRubrique == 0)
        return invalide + "le fichier est vide.";
    const std::string numero = std::to_string(d.ligneNonRubrique);
    // Control characters are no text: such a line is not quoted (its
    // characters would show as nothing readable).
    const bool binaire = !pasDeControle(d.texteNonRubrique);
    if (!d.rubriqueVue && binaire)
        return invalide + "ce n'est pas un fichier texte (sa ligne " + numero
            + " contient des caractères de contrôle). Une DADS-U est un fichier texte dont chaque ligne est un code de "
              "rubrique, une virgule et une valeur entre apostrophes.";
    std::string ligne;
    if (binaire)
        ligne = "la ligne " + numero + " n'est pas du texte : elle contient des caractères de contrôle.";
    else if (d.ligneNonRubrique != 0)
        ligne = "la ligne " + numero + " n'est pas une rubrique DADS-U (" + cite(import_dads::TexteVisible(d.texteNonRubrique))
            + ") : chaque ligne doit être un code de rubrique, une virgule et une valeur entre apostrophes.";
    if (!d.rubriqueVue)
        return invalide + ligne;
    return invalide + "aucune entreprise n'y est déclarée (rubrique S20.G01.00.001)."
        + (ligne.empty() ? std::string() : " De plus, " + ligne);
}

} // namespace

std::string RefusDADSU(const TDADSU& d)
{
    if (d.societes.empty())
        return refusSansSociete(d);
    if (!d.ligneCoupee.empty())
        return "Votre DADSU est invalide : " + d.ligneCoupee + ".";
    if (!d.VersionAcceptee())
        return refusVersion(d);
    if (!d.finPresente)
        return "Votre DADSU est invalide : elle est incomplète, son enregistrement de fin (S90) manque (le fichier "
               "s'arrête à la ligne "
            + std::to_string(d.lignesLues) + ").";
    if (!d.periodesPresentes)
        return "Votre DADSU est invalide : aucun salarié n'y a de période d'emploi (S40).";
    // Names lost as a whole (a cut or badly converted file): read as they
    // are, every employee would be refused and every person absent.
    const bool salaries = std::any_of(d.societes.begin(), d.societes.end(),
                                      [](const XSociete& s) { return !s.salaries.empty(); });
    if (salaries && !d.nomsNaissancePresents)
        return "Votre DADSU est invalide : aucun salarié n'y a de nom de naissance (S30.G01.00.002).";
    if (salaries && !d.naissancesPresentes)
        return "Votre DADSU est invalide : aucun salarié n'y a de date de naissance (S30.G01.00.009).";
    return {};
}

void ControleDADSU(TDADSU& d)
{
    if (d.EnErreur())
        return;
    if (d.Version().empty())
        d.FixeVersion(SupprimeEspaces(TSequenceDADSU(d.lignes).Valeur("S10.G01.00.011")));
    if (!d.NatureDans(kNaturesDADSU)) {
        const int32_t r = MessageInformationChoix(
            "Votre DADSU n'est pas une DADSU \"Complète\" ou \"TDS\"", BoutonsIgnorerAnnuler);
        if (r != 1)
            d.FixeErreur();
    }
    if (!d.EnErreur() && !d.VersionAcceptee()) {
        ExecuteWinDev("ERREUR," + refusVersion(d));
        d.FixeErreur();
    }
}
