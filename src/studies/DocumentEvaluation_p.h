#pragma once

#include <string>
#include <string_view>
#include <utility>

// Helpers shared by the preparers of the valuation document; not part of the
// studies' interface.
namespace document_evaluation {

// What the document prints of the open company.
struct SocieteEvaluation {
    std::string nom; // trimmed
    double capital = 0;
    double nominal = 0;
    int anneeDebut = 0; // of the study start date
    int anneeFin = 0; // of the closing date: year N
};
// Read without moving the SOCIETE buffer; zeros when the company has no row.
SocieteEvaluation LitSocieteEvaluation();

// The open company's DIVSOC row into its buffer, cleared when it has none.
void LitDivsoc();

// A row value as a whole amount with thousands separators, empty for 0;
// with the currency sign after a blank.
std::string Montant(std::string_view valeur);
std::string MontantMonnaie(std::string_view valeur);

// Writes values under one document prefix.
class Valeurs {
public:
    explicit Valeurs(std::string prefixe)
        : prefixe_(std::move(prefixe))
    {
    }
    void operator()(std::string_view nom, std::string_view valeur, std::string_view indice = {}) const;
    void entier(std::string_view nom, int valeur) const;

private:
    std::string prefixe_;
};

} // namespace document_evaluation
