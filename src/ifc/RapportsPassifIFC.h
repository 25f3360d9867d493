#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ValorisationsImpression;

// Report values of the IFC liability documents: the indemnity tables, the
// commitment, outflow and financing figures, and the recapitulation of the
// IFC and medal liabilities.
//
// Every preparer takes one text, "prefix,flag1,flag2,flag3[,standalone]": the
// document prefix (its first 14 characters are used) and the flags of
// categories 1 (cadres), 2 (articles 36) and 3 (non cadres); a category is
// included when its flag is exactly "O".

// Indemnity tables of "IWPIFC": one table per included category in ascending
// name order (equal names: the later entry first). An empty flag is read from
// the print window's "PASSIFQUALITE,n". The flags stay in QualitesRetenues.
// Needs the valuation in TableauxIFC.
void PrepareIFCIndemnites(const std::string& argument);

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
    int32_t IndiceIFC = 0; // entry of TableauxIFC (from 1), 0 = no IFC result
    int32_t IndiceMedaille = 0; // row of MedaillesSalaries (from 1), 0 = no medal row
    std::string Categorie; // "1", "2", "3"
    std::string Code; // person code (9)
    std::string Nom; // SURNAME without accents, a blank, first name; empty when the person is missing
};

// The lines of the valued IFC entries, then of the medal rows of persons
// without IFC entry, sorted by name (Windows-1252 byte order), equal names
// keeping that order. Reads CLISOC (its buffer is left on the last person).
std::vector<R_PassifSocial> ListePassifSocial();

// The recapitulation "IWIMPIFCMED": lines of included categories numbered by
// their place in the whole list, six column totals. An empty flag is read
// from "PASSIFQUALITE,n"; a standalone part queues the request first.
void ImpRecapIFCMedailles(const std::string& argument);
