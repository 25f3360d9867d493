#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct EntreeIFC;
struct NonEvaluesIFC;
struct R_SALMed;
class ValorisationsImpression;

// Report values of the IFC liability documents: the indemnity tables, the
// commitment, outflow and financing figures, and the recapitulation of the
// IFC and medal liabilities.
//
// Every preparer takes one text, "prefix,flag1,flag2,flag3[,standalone]": the
// document prefix (its first 14 characters are used) and the flags of
// categories 1 (cadres), 2 (articles 36) and 3 (non cadres); a category is
// included when its flag is exactly "O".

// Indemnity tables of "IWPIFC": one table per included category of the
// valuation's entries `entrees`, in ascending name order (equal names: the
// later entry first). An empty flag is read from the print window's
// "PASSIFQUALITE,n". The flags stay in QualitesRetenues. The print's form
// takes the entries of its IFC run.
// The sentence says whom the valuation leaves out (`nonEvalues`).
void PrepareIFCIndemnites(std::span<const EntreeIFC> entrees, const NonEvaluesIFC& nonEvalues,
                          const std::string& argument);
void PrepareIFCIndemnites(ValorisationsImpression& valorisations, const std::string& argument);

// Commitment table, outflow chart and financing of "IWPIFC2". The table and
// the financing figures come from the "IFC1"/"IFC2" exchange rows of the open
// company (written first through the installed writer when the rows found
// belong to no or another company); the chart and the financing points from
// a valuation of its own, with the argument's flags (an empty flag excludes)
// set into QualitesRetenues. It allocates and frees the IFC working arrays
// and the financing tables itself. The valuations are the print's
// (`valorisations`), or runs of its own.
void PrepareIFCPassif(ValorisationsImpression& valorisations, const std::string& argument);
void PrepareIFCPassif(const std::string& argument);

// One line of the IFC and medal recapitulation.
struct R_PassifSocial {
    int32_t IndiceIFC = 0; // IFC entry (from 1), 0 = no IFC result
    int32_t IndiceMedaille = 0; // medal row (from 1), 0 = no medal row
    std::string Categorie; // "1", "2", "3"
    std::string Code; // person code (9)
    std::string Nom; // SURNAME without accents, a blank, first name; empty when the person is missing
};

// The lines of the valued IFC entries `entrees`, then of the medal rows
// `medailles` of persons without IFC entry, sorted by name (Windows-1252
// byte order), equal names keeping that order. Reads CLISOC (its buffer is
// left on the last person). Without entries and rows given: those of
// TableauxIFC (1 to NbSalariesIFC) and MedaillesSalaries (1 to
// NbSalariesMedailles).
std::vector<R_PassifSocial> ListePassifSocial(std::span<const EntreeIFC> entrees, std::span<const R_SALMed> medailles);
std::vector<R_PassifSocial> ListePassifSocial();

// The amounts of a line of the recapitulation: its IFC liability (entry
// IndiceIFC of `entrees`) and its four medal liabilities (row IndiceMedaille
// of `medailles`), each rounded once to the euro, and its total their sum:
// what the window and the print show and add, so that every row and column
// adds up to its total.
struct MontantsPassifSocial {
    int64_t ifc = 0;
    bool avecMedailles = false; // the line has a medal row
    std::array<int64_t, 5> medailles{}; // 1 to 4
    int64_t total = 0;
};
MontantsPassifSocial MontantsLignePassifSocial(const R_PassifSocial& ligne, std::span<const EntreeIFC> entrees,
                                               std::span<const R_SALMed> medailles);

// The recapitulation "IWIMPIFCMED" of the entries and rows as above: lines of
// included categories numbered by their place in the whole list, six column
// totals (MontantsLignePassifSocial). An empty flag is read from
// "PASSIFQUALITE,n"; a standalone part queues the request first. The
// sentence names whom the valuations leave out (`nonEvalues`). The print's
// form takes its IFC and medal runs and whom it found left out; the form
// with the argument alone, TableauxIFC, MedaillesSalaries and
// NonEvaluesIFC::lus().
void ImpRecapIFCMedailles(std::span<const EntreeIFC> entrees, std::span<const R_SALMed> medailles,
                          const NonEvaluesIFC& nonEvalues, const std::string& argument);
void ImpRecapIFCMedailles(ValorisationsImpression& valorisations, const std::string& argument);
void ImpRecapIFCMedailles(const std::string& argument);
