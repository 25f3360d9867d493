#pragma once

#include <string>
#include <utility>
#include <vector>

class TDADSU;
class XSalarie;

// Import of a DADS-U file: "E41" (`societeSeule`) the company only, "E43" the
// company and its employees. The writes land in one unit of work.
void ImporteDADSU(bool societeSeule);

// The first entries of a list the closing message names (it names twenty),
// and how many the list has in all: the others are counted, never kept.
template <typename T>
class ListeCitee {
public:
    static constexpr size_t kCites = 20;
    // One more entry; `fais` makes it only when it is among those named.
    template <typename F>
    void ajoute(F&& fais)
    {
        if (cites_.size() < kCites)
            cites_.push_back(fais());
        ++nombre_;
    }
    size_t size() const { return nombre_; }
    bool empty() const { return nombre_ == 0; }
    // The entries named, in their order.
    const std::vector<T>& cites() const { return cites_; }
    auto begin() const { return cites_.begin(); }
    auto end() const { return cites_.end(); }

private:
    std::vector<T> cites_;
    size_t nombre_ = 0;
};

// What an import did, for its closing message.
struct BilanDADSU {
    bool nouvelleSociete = false;
    std::string societe; // the company's name
    size_t importes = 0, misAJour = 0, nonImportes = 0, supprimes = 0;
    std::vector<std::string> nonImportesNommes; // who was left out, as the closing message names them
    int placesOccupees = 0; // persons who took a place typed in the age pyramid (PhrasePlacesOccupees)
    // Persons imported whom the file gives no salary (amounts of 0 or none):
    // found, they keep the salary stored; new, they are paid 0.
    ListeCitee<std::string> salairesGardes, salairesNuls;
    // The study date the import judged by (YYYYMMDD): the company's, else
    // the working date; the company's agreement code.
    std::string dateEtude, conventionSociete;
    // Leavers before the study date, not imported: name and last day.
    ListeCitee<std::pair<std::string, std::string>> partisAvant;
    // Those of them the dossier holds, offered for deletion: code and name.
    std::vector<std::pair<std::string, std::string>> partisDossier;
    // A person whose agreement the file's replaced: name, former and new code.
    struct ConventionRemplacee {
        std::string nom, avant, apres;
    };
    ListeCitee<ConventionRemplacee> conventionsRemplacees;
    // Persons left without an agreement, who take the company's: name and
    // what the file declares ("9999", an IDCC no agreement has, none).
    ListeCitee<std::pair<std::string, std::string>> sansConvention;
    // Known persons the file gives no agreement, who keep theirs: name,
    // agreement kept, what the file declares.
    struct ConventionGardee {
        std::string nom, convention, idcc;
    };
    ListeCitee<ConventionGardee> conventionsGardees;
    // Persons without a category in the file, given the defaults.
    ListeCitee<std::string> sansCategorie;
    // New persons the file gives no sex, not imported.
    std::vector<std::string> sansSexe;
    // Persons whose entry date is their first period's start, the file
    // giving none or a later one: name, date taken, date given ("" none).
    struct EntreeDePeriode {
        std::string nom, prise, declaree;
    };
    std::vector<EntreeDePeriode> entreesDesPeriodes;
    // Known persons without a category in the file, who keep theirs; and
    // those whose category the file changed: each named with them.
    ListeCitee<std::string> categoriesGardees, categoriesChangees;
    // Salaries typed since the last import that the file's replaced: name,
    // the salary typed, the file's.
    struct SalaireRemplace {
        std::string nom;
        double avant = 0, apres = 0;
    };
    ListeCitee<SalaireRemplace> salairesRemplaces;
    // Salaries typed since the last import, kept: the file declares again
    // the amount that import wrote. Name, the salary typed, the file's.
    ListeCitee<SalaireRemplace> salairesSaisisGardes;
    // Persons the user took for employees of the file declared with another
    // birth date, who keep the card's: name, the card's date, the file's.
    struct NaissanceGardee {
        std::string nom, fiche, fichier;
    };
    ListeCitee<NaissanceGardee> naissancesGardees;
    // Persons kept as they are, the question whether an employee of the file
    // was them answered « Ne rien changer » or closed (nothing of him
    // imported).
    ListeCitee<std::string> questionsFermees;
    // Employees who left the imported establishment for another of the
    // company: not imported with it nor deleted; each named with where.
    ListeCitee<std::string> mutes;
    // Persons whose periods leave part of the year out, the amount being
    // their salary: name, first and last day, amount.
    struct AnneePartielle {
        std::string nom, debut, fin;
        double montant = 0;
    };
    ListeCitee<AnneePartielle> anneesPartielles;
    // Employees the file declares under two NIRs, counted as one
    // person: name, each NIR and its first line.
    ListeCitee<std::string> nirsReunis;
    // Persons of the dossier whom a refused block of the file may declare
    // (XSociete::SalariePeutEtre, or the same NIR): kept as they are,
    // neither updated nor offered for deletion.
    ListeCitee<std::string> gardesAVerifier;
    // Persons the file declares with their name or first names written
    // otherwise (case, accents, hyphens, blanks), or the user took for an
    // employee of other first names: updated, their card's spelling kept;
    // each named with the file's.
    ListeCitee<std::string> orthographes;
    // Employees who may be either of several persons of the dossier of their
    // name and birth date (twins), or whom a person may be as well as another
    // employee: not imported, named; those persons are kept to be checked.
    ListeCitee<std::string> jumeaux;
};

// Loads and analyses the file of the reader and chooses its company
// ("DADSU2" when it holds several: the line chosen is the block imported); a
// company without a SIRET of 14 digits is said and cannot be chosen;
// `reponse` becomes "ESC" when the choice was abandoned.
void ChoisitSocieteDADSU(TDADSU& d, std::string& reponse);
// The dossier company of the file's company, made or updated (SIRETs
// compared by their digits, blanks ignored). A company of the file's SIRET is
// taken and takes the file's name, SIRET and address; else one of its SIREN,
// which keeps its card's: a card holding the SIREN alone is taken, each one
// holding another establishment's SIRET is offered in turn.
void RechercheSociete(TDADSU& d, BilanDADSU* bilan = nullptr);
// The employees of the file's company, each the dossier's person the
// identity rule gives him over the whole file (AccordIdentiteDADSU: twins are
// two persons, an employee who may be either of several persons is left
// out), and the persons declared in no establishment of its SIREN in the
// file, asked about when an employee of their name and birth date has other
// first names, then offered for deletion.
void InsereSalariesDADSU(TDADSU& d, bool societeSeule, BilanDADSU* bilan = nullptr);
// One employee; `depart` is the run's answer to the departure question.
void ImporteSalarieDADSU(TDADSU& d, const XSalarie& x, int& depart);
// The closing message of an import: the company, the persons imported,
// updated, left out and deleted; what the import decided for persons, each
// named (new persons without a sex, leavers before the study date,
// agreements replaced or taken from the company, entry dates taken from a
// period, categories by default, salaries of part of the year, employees
// counted as one under two NIRs, persons kept for a refused block that may
// declare them); then what to check among the company's persons (a salary growth rate of 0 %, an
// agreement other than the company's) and where to change it.
std::string MessageFinDADSU(const BilanDADSU& bilan, bool societeSeule);
// The code of the open company's person of that name, first names and birth
// date; "" when none.
std::string RechercheSalarieDADSU(const std::string& nom, const std::string& prenoms, const std::string& naissance);
