#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Page numbering of printed documents: what the footer label carries and the
// page counter every report footer advances.
struct TOptionsNumerotation {
    int32_t TypeNumerotation = 0; // flags: 1 folder name, 2 chapter name, 4 page number
    std::string NomDossier; // 50
    std::string LibelleNumerotation; // 100: chapter part of the label
    std::string CompteurPage; // last page number handed out
};

extern TOptionsNumerotation OptionsNumerotation;

// A copy of one company's record, taken without disturbing the SOCIETE buffer;
// empty when there is no such company.
class TDetailSociete {
public:
    // An empty code means the open company.
    explicit TDetailSociete(const std::string& codeSociete = {});
    std::string Nom() const;
    const std::vector<uint8_t>& enregistrement() const { return copie_; }

private:
    std::vector<uint8_t> copie_;
};

// The open company as the print selection took it; its name is the default
// folder name. May be empty.
extern std::unique_ptr<TDetailSociete> SocieteNumerotation;

// The folder-name key of "sys.vek" section "Numerotation".
std::string CleNomDossier();

// Loads the print order, then the numbering type and folder name from
// "sys.vek"; true when numbering is on.
bool LitOptionsNumerotation();
// Reads the type and folder name only.
void LitReglagesNumerotation();

// Advances the counter; gives the new number when page numbers are printed,
// else "-1".
std::string NumeroPageSuivant(std::string& compteur);
