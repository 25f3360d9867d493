#pragma once

// Not API: the steps of the DADS and list imports shared by their sources.

#include "exchange/LectureDADS.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace import_dads {

// The state of one call of ImportDADS.
struct Contexte {
    std::string mode;
    std::string monnaie; // "E" or empty
    int32_t etablissements = 0;
    bool nouvelleSociete = false;
    bool societeEnCours = false; // the SOCIETE buffer holds a company still to write
    bool ignoreSalaries = false; // the establishment was skipped: so are its employees
    std::string nomSociete; // of the last "010" record
    std::set<std::string> societes; // companies written: their headcounts are recounted
    // List file.
    bool colonneSalaire = false, colonneCotisation = false, colonneCategorie = false;
    std::vector<std::string> datesRefusees; // persons whose list date was not read
    bool arret = false; // a write failed or the company record was not the open one
};

// Writes the company of the SOCIETE buffer. False (after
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
// The company of SIRET `siret` (trimmed, not blank) in SOCIETE: its code, or "".
std::string SocieteDuSiret(const std::string& siret);
// A new company in the SOCIETE buffer, with a new code made current.
bool NouvelleSociete(Contexte& c, const std::string& nom);

// The headcounts of every company written, counted again from its persons
// and written; CodeSocieteCourante is kept.
bool RecompteEffectifs(Contexte& c);

void TraiteEtablissement(Contexte& c, const dads::Enregistrement& e);
void TraiteSalarie(Contexte& c, const dads::Enregistrement& e);

// The list-file path; false when nothing was imported.
bool ImporteListe(Contexte& c);

} // namespace import_dads
