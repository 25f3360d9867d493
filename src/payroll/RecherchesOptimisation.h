#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Company and person lookups of the optimisation screens and the pension
// calculators. A majority manager is a person of category "0".

// True when SOCIETE holds the company of that code (its first 8 characters);
// the SOCIETE buffer keeps what the read returned.
bool SocieteExiste(const std::string& Code);

// True when the company exists and one of its persons is of category "0".
bool ContientGerantMajoritaire(const std::string& Code);

// "Name First-name" (trimmed) of the person of that CODSOCCLI key (company
// code + person code); empty when there is none.
void NomPrenomPersonne(const std::string& Cle, std::string& NomPrenom);

// True when the person of that record (the bytes of a CLISOC record, as
// CLISOC.save() gives them) still exists and the record's category is "0";
// false for an empty record. The CLISOC buffer is given back as it was.
bool EstGerantMajoritaire(std::vector<uint8_t> Personne);
