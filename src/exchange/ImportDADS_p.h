#pragma once

// Not API: the steps of the DADS and list imports shared by their sources.

#include "exchange/LectureDADS.h"
#include "services/dossier/EffectifsEcrits.h"
#include "services/tables/Enregistrement.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace import_dads {

// The persons of the open company as FusionneSalarie looks for them: by
// name, first name and birth date, the first in CODSOC order (the order of
// their rows); and their highest number, for the new person codes. One walk
// of the company when it becomes the open one, then kept up to date by the
// import's own writes, instead of two walks for each person imported.
class PersonnesConnues {
public:
    // The identity a person is known by: name, first name and birth date.
    static std::string identite(const std::string& nom, const std::string& prenom, const std::string& naissance);
    // The record key (CODCLISOC) of the person of that identity in the open
    // company, or "".
    std::string cherche(const std::string& identite);
    // The person of the CLISOC buffer, as just written in the open company;
    // `identite` is the buffer's when the caller has it already.
    void retient();
    void retient(const std::string& identite);
    // As NouveauCodeClient for the open company.
    std::string nouvelleCle();

private:
    void ouvre();
    std::string societe_;
    bool ouverte_ = false;
    std::unordered_map<std::string, std::string> cles_; // identity -> CODCLISOC
    int32_t plusHaut_ = 0;
};

// The state of one call of ImportDADS.
struct Contexte {
    std::string mode;
    std::string monnaie; // "E" or empty
    int32_t etablissements = 0;
    bool nouvelleSociete = false;
    bool societeEnCours = false; // the SOCIETE buffer holds a company still to write
    bool ignoreSalaries = false; // the establishment was skipped: so are its employees
    std::string nomSociete; // of the last "010" record
    // The part of each company's headcounts typed by hand, read before its
    // persons were written (RetientEffectifsSaisis): every count keeps it.
    EffectifsEcrits effectifs;
    // List file.
    bool colonneSalaire = false, colonneCotisation = false, colonneCategorie = false;
    std::vector<std::string> datesRefusees; // persons whose date was not read
    std::vector<std::string> refuses; // persons left out, each with why: "NAME : reason"
    std::vector<std::string> laisses; // persons of an establishment the user passed over
    size_t importes = 0, misAJour = 0; // persons written: new, found again
    bool arret = false; // a write failed or the company record was not the open one
    PersonnesConnues personnes;
    RecordBuffer entrant{"CLISOC", CLISOC.size()}; // the incoming person, from row to row
};

// The highest yearly salary an import takes: no salary reaches a hundred
// million euros, and a 4-byte real still holds it to within 8 euros.
inline constexpr double kSalaireMax = 100'000'000;
// The salary a file's text gives, into `salaire`, or why it gives none:
// "salaire impossible « 0x10 »" for a text that is no amount (letters, a
// hexadecimal number, two decimal points) or an amount that is not finite,
// negative, between zero and a cent, or above kSalaireMax; "" when it is a
// salary. Blanks inside the number are ignored ("32 000"), the decimal point
// is "," or "."; a blank text is the salary 0, and so is "-0".
std::string LitSalaire(const std::string& texte, double& salaire);
// A name or first names as a person may bear them: no control character
// (NUL, escape, nor those of U+0080 to U+009F, which the bytes Windows-1252
// leaves undefined become), and not longer than any civil name (100
// characters).
bool NomLisible(std::string_view nom);
// A text as a message can show it: control characters as "?".
std::string TexteVisible(std::string texte);
// "N salarié(s) non importé(s), ..." naming the first persons of `refuses`;
// "" when there are none.
std::string MessageRefuses(const std::vector<std::string>& refuses);
// The closing message of an import that landed: the persons written, new or
// found again, and every person left out, named.
std::string MessageFinImport(const Contexte& c);

// Writes the company of the SOCIETE buffer, its headcounts counted from its
// persons and the part typed by hand kept in `c.effectifs` (CompteEffectifs). False (after
// "ERREUR,Fichier SOCIETE corrompu...") when an existing company's record is
// not the one of CodeSocieteCourante, or when the write fails.
bool AJOUTE_SOCIETE(Contexte& c);
// Finds the person of the CLISOC buffer in the open company or gives it a new
// code, then writes it. False when the write fails.
bool FusionneSalarie(Contexte& c);
bool EcritSalarie(Contexte& c);
// The four complementary-pension rates of the CLISOC buffer from the
// company's CHARSOC row of the person's category.
void TauxComplementaires();
// The first company, in code order, of SIRET `siret` (not blank; MemeSiret):
// its code, or "". The SOCIETE buffer and position are left as they were.
std::string SocieteDuSiret(const std::string& siret);
// A new company in the SOCIETE buffer, with a new code made current.
bool NouvelleSociete(Contexte& c, const std::string& nom);

void TraiteEtablissement(Contexte& c, const dads::Enregistrement& e);
void TraiteSalarie(Contexte& c, const dads::Enregistrement& e);

// The list-file path; false when nothing was imported.
bool ImporteListe(Contexte& c);

} // namespace import_dads
