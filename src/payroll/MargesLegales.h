#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Sums of the remuneration statement, the legal margins of supplementary
// pension and welfare contributions, and the PERCO product record.

// Sum, over the statement lines of that code, of the first amount (bit 1 of
// `Montants`), the second amount (bit 2) and the last value (bit 4), in
// single precision; 0 when no line matches. A negative line count scans 100
// lines.
float TotalLignesEtat(const std::string& Code, uint8_t Montants);

// The annual social-security ceiling (PASS) of the working date's year, or of
// the last year of the table when that year is missing; 0 for an empty table.
double PlafondAnnuelSecu();

// Each margin is the legal limit less what is already paid (negative when
// more was paid), for the PASS `pass` (the forms without it read
// PlafondAnnuelSecu):
// 8 % of the salary held at most 8 PASS;
float MargeFiscaleRetraite(float Salaire, float DejaVerse, double pass);
float MargeFiscaleRetraite(float Salaire, float DejaVerse);
// 7 % of the PASS plus 3 % of the salary held at most 8 PASS;
float MargeFiscalePrevoyance(float Salaire, float DejaVerse, double pass);
float MargeFiscalePrevoyance(float Salaire, float DejaVerse);
// 5 % of the salary held between 1 and 5 PASS;
float MargeSocialeRetraite(float Salaire, float DejaVerse, double pass);
float MargeSocialeRetraite(float Salaire, float DejaVerse);
// 6 % of the PASS plus 1.5 % of the salary, at most 12 % of the PASS.
float MargeSocialePrevoyance(float Salaire, float DejaVerse, double pass);
float MargeSocialePrevoyance(float Salaire, float DejaVerse);

// The leading 2149 bytes of a PRODUITS row of key "PERCO" + plan type +
// company + person + "000".
struct TProduitPERCO {
    static constexpr size_t kTaille = 2149;
    std::array<uint8_t, kTaille> octets{};

    std::string prefixeCle() const; // "PERCO" and the plan type, at most 8
    void fixePrefixeCle(std::string_view prefixe);
    std::string codeSociete() const; // at most 8
    void fixeCodeSociete(std::string_view code);
    int16_t codeTauxRente() const;
    void fixeCodeTauxRente(int16_t code);
    float valeurSimulee() const; // cleared for the plan type "SIM"
    void fixeValeurSimulee(float valeur);
    int16_t codeTauxConverti() const;
    void fixeCodeTauxConverti(int16_t drapeau);
    float abondement() const; // the employer's top-up of the year
};
extern TProduitPERCO ProduitPERCO;

// The record the loader gives for a missing row: empty but for the key
// prefix and the company code, its rate code marked converted.
void VideProduitPERCO(TProduitPERCO& produit, const std::string& TypePlan, const std::string& Societe);

// Loads the PERCO record of that person and plan type for the open company,
// its rate code converted; a missing row gives an empty record carrying the
// key prefix and the company code.
void ChargeProduitPERCO(const std::string& Personne, const std::string& TypePlan);
class ProduitsSociete;
// The same with the run's rows: `produits` answers when it can (null: the
// row is searched).
void ChargeProduitPERCO(const std::string& Personne, const std::string& TypePlan, const ProduitsSociete* produits);

// The employer's top-up of the year of that PERCO record (as ChargeProduitPERCO
// would load it), ProduitPERCO left as it is.
float AbondementPERCO(const std::string& Personne, const std::string& TypePlan, const ProduitsSociete* produits);

class RecordBuffer;
struct ContexteEtats;
// What the person (his CLISOC record) may still pay into retirement savings
// this year on the yearly pay `Salaire`: the tax margin of 8 % of the pay held
// at most 8 PASS, less what the employer already pays for him: the article
// 82 contribution (his "82001" row, none in a simulation) and the article 83
// contributions of his remuneration statement (line codes "21" to "25",
// employer amounts), and the PERCO top-up (of "PERCOSIM" in a simulation,
// else "PERCOSOC"), at most its legal ceiling. Negative when more is paid.
// Runs the statement (TableSalariesEtat) with the rates already loaded
// (VerifieTauxCotisations); within `run` when a loop of statements has one.
float CalculePERCO(const RecordBuffer& personne, float Salaire, const ContexteEtats* run = nullptr);
